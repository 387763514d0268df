// Scenes of the shared pieces: HUDs, the loading overlay, the picker sheets, the QR
// scanner, the empty-state panels, the pop-up card, the icon table and the bar buttons.
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/IconAndColor.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PopupCardPresentation.h"
#include "foundation/ui/RWUIFactory.h"
#include "foundation/ui/ZHPickView.h"
#include "foundation/ui/ZHScanView.h"
#include "platform/kits/CameraDriver.h"
#include "platform/views/NavigationController.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tools/screenshot/Scenes.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

using namespace rwa;

// A screen-like page behind the overlays: a pink bar and a few lines of text.
QWidget* samplePage(Window* window)
{
    // A child of the window, so deleting the window frees the page and its labels too.
    auto* page = new QWidget(window);
    page->setGeometry(window->rect());
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, QColor(0xf4, 0xf4, 0xf4));
    page->setPalette(p);
    auto* bar = new QLabel(QStringLiteral("约会推荐"), page);
    bar->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    bar->setStyleSheet(QStringLiteral("background:#f7aaa5;color:white;font-size:20px;padding-bottom:10px;"));
    bar->setGeometry(0, 0, window->width(), 64);
    // Rows start at y = 74, 135, 196, 257 and 318. Each is 60 high in a step of 61, so one point
    // of the grey page shows between them as a divider.
    for (int i = 0; i < 5; ++i) {
        auto* row = new QLabel(QStringLiteral("第%1行 · 会员资料").arg(i + 1), page);
        row->setStyleSheet(QStringLiteral("background:white;color:#333;font-size:15px;padding-left:15px;"));
        row->setGeometry(0, 74 + i * 61, window->width(), 60);
    }
    page->show();
    return page;
}

// Without a value the default QString is null and the sheet opens through show() with no argument;
// an empty string that is not null would still go to show(value). The window should be key before
// this is called, as in the scenes below.
void showSheet(ZHPickView* sheet, const QString& value = QString())
{
    if (value.isNull()) sheet->show();
    else sheet->show(value);
    shots::settle();
    shots::clock().advance(1000); // the wheels' glides
}

// Both ends are included, and from > to gives an empty list. A width pads with zeros, so
// numbers(1, 12, 2) runs "01" to "12"; the default 0 adds no padding.
QStringList numbers(int from, int to, int width = 0)
{
    QStringList out;
    for (int i = from; i <= to; ++i) out << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}

// Each column goes in as one element that holds its whole list, so the outer length is the number
// of columns and the columns may differ in length.
QVariantList columns(const QList<QStringList>& cols)
{
    QVariantList out;
    for (const QStringList& c : cols) out << QVariant(c);
    return out;
}

// A camera picture: a desk with a card on it, the kind of thing the camera looks at.
QImage plainFrame(const QSize& size)
{
    // QImage leaves its pixels uninitialized here; the gradient below covers the whole frame
    // before anything else is drawn.
    QImage frame(size, QImage::Format_RGB32);
    QPainter p(&frame);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(150, 132, 112));
    g.setColorAt(1, QColor(96, 82, 68));
    p.fillRect(frame.rect(), g);
    p.setBrush(QColor(235, 232, 225));
    p.setPen(Qt::NoPen);
    // For a 720 x 1280 frame the card is 288 x 256 with its corner at (216, 512), the centre of
    // the picture.
    const int w = size.width() * 2 / 5, h = size.height() / 5;
    p.drawRect(QRect((size.width() - w) / 2, (size.height() - h) / 2, w, h));
    return frame;
}

