/*
 * A reusable list row for one dating record: photo and texts on the left, and on the right at most
 * one state, shown as a label, a button or the accept and refuse pair. The constructor builds
 * every view once and hides the state views; setDatingData() then fills the texts and shows the
 * view that the record's state calls for. isdimss feeds both the fill and the layout, so it has to
 * be set before the fill. Frames are computed in layoutSubviews(), which skips its work while its
 * inputs are unchanged. Taps are passed to the delegate, with the row as the argument.
 */
#include "features/dating/DatingArrangeCell.h"

#include "foundation/models/ServiceImage.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/TextWarmUp.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/views/Animation.h"
#include "platform/views/FlatButton.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QUrl>

#include <algorithm>

namespace rwa {

namespace {

// These code points lie in Unicode's private use area, so they show as signs only in the icon
// font.
constexpr char16_t kClockGlyph = 0xE6D5;
constexpr char16_t kAcceptGlyph = 0xE727;
constexpr char16_t kRefuseGlyph = 0xE728;

// The row's texts and their pixel sizes: the row shows them, and `drawTextsAhead`
// draws them ahead in the same fonts.
constexpr int kBandPx = 15, kInfoPx = 15, kTimePx = 14, kWaitPx = 11, kStatePx = 13, kHurryPx = 12, kAgainPx = 14,
              kDisclosurePx = 22, kGlyphPx = 30;
QString waitReplyText()
{
    return QStringLiteral("等TA回应");
}
QString agentText()
{
    return QStringLiteral("专员处理中");
}
QString waitMePayText()
{
    return QStringLiteral("等我付款");
}
QString hurryText()
{
    return QStringLiteral("催TA一下");
}
QString hurriedText()
{
    return QStringLiteral("已催过");
}
QString againText()
{
    return QStringLiteral("重新生效");
}
QString disclosureText()
{
    return QStringLiteral("›");
}

// `pointSize` is in pixels, despite its name: it goes to setPixelSize(). Plain text keeps a name
// or a time that contains markup from being read as rich text.
QLabel* plainLabel(QWidget* parent, const QString& name, int pointSize, const QColor& color)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pointSize);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// The palette colour shows only because autoFillBackground is on; a plain child widget otherwise
// lets its parent show through.
void fill(QWidget* w, const QColor& color)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

// The tag tells the two reply buttons apart, as both end in the same delegate call.
QPushButton* glyphButton(QWidget* parent, const QString& name, char16_t glyph, int tag)
{
    auto* b = new FlatButton(QString(QChar(glyph)), parent);
    b->setObjectName(name);
    setTag(b, tag);
    b->setCheckable(false);
    b->setFont(iconFont(kGlyphPx));
    FlatButton::Look look;
    look.text = QColor(0x9a, 0x9a, 0x9a);
    look.pressedText = Qt::red;
    b->setLook(look);
    return b;
}

} // namespace

DatingArrangeCell::DatingArrangeCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    initSubControls();
}

// The cast also covers an empty queue: a null from the table stays null and a new row is made. A
// reused row still carries its last record's state, so it must be filled again.
DatingArrangeCell* DatingArrangeCell::cellWithTableView(TableView& tableView)
{
    if (auto* cell = qobject_cast<DatingArrangeCell*>(tableView.dequeueReusableCell(reuseIdentifier()))) return cell;
    return new DatingArrangeCell(reuseIdentifier());
}

// Joins the texts of the first rows so that each font is drawn once per call and not once per row.
// `count` may exceed the list: 10 asked of 3 records reads 3. Null records are skipped.
void DatingArrangeCell::drawTextsAhead(const QList<DatingRecord>& records, qsizetype count)
{
    QString info;
    QString times;
    for (qsizetype i = 0; i < std::min(count, records.size()); ++i) {
        if (!records[i]) continue;
        info += records[i]->arrangeInfoLine();
        times += records[i]->RemainingTime;
    }
    // The labels' faces are the application's at the row's sizes, as systemFontOfSize makes them.
    TextWarmUp::draw(systemFontOfSize(kInfoPx), info);
    TextWarmUp::draw(systemFontOfSize(kTimePx), times);
    TextWarmUp::draw(systemFontOfSize(kBandPx), titleBandText());
    TextWarmUp::draw(systemFontOfSize(kAgainPx), againText());
    TextWarmUp::draw(systemFontOfSize(kWaitPx), waitReplyText());
    TextWarmUp::draw(systemFontOfSize(kStatePx), agentText() + waitMePayText());
    TextWarmUp::draw(systemFontOfSize(kHurryPx), hurryText() + hurriedText());
    TextWarmUp::draw(systemFontOfSize(kDisclosurePx), disclosureText());
    TextWarmUp::draw(iconFont(kGlyphPx), QString(QChar(kAcceptGlyph)) + QChar(kRefuseGlyph));
}

