// Scenes of the small platform controls: the segmented control with badges, the
// action sheet, the pop-up menu, the photo pager with a failed page, an image
// sequence and a move-in transition halfway through.
#include "platform/views/ActionSheet.h"
#include "platform/views/ImageSequenceView.h"
#include "platform/views/LayerTransition.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Window.h"
#include "platform/views/ZoomingPhotoPage.h"
#include "tools/screenshot/Scenes.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

using namespace rwa;

// A pink bar and a grey page, as the screens that use these controls look.
QWidget* page(Window* window, const QString& title)
{
    auto* p = new QWidget(window);
    p->setGeometry(window->rect());
    p->setObjectName(QStringLiteral("controlsPage"));
    p->setAttribute(Qt::WA_StyledBackground, true);
    // The selector by object name keeps the grey on the page itself. A bare background rule would
    // pass down to the bar and to every control placed on the page.
    p->setStyleSheet(QStringLiteral("#controlsPage { background:#fafafa; }"));
    auto* bar = new QLabel(title, p);
    // Bottom alignment with 10 pixels of padding puts the title in the lower part of the 64-pixel
    // bar.
    bar->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    bar->setStyleSheet(QStringLiteral("background:#f7aaa5;color:white;font-size:20px;padding-bottom:10px;"));
    bar->setGeometry(0, 0, window->width(), 64);
    p->show();
    return p;
}

QPixmap swatch(QColor c, const QString& text)
{
    QPixmap pm(375, 375);
    // Filled before the painter opens, as a pixmap must not be filled while it is being painted
    // on.
    pm.fill(c);
    QPainter painter(&pm);
    painter.setPen(Qt::white);
    QFont f;
    f.setPixelSize(40);
    painter.setFont(f);
    painter.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

} // namespace

RWA_SCENE("controls.segmented")
{
    window->makeKeyAndVisible();
    QWidget* p = page(window, QStringLiteral("约会安排"));
    // Continues the pink of the bar from y 64 to 134. It is created before the control, so as a
    // sibling it lies beneath it.
    auto* head = new QWidget(p);
    head->setGeometry(0, 64, window->width(), 70);
    head->setStyleSheet(QStringLiteral("background:#f7aaa5;"));
    auto* control = new SegmentedControl({QStringLiteral("考虑中"), QStringLiteral("待处理"), QStringLiteral("待付款")}, p);
    control->setTintColor(Qt::white);
    control->setSelectedTitleColor(QColor(0xf7, 0xaa, 0xa5));
    // Centred with 15% free on each side: a window 375 wide gives x 56 and width 262.
    control->setGeometry(int(window->width() * 0.15), 82, int(window->width() * 0.7), 30);
    control->setSelectedSegmentIndex(1);
    // One badge sits on the selected segment and one, with two digits, on an unselected segment,
    // so both looks and widths show.
    control->setBadge(1, QStringLiteral("3"));
    control->setBadge(2, QStringLiteral("12"));
    // The page is already visible, and children added to a visible parent stay hidden until they
    // are shown themselves.
    head->show();
    control->show();
    return window;
}

RWA_SCENE("controls.actionSheet")
{
    window->makeKeyAndVisible();
    QWidget* p = page(window, QStringLiteral("会员资料"));
    auto* sheet = new ActionSheet(QStringLiteral("邀请方式"), QStringLiteral("取消"), QStringLiteral("我来邀请"),
                                  {QStringLiteral("专员邀约(2)")}, {});
    sheet->showInView(p);
    // Runs the entrance to its end, so the sheet stands at its final place in the shot.
    shots::clock().advance(ActionSheet::kAnimationMs);
    return window;
}

