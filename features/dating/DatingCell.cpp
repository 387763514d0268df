/*
 * Shows one received invitation as a card and turns a click on any of its three answer areas into
 * a single delegate call. The constructor builds the views and ends in awakeFromNib, which sets
 * the glyphs, hooks the areas to the event filter and lays the row out. After that refreshUI only
 * changes contents, while layoutSubviews makes frames anew when the screen width or the title band
 * changes. A click runs from eventFilter through accept to the delegate, which receives the area
 * with its tag.
 */
#include "features/dating/DatingCell.h"

#include "foundation/models/ServiceImage.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QMouseEvent>
#include <QUrl>

namespace rwa {

namespace {

constexpr char16_t kClockGlyph = 0xE6D5;
constexpr char16_t kAcceptGlyph = 0xE727;
constexpr char16_t kRefuseGlyph = 0xE728;
constexpr char16_t kCallGlyph = 0xE6D8;

QLabel* plainLabel(QWidget* parent, const QString& objectName, const QFont& font, const QColor& color)
{
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // The glyph labels cover their whole areas, so they must let the mouse through; otherwise the
    // press would land on the label and not on the area that eventFilter watches.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QFont systemFont(int px)
{
    QFont f;
    f.setPixelSize(px);
    return f;
}

} // namespace

DatingCell::DatingCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    titleLabel = plainLabel(content, QStringLiteral("titleBandLabel"), systemFont(15), QColor(103, 103, 103));
    titleLabel->setText(titleBandText());
    titleLabel->setAlignment(Qt::AlignCenter);

    bgview = new QWidget(content);
    bgview->setObjectName(QStringLiteral("bgview"));
    bgview->setAutoFillBackground(true);
    QPalette p = bgview->palette();
    p.setColor(QPalette::Window, Qt::white);
    bgview->setPalette(p);

    image = new RWImageView(bgview);
    image->setObjectName(QStringLiteral("image"));
    image->setUserInteractionEnabled(false);
    image->setContentMode(RWImageView::ScaleAspectFill);
    dot = plainLabel(bgview, QStringLiteral("dot"), systemFont(10), Qt::white);
    dot->setAutoFillBackground(true);
    QPalette dp = dot->palette();
    dp.setColor(QPalette::Window, Qt::red);
    dot->setPalette(dp);
    name = plainLabel(bgview, QStringLiteral("name"), systemFont(15), QColor(46, 46, 46));
    timer = plainLabel(bgview, QStringLiteral("timer"), iconFont(15), QColor(234, 163, 183));
    time = plainLabel(bgview, QStringLiteral("time"), systemFont(14), QColor(234, 163, 183));

    Nobgview = new QWidget(bgview);
    Nobgview->setObjectName(QStringLiteral("Nobgview"));
    acctptView = new QWidget(Nobgview);
    acctptView->setObjectName(QStringLiteral("acctptView"));
    setTag(acctptView, DatingReplyAccept);
    refuseView = new QWidget(Nobgview);
    refuseView->setObjectName(QStringLiteral("refuseView"));
    setTag(refuseView, DatingReplyRefuse);
    callView = new QWidget(bgview);
    callView->setObjectName(QStringLiteral("callView"));
    setTag(callView, 2);
    acceptIcon = plainLabel(acctptView, QStringLiteral("acceptIcon"), iconFont(26), QColor(244, 120, 135));
    refuseIcon = plainLabel(refuseView, QStringLiteral("refuseIcon"), iconFont(26), QColor(150, 150, 150));
    callIcon = plainLabel(callView, QStringLiteral("callIcon"), iconFont(24), QColor(87, 187, 217));
    for (QLabel* icon : {acceptIcon, refuseIcon, callIcon}) icon->setAlignment(Qt::AlignCenter);
    zhuantitle = plainLabel(bgview, QStringLiteral("zhuantitle"), systemFont(14), QColor(244, 120, 135));
    zhuantitle->setText(agentTitleText());
    zhuantitle->setAlignment(Qt::AlignCenter);
    zhuantitle->hide();
    // Comes last, since it uses the icons and areas made above and lays out every view of the row.
    awakeFromNib();
}

void DatingCell::awakeFromNib()
{
    acceptIcon->setText(glyphText(kAcceptGlyph));
    refuseIcon->setText(glyphText(kRefuseGlyph));
    callIcon->setText(glyphText(kCallGlyph));
    for (QWidget* area : {acctptView, refuseView, callView}) {
        area->installEventFilter(this);
        area->setCursor(Qt::PointingHandCursor);
    }
    layoutSubviews();
}

void DatingCell::setDelegate(DatingCellDategate* delegate, QObject* lifetime)
{
    // The two belong together: delegate() gives the pointer only while the lifetime object exists,
    // so a null or destroyed lifetime silences the delegate without leaving a dangling call.
    m_delegate = delegate;
    m_delegateLife = lifetime;
}

void DatingCell::setTitleHeight(double height)
{
    m_titleHeight = height;
    layoutSubviews();
}

void DatingCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    layoutSubviews();
}