// The tap handlers go through delegate() and take a null from it as nobody listening.
void DatingArrangeCell::setDelegate(DatingArrangeCellDategate* delegate, QObject* lifetime)
{
    m_delegate = delegate;
    m_delegateLife = lifetime;
}

// Builds all the views; their frames come from layoutSubviews() at the end. Creation order
// matters, because Qt paints later siblings over earlier ones.
void DatingArrangeCell::initSubControls()
{
    QWidget* content = contentView();
    const QColor pink(234, 163, 183);

    titleView = new QWidget(content);
    titleView->setObjectName(QStringLiteral("titleView"));
    m_bandLabel = plainLabel(titleView, QStringLiteral("titleBandLabel"), kBandPx, QColor(103, 103, 103));
    m_bandLabel->setText(titleBandText());
    m_bandLabel->setAlignment(Qt::AlignCenter);
    m_leftOrnament = new QLabel(titleView);
    m_leftOrnament->setPixmap(Bundle::image(QStringLiteral("daletf")));
    m_leftOrnament->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rightOrnament = new QLabel(titleView);
    m_rightOrnament->setPixmap(Bundle::image(QStringLiteral("daright")));
    m_rightOrnament->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    containerView = new QWidget(content);
    containerView->setObjectName(QStringLiteral("containerView"));
    fill(containerView, Qt::white);
    basicView = new QWidget(containerView);
    basicView->setObjectName(QStringLiteral("basicView"));
    operationView = new QWidget(containerView);
    operationView->setObjectName(QStringLiteral("operationView"));
    separatorView = new QWidget(containerView);
    separatorView->setObjectName(QStringLiteral("separatorView"));
    fill(separatorView, QColor(221, 221, 221));

    headImgView = new RWImageView(basicView);
    headImgView->setObjectName(QStringLiteral("headImgView"));
    headImgView->setUserInteractionEnabled(false);
    headImgView->setContentMode(RWImageView::ScaleAspectFill);
    // Made after the photo so that it is painted over the photo's edge, where the layout puts it.
    dot = new QLabel(basicView);
    dot->setObjectName(QStringLiteral("dot"));
    fill(dot, Qt::red);
    dot->hide();
    memberInfoLbl = plainLabel(basicView, QStringLiteral("memberInfoLbl"), kInfoPx, QColor(46, 46, 46));
    timeImg = new QLabel(basicView);
    timeImg->setObjectName(QStringLiteral("timeImg"));
    timeImg->setPixmap(iconImage(glyphText(kClockGlyph), 15, pink));
    timeImg->setAlignment(Qt::AlignCenter);
    timeLbl = plainLabel(basicView, QStringLiteral("timeLbl"), kTimePx, pink);

    waitReplayLbl = plainLabel(operationView, QStringLiteral("waitReplayLbl"), kWaitPx, Qt::white);
    waitReplayLbl->setText(waitReplyText());
    waitReplayLbl->setAlignment(Qt::AlignCenter);
    fill(waitReplayLbl, QColor(186, 186, 186));
    zhuanYuanLbl = plainLabel(operationView, QStringLiteral("zhuanYuanLbl"), kStatePx, QColor(244, 120, 135));
    zhuanYuanLbl->setText(agentText());
    zhuanYuanLbl->setAlignment(Qt::AlignCenter);
    waitMePayLbl = plainLabel(operationView, QStringLiteral("waitMePayLbl"), kStatePx, Qt::white);
    waitMePayLbl->setText(waitMePayText());
    waitMePayLbl->setAlignment(Qt::AlignCenter);
    fill(waitMePayLbl, brandPink());

    // The buttons' looks are set as values: no style sheet is parsed for each new row.
    FlatButton::Look hurry;
    hurry.text = Qt::white;
    hurry.textPixelSize = kHurryPx;
    hurry.picture = Bundle::image(QStringLiteral("cuitayixia.png"));
    auto* hurryButton = new FlatButton(hurryText(), operationView);
    hurryButton->setObjectName(QStringLiteral("hurryBtn"));
    hurryButton->setLook(hurry);
    hurryBtn = hurryButton;
    // The second button takes the same look with another picture, so size and colour stay equal
    // when the row changes from one to the other.
    hurry.picture = Bundle::image(QStringLiteral("yicuiguo.png"));
    auto* hurriedButton = new FlatButton(hurriedText(), operationView);
    hurriedButton->setObjectName(QStringLiteral("hurryedBtn"));
    hurriedButton->setLook(hurry);
    hurryedBtn = hurriedButton;
    accept = glyphButton(operationView, QStringLiteral("accept"), kAcceptGlyph, DatingReplyAccept);
    refuse = glyphButton(operationView, QStringLiteral("refuse"), kRefuseGlyph, DatingReplyRefuse);
    FlatButton::Look again;
    again.text = Qt::white;
    again.textPixelSize = kAgainPx;
    again.background = QColor(0xf7, 0xaa, 0xa5);
    again.cornerRadius = 3;
    auto* againButton = new FlatButton(againText(), operationView);
    againButton->setObjectName(QStringLiteral("effBtn"));
    againButton->setLook(again);
    effBtn = againButton;

    // A child of containerView and not of operationView, so it can still show when the operation
    // view is hidden.
    m_disclosure = plainLabel(containerView, QStringLiteral("disclosureIndicator"), kDisclosurePx, QColor(199, 199, 204));
    m_disclosure->setText(disclosureText());
    m_disclosure->setAlignment(Qt::AlignCenter);
    m_disclosure->hide();

    // Hidden explicitly, since shownStateView() goes by isHidden(): before the first fill it finds
    // nothing and returns null.
    for (QWidget* w : {static_cast<QWidget*>(waitReplayLbl), static_cast<QWidget*>(zhuanYuanLbl),
                       static_cast<QWidget*>(waitMePayLbl), static_cast<QWidget*>(hurryBtn), static_cast<QWidget*>(hurryedBtn),
                       static_cast<QWidget*>(accept), static_cast<QWidget*>(refuse), static_cast<QWidget*>(effBtn)})
        w->hide();

    // hurryedBtn gets no connection, as it only displays a state.
    connect(hurryBtn, &QPushButton::clicked, this, [this] { tohurry(); });
    connect(accept, &QPushButton::clicked, this, [this] { toReceiveDating(accept); });
    connect(refuse, &QPushButton::clicked, this, [this] { toReceiveDating(refuse); });
    connect(effBtn, &QPushButton::clicked, this, [this] { effectTapped(); });
    layoutSubviews();
}

