/*
 * Builds, fills and lays out one row of the confirmed dates. The wording comes from textsFor
 * alone, which both refreshUI and drawTextsAhead use, so the glyphs drawn ahead are those the row
 * will show. resizeEvent places the fixed parts, while layoutTimeLine also runs after each fill
 * because its split depends on the text. prepareForReuse empties the row before it serves another
 * date.
 */
#include "features/dating/DeterCell.h"

#include <algorithm>

#include "features/dating/ConfirmedPieces.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/TextWarmUp.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/ValueReading.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

namespace {

// The row's text sizes: the row shows its texts in them, and `drawTextsAhead` draws
// them ahead in the same fonts.
constexpr double kNamePx = 16, kIdPx = 12, kLinePx = 13, kOkTimePx = 11, kButtonPx = 13;

} // namespace

DeterCell::DeterCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* c = contentView();
    m_bgview = new QWidget(c);
    m_bgview->setObjectName(QStringLiteral("bgview"));
    m_bgview->setAutoFillBackground(true);
    QPalette p = m_bgview->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_bgview->setPalette(p);
    m_image = new RWImageView(m_bgview);
    m_image->setObjectName(QStringLiteral("imageview"));
    m_image->setContentMode(RWImageView::ScaleAspectFill);
    m_image->setClipsToBounds(true);
    // The picture takes no input of its own, so a tap on it counts for the row.
    m_image->setUserInteractionEnabled(false);
    m_name = confirmed::makeLabel(m_bgview, "name", kNamePx, QColor(51, 51, 51), true);
    m_idtitle = confirmed::makeLabel(m_bgview, "idtitle", kIdPx, QColor(130, 130, 130));
    m_idtitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_dress = confirmed::makeLabel(m_bgview, "dress", kLinePx, QColor(102, 102, 102));
    m_time = confirmed::makeLabel(m_bgview, "time", kLinePx, QColor(102, 102, 102));
    m_oktime = confirmed::makeLabel(m_bgview, "oktime", kOkTimePx, QColor(130, 130, 130));
    m_oktime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_iphonebutton = new QPushButton(m_bgview);
    m_iphonebutton->setObjectName(QStringLiteral("iphonebutton"));
    // The button only displays the status. Mouse events pass through it to the row beneath.
    m_iphonebutton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iphonebutton->setFont(systemFontOfSize(kButtonPx));
    m_iphonebutton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 4px; color: white; background: %1; }")
            .arg(brandPink().name()));
}

DeterCell::Texts DeterCell::textsFor(const rwa::DeterModel& model)
{
    const QString me = memberIdText();
    // The signed-in member can be on either side of the date. If the "To" number is theirs, the
    // other one is the "From" member, and the reverse otherwise.
    const QString other = model.ToIDNo() == me ? model.FromDisplayName() : model.ToDisplayName();
    Texts t;
    t.name = QStringLiteral("%1的约会").arg(other);
    t.dress = QStringLiteral("餐厅：%1").arg(model.MerchantName());
    t.time = QStringLiteral("时间：%1").arg(model.ConfirmDate());
    // Status 1 replaces the restaurant and time set above. Status 2 keeps them, and any other
    // value, 0 included, counts as having met.
    if (model.DatingStatus() == 1) {
        t.button = QStringLiteral("处理中");
        t.dress = QStringLiteral("餐厅：处理中...");
        t.time = QStringLiteral("时间：处理中...");
    } else if (model.DatingStatus() == 2) {
        t.button = QStringLiteral("已安排");
    } else {
        t.button = QStringLiteral("已见面");
    }
    t.idtitle = QStringLiteral("约会ID:%1").arg(model.RWDatingNo());
    t.oktime = QStringLiteral("达成时间:%1").arg(model.Modi_Date());
    return t;
}

void DeterCell::drawTextsAhead(const QList<rwa::DeterModel>& models, qsizetype count)
{
    QString names, ids, lines, okTimes, buttons;
    // The bound keeps a count larger than the list within it: 10 asked of 4 models draws 4.
    for (qsizetype i = 0; i < std::min(count, models.size()); ++i) {
        const Texts t = textsFor(models[i]);
        names += t.name;
        ids += t.idtitle;
        lines += t.dress + t.time;
        okTimes += t.oktime;
        buttons += t.button;
    }
    TextWarmUp::draw(systemFontOfSize(kNamePx, true), names);
    TextWarmUp::draw(systemFontOfSize(kIdPx), ids);
    // The button texts go with the lines because kButtonPx equals kLinePx. If one of the two sizes
    // changes, the buttons need a draw of their own.
    TextWarmUp::draw(systemFontOfSize(kLinePx), lines + buttons);
    TextWarmUp::draw(systemFontOfSize(kOkTimePx), okTimes);
}

void DeterCell::refreshUI(const rwa::DeterModel& model)
{
    const Texts t = textsFor(model);
    m_name->setText(t.name);
    m_dress->setText(t.dress);
    m_time->setText(t.time);
    m_iphonebutton->setText(t.button);
    m_idtitle->setText(t.idtitle);
    m_oktime->setText(t.oktime);
    // Must follow the setText calls, since it measures the agreed time's text.
    layoutTimeLine();
    const QString picture = readInteger(model.DatingType()) == 1 ? model.ToChop_path_414X310() : model.FromChop_path_414X310();
    m_image->setImageWithURL(confirmed::plainImageUrl(picture));
}

void DeterCell::prepareForReuse()
{
    // The old picture is dropped so that the row does not show the former member while the next
    // picture loads.
    m_image->setImage(QPixmap());
    for (QLabel* l : {m_name, m_dress, m_time, m_idtitle, m_oktime}) l->clear();
    m_iphonebutton->setText(QString());
}

void DeterCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    const int w = width();
    const int h = height();
    // The text block keeps kTextHeight and the picture takes the rest. For a row of 414 x 384 the
    // picture is 404 x 310 on a card of 404 x 378, the name starts at 316, the restaurant at 337
    // and the time at 357.
    const int imageHeight = int(h - kTextHeight);
    m_bgview->setGeometry(5, 0, w - 10, h - 6);
    const int bw = m_bgview->width();
    m_image->setGeometry(0, 0, bw, imageHeight);
    m_iphonebutton->setGeometry(bw - 70, 10, 60, 26);
    m_name->setGeometry(10, imageHeight + 6, bw / 2, 20);
    m_idtitle->setGeometry(bw / 2, imageHeight + 6, bw / 2 - 10, 20);
    m_dress->setGeometry(10, imageHeight + 27, bw - 20, 18);
    layoutTimeLine();
}

// The time and the agreed time share one line: the agreed time keeps the room its
// text needs at the right (at most half the card), the time takes the rest, so the
// two never run into each other.
void DeterCell::layoutTimeLine()
{
    const int bw = m_bgview->width();
    const int y = int(height() - kTextHeight) + 47;
    // On a card 404 wide the limit is 192. A text 150 wide gets 152, starting at 242; the time
    // then gets 404 - 20 - 152 - 6 = 226 and ends at 236, which leaves a gap of 6.
    const int okWidth = std::min(bw / 2 - 10, m_oktime->fontMetrics().horizontalAdvance(m_oktime->text()) + 2);
    m_oktime->setGeometry(bw - 10 - okWidth, y, okWidth, 18);
    m_time->setGeometry(10, y, std::max(0, bw - 20 - okWidth - 6), 18);
}

} // namespace rwa
