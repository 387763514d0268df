/*
 * Loads the questions once and opens or closes them by rewriting the row data. dataArray holds
 * what is shown, with each row's height in contentLength; dataArray2 holds the raw entries at the
 * same indexes, from which ownTitle() restores a question. didSelectRow() changes dataArray and
 * reloads the table, and heightForRow() and cellForRow() then read the new state. A contentLength
 * of 50 means closed, anything above it open.
 */
#include "features/activities/AskAnswerViewController.h"

#include "features/activities/AskAnswerCell.h"
#include "features/common/ProfileSupport.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/Window.h"

#include <QFontMetrics>
#include <QTextDocument>

namespace rwa {

namespace {

// A document that never loads a resource: images, style sheets and the like named by
// an answer stay unfetched, local files included.
class InertDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

// The label breaks lines at line feeds; the entry keeps its carriage returns.
QString shownLines(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

AskAnswerViewController::AskAnswerViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
}

AskAnswerViewController::~AskAnswerViewController()
{
    // The table can outlive this object as a child of the view, so it must stop asking it for
    // rows.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

QString AskAnswerViewController::plainTextOf(const QString& html)
{
    InertDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

void AskAnswerViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    // A timed page view under the title ("问与答"), on view to off view.
    setPageViewName(title());
    hiderightItem();
    const QSize screen = Application::mainScreenSize();
    m_tableview = new TableView(view());
    m_tableview->setObjectName(QStringLiteral("tableview"));
    setFrame(m_tableview, QRectF(0, 64, screen.width(), screen.height() - 64));
    m_tableview->registerClass<AskAnswerCell>(QStringLiteral("cell"));
    m_tableview->setRowHeight(50);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->show();

    QPointer<AskAnswerViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/rwainfo/GetQA"), {{QStringLiteral("RWAInformation"), QStringLiteral("7")}}, CKRequestTypeGET,
        [self](const QVariant& reply) {
            if (!self) return;
            const QVariant list = reply.toMap().value(QStringLiteral("AboutList"));
            // A list of another shape is a failed load.
            if (!isDictionary(reply) || !isList(list)) return;
            for (const QVariant& entry : list.toList()) {
                auto model = fillFromDictionary<AboutModel>(entry);
                // A skipped entry goes into neither list. Adding to just one would shift the
                // indexes and make ownTitle() return another row's question.
                if (!model) continue;
                // Set explicitly because the closed state is recognised by this exact height.
                model->contentLength = 50;
                self->dataArray << *model;
                self->dataArray2 << entry;
            }
            // Reached with an empty list too, but not after a failed or misshapen reply.
            self->m_loaded = true;
            if (self->m_tableview) self->m_tableview->reloadData();
        },
        CKHttpCommunicate::clientMessageOnly(), view());
}

QString AskAnswerViewController::ownTitle(int row) const
{
    // Reads the raw entry because dataArray's Title also contains the answer while the row is
    // open. QVariantList::value() gives an invalid variant for a row out of range, which becomes
    // an empty map instead of a failed access.
    return shownText(dataArray2.value(row).toMap().value(QStringLiteral("Title")));
}

int AskAnswerViewController::numberOfRows(TableView&, int)
{
    return int(dataArray.size());
}

double AskAnswerViewController::heightForRow(TableView&, const IndexPath& path)
{
    return path.row < dataArray.size() ? dataArray.at(path.row).contentLength : 50;
}

TableViewCell* AskAnswerViewController::cellForRow(TableView& table, const IndexPath& path)
{
    auto* cell = static_cast<AskAnswerCell*>(table.dequeueReusableCell(QStringLiteral("cell")));
    const AboutModel& entry = dataArray.at(path.row);
    cell->countLabel->setText(shownLines(entry.Title));
    // Height is the open flag here: wrapping and the turned arrow both follow from contentLength
    // being above 50.
    cell->countLabel->setWordWrap(entry.contentLength > 50);
    cell->setArrowTurned(entry.contentLength > 50);
    cell->setSelected(false);
    return cell;
}

void AskAnswerViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    const int r = path.row;
    if (r < 0 || r >= dataArray.size()) return;
    table.deselectRow(path, false);
    // onceNumber is the row opened last, and openCount is 0 when none is open. Tapping 2, 5, 5, 5
    // opens 2, opens 5, closes 5 and opens 5 again, with openCount going 1, 2, 0, 1. The zero test
    // also lets the very first tap open row 0, which onceNumber already equals.
    if (r != onceNumber || openCount == 0) {
        onceNumber = r;
        ++openCount;
        AboutModel& entry = dataArray[r];
        const QString text = QStringLiteral("%1\r\r%2").arg(ownTitle(r), plainTextOf(entry.Info));
        entry.Title = text;
        const QRect closed = AskAnswerCell::closedLabelFrame(int(table.width()));
        const QFontMetrics metrics(systemFontOfSize(14));
        // Uses the font size, wrapping and line breaks the label is shown with, or the text would
        // be cut off. The 100000 is just a height bound large enough not to matter.
        const QRect measured = metrics.boundingRect(QRect(0, 0, closed.width(), 100000), Qt::TextWordWrap, shownLines(text));
        // Keeps the closed row's margins: text measured at 130 gives 130 - 30 + 50 = 150, and the
        // cell then makes its label 150 - 20 = 130 high.
        entry.contentLength = measured.height() - closed.height() + 50;
    } else {
        dataArray[r].contentLength = 50;
        dataArray[r].Title = ownTitle(r);
        openCount = 0;
    }
    // Closes the other rows and restores their questions, which is what keeps one answer open at a
    // time.
    for (int k = 0; k < dataArray.size(); ++k) {
        if (k == r) continue;
        dataArray[k].contentLength = 50;
        dataArray[k].Title = ownTitle(k);
    }
    table.reloadData();
    // ownTitle() instead of the row's Title, which would put the whole answer in the log when the
    // row has just been opened.
    logFunctionEvent(QStringLiteral("Onclick 第%1行:%2").arg(r + 1).arg(ownTitle(r)));
}

} // namespace rwa