// The view is tested along with the flag. initSubControls() does not hide titleView, so a first
// call with false must get through and hide it even though the flag may already be false.
void DatingArrangeCell::setTitleBandShown(bool shown)
{
    if (shown == m_titleShown && titleView->isHidden() != shown) return;
    m_titleShown = shown;
    titleView->setVisible(shown);
    layoutSubviews();
}

// Hides the area as a whole and leaves the state views' own flags alone, so the chosen state is
// there again when the area is shown.
void DatingArrangeCell::setOperationViewHidden(bool hidden)
{
    operationView->setHidden(hidden);
}

void DatingArrangeCell::setDisclosureIndicator(bool shown)
{
    m_disclosure->setVisible(shown);
}

void DatingArrangeCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    layoutSubviews();
}

// Places everything from the screen's width W. With W = 320 the photo is 48 wide, the left part
// 240 and the operation area 80.
void DatingArrangeCell::layoutSubviews()
{
    const double W = screenWidth();
    // The key holds each input that can change the frames. A new input must join it, or a reused
    // row keeps its old frames. The row's height is not needed, as the heights come from
    // constants.
    const LayoutKey key{W, width(), m_titleShown, isdimss};
    if (key == m_laidOutFor) return;
    m_laidOutFor = key;
    const double A = W * 0.15;
    const double band = m_titleShown ? kTitleBandHeight : 0;
    setFrame(titleView, QRectF(0, 0, W, kTitleBandHeight));
    const QRectF label((W - 79) / 2, kTitleBandHeight - 3 - 21, 79, 21);
    setFrame(m_bandLabel, label);
    setFrame(m_leftOrnament, QRectF(0, label.top(), label.left() - 8, label.height()));
    setFrame(m_rightOrnament, QRectF(label.right() + 8, label.top(), W - label.right() - 8, label.height()));

    // The row's content starts below the band, or at 0 when the band is not shown.
    setFrame(containerView, QRectF(0, band, W, kRowHeight));
    const double areaH = kRowHeight - 1;
    setFrame(basicView, QRectF(0, 0, W * 0.75, areaH));
    const double opW = W * 0.25;
    setFrame(operationView, QRectF(W - opW, 0, opW, areaH));
    setFrame(separatorView, QRectF(0, areaH, W, 1));
    setFrame(m_disclosure, QRectF(W - 24, 0, 20, areaH));

    const QRectF photo(10, (areaH - A) / 2, A, A);
    setFrame(headImgView, photo);
    ps::setLayerWithCr(headImgView, A / 2);
    // With a photo of 48 the dot is 10 wide and its radius 5, half the side, which makes it a
    // circle. The photo's radius A / 2 does the same.
    const double dotSide = A / 4.8;
    setFrame(dot, QRectF(photo.right() - 8, photo.top() + 5, dotSide, dotSide));
    ps::setLayerWithCr(dot, A / 9.6);
    ps::setBorderWithColor(dot, Qt::white, 1.2);
    const double infoLeft = photo.right() + 10;
    // An expired row hides the time, so its one line of text, 30 high, is centred on the photo.
    // Otherwise it starts at 15 and leaves room for the time below.
    const double infoTop = isdimss ? photo.center().y() - 15 : 15;
    setFrame(memberInfoLbl, QRectF(infoLeft, infoTop, W * 0.75 - infoLeft, 30));
    setFrame(timeImg, QRectF(infoLeft, infoTop + 30, 16, 16));
    // Starts 2 higher than the clock picture because it is 4 taller: 16 from 45 and 20 from 43
    // share the centre 53.
    setFrame(timeLbl, QRectF(infoLeft + 18, infoTop + 30 - 2, W * 0.75 - infoLeft - 18, 20));

    setFrame(waitReplayLbl, QRectF(10, (areaH - 28) / 2, opW - 20, 28));
    ps::setLayerWithCr(waitReplayLbl, 13);
    setFrame(zhuanYuanLbl, QRectF(3, (areaH - 30) / 2, opW - 6, 30));
    setFrame(waitMePayLbl, QRectF(0, (areaH - 30) / 2, opW - 10, 30));
    ps::setLayerWithCr(waitMePayLbl, 13);
    // A row without a width yet is measured by the screen's. At 320 the hurry button is 320 * 0.25
    // - 10 = 70 wide and 17.5 high, and starts 5 into the 80 wide area.
    const double rowWidth = width() > 0 ? width() : W;
    const double hurryW = rowWidth * 0.25 - 10;
    const QRectF hurry((opW - hurryW) / 2, (areaH - hurryW / 4) / 2, hurryW, hurryW / 4);
    setFrame(hurryBtn, hurry);
    setFrame(hurryedBtn, hurry);
    setFrame(accept, QRectF(0, areaH / 4, opW / 2, areaH / 2));
    setFrame(refuse, QRectF(opW / 2, areaH / 4, opW / 2, areaH / 2));
    setFrame(effBtn, QRectF(0, (areaH - 30) / 2, opW - 10, 30));
}