// A simple pop-up card: a title, a line of text and the close cross.
class SampleCard : public PopupCardPresentation {
public:
    // Only creates the pieces and their styles. No geometry is set here, since the overlay's size
    // is needed for it; needsDisplay does the placing.
    SampleCard()
    {
        auto* card = new QWidget(this);
        card->setObjectName(QStringLiteral("card"));
        card->setAttribute(Qt::WA_StyledBackground);
        // The selector matches the object name set above. Without it the white rounded background
        // would also pass down to the labels and buttons inside the card.
        card->setStyleSheet(QStringLiteral("#card { background: white; border-radius: 8px; }"));
        setCard(card);
        m_title = new QLabel(QStringLiteral("温馨提示"), card);
        m_title->setAlignment(Qt::AlignCenter);
        m_title->setStyleSheet(QStringLiteral("color:#333;font-size:18px;"));
        m_text = new QLabel(QStringLiteral("完成手机验证后即可发起约会，我们不会向任何人透露您的号码。"), card);
        m_text->setWordWrap(true);
        m_text->setStyleSheet(QStringLiteral("color:#666;font-size:15px;"));
        m_close = new QPushButton(card);
        m_button = new QPushButton(QStringLiteral("去验证"), card);
        m_button->setStyleSheet(
            QStringLiteral("QPushButton{background:#f7aaa5;color:white;border:none;border-radius:4px;font-size:16px;}"));
    }
    void needsDisplay() override
    {
        PopupCardPresentation::needsDisplay();
        // The card keeps 20 points free on either side and is centred in height. Its children are
        // placed in the card's own coordinates: in a 320-wide overlay w is 280, the text is 240
        // wide and the close button starts at x = 240.
        const int w = width() - 40;
        card()->setGeometry(20, (height() - 220) / 2, w, 220);
        m_title->setGeometry(0, 20, w, 30);
        m_text->setGeometry(20, 60, w - 40, 70);
        m_close->setGeometry(w - 40, 5, 35, 35);
        m_button->setGeometry(20, 150, w - 40, 44);
        setCloseGlyph(m_close);
    }

private:
    QLabel* m_title;
    QLabel* m_text;
    QPushButton* m_close;
    QPushButton* m_button;
};

// A plain root screen for the bar-buttons scene.
class PlainScreen : public ViewController {
public:
    explicit PlainScreen(const QString& title) { setTitle(title); }
};

} // namespace

// --- HUDs and the loading overlay ---

RWA_SCENE("hud.success")
{
    samplePage(window);
    // HUDHelper is handed no window, so the scene's window is made key before the HUD is asked
    // for.
    window->makeKeyAndVisible();
    HUDHelper::showSuccess(QStringLiteral("保存成功"));
    shots::settle();
    // Moves past the fade by the HUD's own constant, so a changed duration needs no change here.
    shots::clock().advance(HUDView::kFadeMs);
    return window;
}

RWA_SCENE("hud.error")
{
    samplePage(window);
    window->makeKeyAndVisible();
    HUDHelper::showError(QStringLiteral("网络异常"));
    shots::settle();
    shots::clock().advance(HUDView::kFadeMs);
    return window;
}

RWA_SCENE("hud.message")
{
    samplePage(window);
    window->makeKeyAndVisible();
    HUDHelper::showMessage(QStringLiteral("正在上传..."));
    shots::settle();
    shots::clock().advance(HUDView::kFadeMs);
    return window;
}

RWA_SCENE("api.loading-overlay")
{
    QWidget* page = samplePage(window);
    window->makeKeyAndVisible();
    // The overlay is given the page as its host, unlike the HUDs, which get no view.
    LoadingOverlay::showOn(page);
    shots::settle();
    // Three frame lengths in, a fixed point of the animation on the virtual clock.
    shots::clock().advance(LoadingOverlay::kFrameMs * 3);
    return window;
}

// --- picker sheets ---

RWA_SCENE("picker.list")
{
    samplePage(window);
    window->makeKeyAndVisible();
    // The options are a flat list of strings, where the range and date scenes pass a list of
    // columns. The value shown is the text of the third option.
    auto* sheet = (new ZHPickView())
                      ->initPickviewWithArray({QStringLiteral("高中"), QStringLiteral("大专"), QStringLiteral("本科"),
                                               QStringLiteral("硕士"), QStringLiteral("博士")},
                                              false);
    showSheet(sheet, QStringLiteral("本科"));
    return window;
}

RWA_SCENE("picker.city")
{
    samplePage(window);
    window->makeKeyAndVisible();
    auto* sheet = (new ZHPickView())->initPickviewWithPlistName(QStringLiteral("city"), false);
    // Each multi-column sheet has its own mode flag, set before it is shown, and its own form of
    // value: parts joined by a space here, by " - " for the range and by "-" for the date.
    sheet->setIsDou(true);
    showSheet(sheet, QStringLiteral("北京 朝阳"));
    return window;
}