void DatingCell::layoutSubviews()
{
    const double W = Application::mainScreenSize().width();
    // Both fields start at -1, which no real width or height equals, so the first call always lays
    // out.
    if (W == m_laidOutWidth && m_titleHeight == m_laidOutBand) return;
    m_laidOutWidth = W;
    m_laidOutBand = m_titleHeight;
    titleLabel->setVisible(m_titleHeight > 0);
    setFrame(titleLabel, QRectF(0, 0, W, m_titleHeight));
    // The card is 122 - 10 = 112 high and starts 5 below the band: at 5 without a band, at 45 with
    // one of 40. It ends at band + 117, so the row has to be band + 122 high.
    const QRectF bg(10, m_titleHeight + 5, W - 20, kRowHeight - 10);
    setFrame(bgview, bg);
    ps::setBorderWithColor(bgview, QColor(224, 224, 224), 1);
    const double side = 60;
    setFrame(image, QRectF(10, 10, side, side));
    ps::setLayerWithCr(image, side / 2);
    ps::setBorderWithColor(image, Qt::white, 3);
    setFrame(dot, QRectF(10 + side - 10, 12, 12, 12));
    ps::setLayerWithCr(dot, 6);
    ps::setBorderWithColor(dot, Qt::white, 1.2);
    setFrame(name, QRectF(82, 12, bg.width() - 92, 26));
    setFrame(timer, QRectF(82, 42, 16, 16));
    setFrame(time, QRectF(100, 40, bg.width() - 110, 20));
    // The answer strip takes what is left under the photo, 112 - 74 = 38. On a 414 wide screen the
    // card is 394 wide, the call area a third of it, about 131, and accept and refuse halve the
    // other 263.
    const double bandTop = 74, bandH = bg.height() - bandTop;
    const double callW = bg.width() / 3;
    setFrame(Nobgview, QRectF(0, bandTop, bg.width() - callW, bandH));
    setFrame(acctptView, QRectF(0, 0, (bg.width() - callW) / 2, bandH));
    setFrame(refuseView, QRectF((bg.width() - callW) / 2, 0, (bg.width() - callW) / 2, bandH));
    setFrame(callView, QRectF(bg.width() - callW, bandTop, callW, bandH));
    // Each area holds exactly one label, its icon, so findChild finds the right one. The areas
    // need their frames first, because the icons copy their sizes.
    for (QWidget* area : {acctptView, refuseView, callView})
        setFrame(area->findChild<QLabel*>(), QRectF(0, 0, area->width(), area->height()));
    setFrame(zhuantitle, QRectF(0, bandTop, bg.width() - callW, bandH));
}

void DatingCell::refreshUI(const DatingRecord& record)
{
    // A null record is stored too, but the views are then left as they were.
    model = record;
    if (!record) return;
    const DatingModel& m = *record;
    dot->setVisible(m.receivedDotVisible());
    image->setImageWithURL(serviceImageUrl(m.FromChop_path_100X100), Bundle::image(QStringLiteral("headImgNormal")));
    name->setText(m.receivedInfoLine());
    timer->setText(glyphText(kClockGlyph));
    time->setText(m.RemainingTime);
    // The agent title and the answer area share one frame, so exactly one of them is shown; the
    // call area stays in both cases.
    const bool agent = m.receivedRowShowsAgent();
    zhuantitle->setVisible(agent);
    Nobgview->setVisible(!agent);
}

bool DatingCell::eventFilter(QObject* watched, QEvent* event)
{
    auto* area = qobject_cast<QWidget*>(watched);
    if (area && (area == acctptView || area == refuseView || area == callView)) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Taking the press makes the area the mouse grabber, so the release comes back to it
            // even when the pointer has left, and the row beneath sees neither event.
            m_pressed = area;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            // The position is in the area's own coordinates, as rect() is. A press that slides off
            // before the release is thereby cancelled.
            const bool inside = area->rect().contains(me->position().toPoint());
            const bool same = m_pressed == area;
            m_pressed = nullptr;
            if (same && inside) accept(area);
            return true;
        }
    }
    return TableViewCell::eventFilter(watched, event);
}

void DatingCell::accept(QWidget* view)
{
    // The delegate must be alive and also opt in, as answersReceiveDatingView is false by default.
    if (DatingCellDategate* d = delegate(); d && d->answersReceiveDatingView()) d->datingArrangeReceiveDating(this, view);
}

} // namespace rwa