// Fills the row for `record`. A null record is stored, but the views keep what they showed.
// `segment` bears only on the red dot here.
void DatingArrangeCell::setDatingData(const DatingRecord& record, qint64 segment)
{
    model = record;
    if (!record) return;
    const DatingModel& m = *record;
    const QString path = m.counterpartPhoto();
    headImgView->setImageWithURL(serviceImageUrl(path), Bundle::image(QStringLiteral("headImgNormal")));
    dot->setVisible(m.arrangeDotVisible(segment, isdimss));
    memberInfoLbl->setText(m.arrangeInfoLine());
    timeLbl->setText(m.RemainingTime);

    // A fill makes the hurry button live again: the last one may have been tapped on another record.
    hurryBtn->setEnabled(true);
    timeImg->setVisible(!isdimss);
    timeLbl->setVisible(!isdimss);
    // Needed here because isdimss may have changed since the last fill, with no resize to cause a
    // new layout; when nothing changed it returns at once.
    layoutSubviews();

    // Every state view but the one of this record's state is hidden; a view that
    // stays as it was is not touched, so a reused row repaints only what changed.
    QWidget* shown = nullptr;
    // The model decides the state; the row only maps it to a view. For None nothing is chosen, so
    // the loop below hides them all.
    switch (m.arrangeRowState(isdimss)) {
    case DatingModel::RowState::Reactivate:
        shown = effBtn;
        break;
    case DatingModel::RowState::WaitReply:
        shown = waitReplayLbl;
        break;
    case DatingModel::RowState::Agent:
        shown = zhuanYuanLbl;
        break;
    case DatingModel::RowState::AcceptRefuse:
        // `accept` stands for the pair; `refuse` follows it after the loop.
        shown = accept;
        break;
    case DatingModel::RowState::WaitMePay:
        shown = waitMePayLbl;
        break;
    case DatingModel::RowState::Hurried:
        shown = hurryedBtn;
        break;
    case DatingModel::RowState::Hurry:
        shown = hurryBtn;
        break;
    case DatingModel::RowState::None:
        break;
    }
    for (QWidget* w : {static_cast<QWidget*>(effBtn), static_cast<QWidget*>(zhuanYuanLbl), static_cast<QWidget*>(waitReplayLbl),
                       static_cast<QWidget*>(waitMePayLbl), static_cast<QWidget*>(hurryBtn), static_cast<QWidget*>(hurryedBtn),
                       static_cast<QWidget*>(accept)})
        w->setVisible(w == shown);
    refuse->setVisible(shown == accept);
}