RWA_SCENE("picker.range")
{
    samplePage(window);
    window->makeKeyAndVisible();
    // The blank at the head of the second column stands opposite the first column's extra entry,
    // so both have 54 rows and equal numbers share an index: 25 is at row 8 and 30 at row 13,
    // counted from 0.
    auto* sheet = (new ZHPickView())
                      ->initPickviewWithArray(columns({QStringList{QStringLiteral("不限")} + numbers(18, 70),
                                                       QStringList{QString()} + numbers(18, 70)}),
                                              false);
    sheet->setIsTure(true);
    showSheet(sheet, QStringLiteral("25 - 30"));
    return window;
}

RWA_SCENE("picker.date-columns")
{
    samplePage(window);
    window->makeKeyAndVisible();
    // Months and days are padded to two digits so that the parts of "1990-06-15" match entries
    // exactly. Counted from 0, they are rows 31, 5 and 14; 1990 is at 31 because "1900" comes
    // before 1960.
    auto* sheet = (new ZHPickView())
                      ->initPickviewWithArray(columns({QStringList{QStringLiteral("1900")} + numbers(1960, 2004),
                                                       numbers(1, 12, 2), numbers(1, 31, 2)}),
                                              false);
    sheet->setIsTime(true);
    showSheet(sheet, QStringLiteral("1990-06-15"));
    return window;
}

// --- the QR scanner ---

RWA_SCENE("scanner")
{
    window->makeKeyAndVisible();
    // Static, because the scan view lives on after this function returns, until the tool has
    // grabbed the window and deleted it.
    static CameraDriver cameras;
    // Must come before scanning starts, so that the scan view finds this driver and opens its
    // camera.
    Camera::install(&cameras);
    auto* scan = ZHScanView::scanViewWithFrame(window->rect(), window);
    scan->setPromptMessage(QStringLiteral("请把二维码置于扫描框内"));
    scan->show();
    scan->startScaning();
    // Works only after startScaning; if no camera was opened, the pointer is null and no frame is
    // fed.
    if (FrameFeedCamera* camera = cameras.lastCamera()) camera->feed(plainFrame(QSize(720, 1280)));
    shots::settle();
    shots::clock().advance(ZHScanView::kTickMs * 40);
    // The driver is installed globally, so it is taken out again once the frame has been fed and
    // the clock advanced.
    Camera::install(nullptr);
    return window;
}

RWA_SCENE("scanner.unavailable")
{
    window->makeKeyAndVisible();
    // Makes the lack of a camera explicit instead of relying on nothing having been installed. The
    // remaining steps and the 40 ticks match the scene above, without a frame.
    Camera::install(nullptr);
    auto* scan = ZHScanView::scanViewWithFrame(window->rect(), window);
    scan->setPromptMessage(QStringLiteral("请把二维码置于扫描框内"));
    scan->show();
    scan->startScaning();
    shots::settle();
    shots::clock().advance(ZHScanView::kTickMs * 40);
    return window;
}

// --- empty-state panels ---

namespace {
// A list screen's body: the area under a 64-point bar, like a table.
QWidget* tableUnderBar(Window* window)
{
    QWidget* page = samplePage(window);
    // Hides the rows, which start at y = 74, and keeps the bar, which is at y = 0. The cast gives
    // null for children that are not labels.
    for (QObject* c : page->children())
        if (auto* w = qobject_cast<QLabel*>(c); w && w->y() > 64) w->hide();
    auto* table = new QWidget(page);
    table->setObjectName(QStringLiteral("table"));
    // Starts right under the bar and ends 49 points above the window's foot: in a window 568 high
    // the table is 455 high.
    table->setGeometry(0, 64, window->width(), window->height() - 64 - 49);
    table->show();
    return table;
}
} // namespace

RWA_SCENE("empty.A")
{
    QWidget* table = tableUnderBar(window);
    // The panel requires an action for its button; nothing taps it in a still picture, so it is
    // empty.
    EmptyStatePanel::createInvitation(table, [] {})->show();
    return window;
}

RWA_SCENE("empty.B")
{
    // Has to be set before the greeting panel is made. It is removed again once the panel is
    // shown, so code that reads the name later no longer finds it.
    UserDefaults::standard().setObject(QStringLiteral("displayName"), QStringLiteral("小美"));
    QWidget* table = tableUnderBar(window);
    EmptyStatePanel::createGreeting(table, EmptyStatePanel::hintVisitors())->show();
    UserDefaults::standard().removeObjectForKey(QStringLiteral("displayName"));
    return window;
}

