/*
 * Shows the articles of one category in a table whose header is a strip of pictures. Loading the
 * view settles the category, builds the table and sends one request; the reply is turned into
 * picture paths and article models, and the table is filled once the strip has its height. The row
 * methods read the models alone, so the row count, the cell texts and the opened article stay in
 * step. An opener must set the title and `params` before the view loads, since both are read
 * there.
 */
#include "features/activities/ASTableController.h"

#include "features/activities/PVScrollCell.h"
#include "features/activities/ASViewController.h"
#include "features/common/ProfileSupport.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

namespace {

struct Category {
    const char* title;
    const char* number;
};
// The titles serve as keys and are compared whole, so changing one here means changing it in the
// openers that set it as well.
const Category kCategories[] = {
    {"如何使用APP", "2"}, {"约会小技巧", "4"}, {"成功故事", "5"}, {"媒体报道", "8"}, {"服务协议", "9"},
};

// A plain row: the article's title with a disclosure arrow.
class ArticleCell : public TableViewCell {
public:
    explicit ArticleCell(const QString& id) : TableViewCell(id)
    {
        setObjectName(QStringLiteral("articleCell"));
        textLabel = new QLabel(contentView());
        textLabel->setObjectName(QStringLiteral("textLabel"));
        textLabel->setTextFormat(Qt::PlainText);
        textLabel->setFont(systemFontOfSize(14));
        arrow = disclosureArrow(contentView());
    }
    QLabel* textLabel = nullptr;
    QLabel* arrow = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        TableViewCell::resizeEvent(e);
        // At a width of 375 the text runs from 15 to 340 and the arrow ends at 360, which leaves
        // 20 between the two for the arrow.
        textLabel->setGeometry(15, 0, width() - 50, height());
        if (arrow) arrow->move(width() - 15 - arrow->width(), (height() - arrow->height()) / 2);
    }
};

} // namespace

ASTableController::ASTableController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
}

ASTableController::~ASTableController()
{
    // Unhooks the table in case it outlives the controller, so that it cannot call back into a
    // destroyed object. The pointer is null if the table went first.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

QString ASTableController::categoryForTitle(const QString& title)
{
    for (const Category& c : kCategories)
        if (title == QString::fromUtf8(c.title)) return QString::fromLatin1(c.number);
    return QString();
}

void ASTableController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    const QString category = categoryForTitle(title());
    // A known title wins over what the opener set: with the title "成功故事" and `params` "2",
    // category 5 is asked for.
    if (!category.isEmpty()) params = category;
    // A timed page view under the list's title, on view to off view.
    setPageViewName(title());
    hiderightItem();

    const QSize screen = Application::mainScreenSize();
    m_tableview = new TableView(view());
    m_tableview->setObjectName(QStringLiteral("tableview"));
    setFrame(m_tableview, QRectF(0, NavigationBar::kHeight, screen.width(), screen.height() - NavigationBar::kHeight));
    m_tableview->setRowHeight(50);
    m_tableview->registerClass<ArticleCell>(QStringLiteral("cell"));
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->show();

    QPointer<ASTableController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/RWAInfo/GetRWAListInfo"), {{QStringLiteral("RWAInformation"), params}}, CKRequestTypeGET,
        [self](const QVariant& reply) {
            if (self) self->load(reply);
        },
        CKHttpCommunicate::clientMessageOnly(), view());
}

// Appends to `imagedata` and `data` without emptying them, which suits its single call from the
// reply of viewDidLoad().
void ASTableController::load(const QVariant& reply)
{
    // A reply that is no dictionary becomes an empty map here, and both its lists would then pass
    // as empty ones. That is why the reply itself is tested below along with the lists.
    const QVariantMap dict = reply.toMap();
    // A list that is null (or missing) holds nothing: the other one is shown all the same.
    const auto listOrNone = [&dict](const char* key) {
        const QVariant v = dict.value(QString::fromLatin1(key));
        return isAbsent(v) ? QVariant(QVariantList()) : v;
    };
    const QVariant images = listOrNone("ImageList");
    const QVariant articles = listOrNone("AboutList");
    // Lists of another shape make a failed load: what is shown stays.
    if (!isDictionary(reply) || !isList(images) || !isList(articles)) return;
    for (const QVariant& entry : images.toList()) {
        const QString path = shownText(entry.toMap().value(QStringLiteral("Path")));
        if (isDictionary(entry) && !path.isEmpty()) imagedata << path;
    }
    // An entry that yields no model is left out, so a row number is an index into `data`, not into
    // the reply's list.
    for (const QVariant& entry : articles.toList())
        if (auto model = fillFromDictionary<AboutModel>(entry)) data << *model;

    if (m_strip) m_strip->deleteLater();
    m_strip = new PVScrollCell();
    m_strip->fuself = this;
    QPointer<ASTableController> self(this);
    QPointer<PVScrollCell> strip(m_strip);
    // The strip's height is read only in this callback, so the header is sized before the table
    // receives it, and the rows and m_loaded wait for it too. Both pointers are weak, so a
    // callback that comes after the screen or the strip has gone does nothing.
    m_strip->refreshUI(imagedata, [self, strip] {
        if (!self || !strip || !self->m_tableview) return;
        strip->setGeometry(0, 0, Application::mainScreenSize().width(), int(strip->viewHeight()));
        self->m_tableview->setTableHeaderView(strip);
        self->m_tableview->reloadData();
        self->m_loaded = true;
    });
}

int ASTableController::numberOfRows(TableView&, int)
{
    return int(data.size());
}

TableViewCell* ASTableController::cellForRow(TableView& table, const IndexPath& path)
{
    // The cast holds because viewDidLoad() registers ArticleCell under this same identifier.
    auto* cell = static_cast<ArticleCell*>(table.dequeueReusableCell(QStringLiteral("cell")));
    cell->textLabel->setText(data.value(path.row).Title);
    return cell;
}

void ASTableController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, true);
    // at() below needs a valid index, so a row outside the list opens nothing.
    if (path.row < 0 || path.row >= data.size()) return;
    const AboutModel& article = data.at(path.row);
    auto* page = new ASViewController();
    page->urlStr = ServiceConfig::primaryBase() + QStringLiteral("/rwainfo/getInformation?");
    // The base ends in "?" and this is the query after it: article 12 gives
    // "/rwainfo/getInformation?ID=12".
    page->urlziduanStr = QStringLiteral("ID=%1").arg(article.ID);
    page->title1 = article.Title;
    page->ShareImg = article.ShareImg;
    // The article's category decides whether the page gets a share item. All of these fields must
    // be set before the push, since the page reads them when its view loads.
    page->setShareRWAInfo(article.RWAInformation);
    pushScreen(this, page);
}

} // namespace rwa