RWA_SCENE("controls.popupMenu")
{
    window->makeKeyAndVisible();
    QWidget* p = page(window, QStringLiteral("约会推荐"));
    auto* button = new QPushButton(QStringLiteral("⋯"), p);
    button->setStyleSheet(QStringLiteral("background:transparent;color:white;font-size:24px;border:none;"));
    // In a window 375 wide the button covers x 329 to 367, 8 pixels from the right edge, and ends
    // at y 61 inside the bar.
    button->setGeometry(window->width() - 46, 23, 38, 38);
    button->show();
    auto icon = [](QColor c) {
        QPixmap pm(24, 24);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(c);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(2, 2, 20, 20);
        return pm;
    };
    // The menu takes its place from the button, so the button has its geometry and is shown first.
    PopupMenu::showFromWidget(button, 160,
                              {{QStringLiteral("咨询专员"), icon(QColor(87, 187, 217))},
                               {QStringLiteral("改变择偶条件"), icon(QColor(35, 97, 167))},
                               {QStringLiteral("举报"), icon(QColor(142, 6, 10))}},
                              {});
    return window;
}

RWA_SCENE("controls.photoPager")
{
    window->makeKeyAndVisible();
    QWidget* p = page(window, QStringLiteral("1 / 3"));
    auto* pager = new PagedScrollView(p);
    // The 108 pixels are the bar's 64 above and 44 left free below.
    pager->setGeometry(0, 64, window->width(), window->height() - 108);
    // Three pages wide to match the title, though only the first two get a widget, as the shot
    // never reaches the third.
    pager->setContentSize(QSize(window->width() * 3, 0));
    pager->setAutoFillBackground(true);
    QPalette black = pager->palette();
    black.setColor(QPalette::Window, Qt::black);
    pager->setPalette(black);
    pager->show();
    auto* first = new ZoomingPhotoPage(pager->contentView());
    first->setGeometry(0, 0, pager->width(), pager->height());
    first->setImage(swatch(QColor(0xf7, 0xaa, 0xa5), QStringLiteral("1")));
    first->setZoomScale(1.5);
    first->show();
    auto* failed = new ZoomingPhotoPage(pager->contentView());
    // Pages lie side by side at multiples of the pager's width, so the second starts where the
    // first ends.
    failed->setGeometry(pager->width(), 0, pager->width(), pager->height());
    failed->show();
    failed->setImageUrl(QUrl(QStringLiteral("http://127.0.0.1:1/img/missing.png")));
    shots::settle();
    // The failure arrives asynchronously, so the loop runs until the page stops loading. The cap
    // of 200 rounds keeps a load that never ends from hanging the scene.
    for (int i = 0; i < 200 && failed->isLoading(); ++i) shots::settle();
    // At a width of 375 the offset is 225, which leaves the right 150 pixels of the first page and
    // the left 225 of the failed one in view.
    pager->setContentOffset(QPointF(pager->width() * 0.6, 0)); // between the two pages
    return window;
}

RWA_SCENE("controls.imageSequence")
{
    window->makeKeyAndVisible();
    QWidget* p = page(window, QStringLiteral("加载中"));
    auto* view = new ImageSequenceView(p);
    view->setGeometry(87, 200, 200, 200);
    view->setAnimationImages({swatch(Qt::red, QStringLiteral("1")), swatch(Qt::darkGreen, QStringLiteral("2")),
                              swatch(Qt::blue, QStringLiteral("3"))});
    // The 300 ms cover the whole round of three images, 100 ms each, so the advance below lands on
    // the second.
    view->setAnimationDuration(300);
    view->show();
    view->startAnimating();
    shots::clock().advance(100); // the second image
    return window;
}

RWA_SCENE("controls.transition.moveIn")
{
    window->makeKeyAndVisible();
    QWidget* p = page(window, QStringLiteral("约会推荐(1/5)"));
    auto* card = new QLabel(p);
    card->setGeometry(0, 64, window->width(), window->height() - 64);
    card->setAlignment(Qt::AlignCenter);
    card->setPixmap(swatch(QColor(0xf7, 0xaa, 0xa5), QStringLiteral("A")));
    card->show();
    shots::settle();
    // The transition is added while the card still holds A, and B is set after it. The other way
    // round, A would be gone before the transition began and there would be nothing to move over.
    LayerTransition::add(card, LayerTransition::Type::MoveIn, LayerTransition::Subtype::FromRight, 700);
    card->setPixmap(swatch(QColor(35, 97, 167), QStringLiteral("B")));
    shots::clock().advance(350); // halfway
    return window;
}