RWA_SCENE("empty.C")
{
    // Unlike A and B, this panel is given the whole page, bar and rows included, and not the table
    // area under the bar.
    QWidget* page = samplePage(window);
    EmptyStatePanel::createProposalsSeen(page)->show();
    return window;
}

RWA_SCENE("empty.D")
{
    QWidget* page = samplePage(window);
    EmptyStatePanel::createPicture(page)->show();
    return window;
}

RWA_SCENE("empty.E")
{
    QWidget* page = samplePage(window);
    EmptyStatePanel::createGuestEnd(page, [] {})->show();
    return window;
}

// --- the pop-up card ---

RWA_SCENE("popup.card")
{
    samplePage(window);
    window->makeKeyAndVisible();
    (new SampleCard())->show();
    shots::settle();
    // Goes 50 ms beyond the scale animation, so the card is caught after its last step and not on
    // it.
    shots::clock().advance(PopupCardPresentation::kScaleDurationMs + 50);
    return window;
}

// --- the icon table ---

RWA_SCENE("icons")
{
    auto* grid = new QWidget(window);
    grid->setGeometry(window->rect());
    grid->setAutoFillBackground(true);
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Window, Qt::white);
    grid->setPalette(pal);
    int count = 0;
    const IconAndColor::Entry* table = IconAndColor::table(&count);
    const int cols = 4;
    const int cellW = window->width() / cols;
    // The row count is rounded up so that a partly filled last row has its place: 10 entries in 4
    // columns give (10 + 3) / 4 = 3 rows.
    const int cellH = window->height() / ((count + cols - 1) / cols);
    for (int i = 0; i < count; ++i) {
        IconAndColor& ic = IconAndColor::sharedManager().getIconAndColor(QString::fromUtf8(table[i].name));
        // Fills row by row: entry 5 lands in column 1 of row 1, both counted from 0.
        const QRect cell((i % cols) * cellW, (i / cols) * cellH, cellW, cellH);
        auto* glyph = new QLabel(ic.iconText(), grid);
        glyph->setFont(iconFont(26));
        glyph->setAlignment(Qt::AlignCenter);
        QPalette gp = glyph->palette();
        gp.setColor(QPalette::WindowText, ic.iconColor());
        glyph->setPalette(gp);
        glyph->setGeometry(cell.x(), cell.y() + 4, cellW, cellH - 22);
        auto* name = new QLabel(QString::fromUtf8(table[i].name), grid);
        name->setAlignment(Qt::AlignCenter);
        name->setStyleSheet(QStringLiteral("color:#555;font-size:9px;"));
        name->setGeometry(cell.x(), cell.bottom() - 18, cellW, 14);
    }
    // Shown last, so the labels become visible along with it; children added to a widget already
    // on screen would each need their own show().
    grid->show();
    return window;
}

// --- bar buttons ---

RWA_SCENE("bar-buttons")
{
    auto* root = new PlainScreen(QStringLiteral("编辑资料"));
    auto* nav = ATNavigationController::createAppNavigationController(root);
    root->setTitle(QStringLiteral("编辑资料")); // the stack gives its root the empty title
    NavigationItem& item = NavigationController::itemFor(root);
    item.leftItem = RWUIFactory::createBackBarButtonItemWithTarget(root, [] {});
    item.rightItem = RWUIFactory::createModifyBarButtonItemWithTarget(root, [] {});
    window->setRootViewController(nav);
    // The buttons were written straight into the navigation item, so the bar is brought up to date
    // here, once the stack is in the window.
    nav->updateBar();
    // The round back button of the screens with a clear bar, here on a pink disc so it shows on white.
    auto* round = RWUIFactory::createBackBarButtonItemWithTarget2(root, [] {});
    // Placed in the root's view and not in the bar. Qt hides a widget when its parent changes,
    // hence the show() below.
    round->setParent(root->view());
    round->move(20, 120);
    // Appended, so the factory's own style stays; of two equally specific rules the later one
    // decides the background.
    round->setStyleSheet(round->styleSheet() + QStringLiteral("QPushButton{background:#f7aaa5;}"));
    round->show();
    return window;
}