// Gives the view chosen by the last fill, or null. It asks isHidden() and not isVisible(), so the
// answer also holds for a row that is off screen or whose operation view is hidden. For the reply
// pair it gives `accept`.
QWidget* DatingArrangeCell::shownStateView() const
{
    for (QWidget* w : {static_cast<QWidget*>(effBtn), static_cast<QWidget*>(zhuanYuanLbl), static_cast<QWidget*>(waitReplayLbl),
                       static_cast<QWidget*>(waitMePayLbl), static_cast<QWidget*>(hurryBtn), static_cast<QWidget*>(hurryedBtn),
                       static_cast<QWidget*>(accept)})
        if (!w->isHidden()) return w;
    return nullptr;
}

void DatingArrangeCell::tohurry()
{
    // One tap sends one hurry: the button takes touches again on the next fill or
    // when the screen hears the hurry was not taken.
    hurryBtn->setEnabled(false);
    if (DatingArrangeCellDategate* d = delegate(); d && d->answersDatingHurry()) d->datingHurry(this);
}

// Serves both reply buttons. The delegate is asked first whether it answers this call, and gets
// the button to tell acceptance from refusal.
void DatingArrangeCell::toReceiveDating(QAbstractButton* btn)
{
    if (DatingArrangeCellDategate* d = delegate(); d && d->answersReceiveDatingBtn()) d->datingArrangeReceiveDating(this, btn);
}

// Reached from effBtn, which shows only in the Reactivate state.
void DatingArrangeCell::effectTapped()
{
    if (DatingArrangeCellDategate* d = delegate(); d && d->answersEffect()) d->effect(this);
}

} // namespace rwa
