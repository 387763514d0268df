/*
 * Shows one web page under the navigation bar, with a HUD during loads and a button to share it.
 * What the opener sets is read when the view loads, so it must be in place by then; a title from
 * the fixed table then replaces the query and the category. Loading and sharing build the address
 * in the same way, so what is shared is the page first opened, not a link followed inside it. The
 * invitation block is separate from this path: it has to be added before its code is asked for.
 */
#include "features/activities/ASViewController.h"

#include "features/activities/FreeDatingCell.h"
#include "foundation/ui/ShareSheet.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/HUDView.h"
#include "platform/kits/UsageStats.h"
#include "foundation/ui/IconFont.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "foundation/api/ServiceOrigins.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"

#include <QPushButton>
#include <QUrl>

namespace rwa {

ASViewController::ASViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
}

ASViewController::~ASViewController() = default;

namespace {

// The fixed pages, chosen by title: their query and category.
struct FixedPage {
    const char* title;
    const char* query;
    const char* category;
};
// None of these categories is 9, so each fixed page gets a share item.
const FixedPage kFixedPages[] = {
    {"我们的故事", "RWAInformation=6", "6"},
    {"团队介绍", "RWAInformation=3", "3"},
    {"关于——珂维约会", "RWAInformation=1", "1"},
    {"使用流程", "RWAInformation=10", "10"},
};

} // namespace

void ASViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(title1);
    // A timed page view under the page's title, on view to off view.
    setPageViewName(title());
    // Must run before the address is loaded and the category is tested, since it changes both.
    // With `urlStr` ending in "about?", the title "我们的故事" gives "about?RWAInformation=6". A title
    // not in the table keeps the opener's values.
    for (const FixedPage& page : kFixedPages) {
        if (title1 != QString::fromUtf8(page.title)) continue;
        urlziduanStr = QString::fromUtf8(page.query);
        m_shareText = QString::fromUtf8(page.category);
        break;
    }
    hiderightItem();
    const QSize screen = Application::mainScreenSize();
    m_webView = new WebView(view());
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setServiceOrigins(serviceOrigins());
    // The page starts under the navigation bar.
    setFrame(m_webView, QRectF(0, NavigationBar::kHeight, screen.width(), screen.height() - NavigationBar::kHeight));
    m_webView->show();
    // Every load, the page's own and the links followed inside it, shows the HUD
    // until it ends either way.
    QPointer<QWidget> host(view());
    connect(m_webView, &WebView::loadStarted, this, [host] {
        if (!host) return;
        auto* hud = new HUDView(host);
        hud->setObjectName(QStringLiteral("pageLoadHUD"));
        hud->setMode(HUDView::Mode::Indeterminate);
        hud->showAnimated(false);
    });
    auto hideAll = [host] {
        if (!host) return;
        // Hides every HUD on the page, not just the newest, since a load started before the last
        // one ended adds a second.
        for (HUDView* hud : HUDView::allIn(host)) hud->hideAnimated(false);
    };
    connect(m_webView, &WebView::loadFinished, this, hideAll);
    connect(m_webView, &WebView::loadFailed, this, hideAll);
    // Comes after the connections above, so that the signals of the first load reach them.
    m_webView->loadUrl(QUrl(pageAddress()));
    // 9 is the category that the article list gives to "服务协议".
    if (readInteger(m_shareText) != 9) {
        // The button's side and its glyph size follow the screen: a width of 375 gives 25.
        const int side = screen.width() / 15;
        auto* share = new QPushButton(glyphText(0xE6D0));
        share->setObjectName(QStringLiteral("shareItem"));
        share->setFont(iconFont(side));
        share->setFixedSize(side, side);
        share->setFlat(true);
        connect(share, &QPushButton::clicked, this, &ASViewController::onClick);
        share->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
        m_share = share;
        NavigationController::itemFor(this).rightItems = {share};
        updateNavigationBar();
    }
}

void ASViewController::onClick()
{
    logFunctionEvent(QStringLiteral("Onclick 分享按钮"));
    const QString address = pageAddress();
    // ShareImg is a path below the picture domain. When it is empty the address stays empty too,
    // so that the bare domain is not passed on as a picture.
    const QString picture = ShareImg.isEmpty() ? QString() : AppState::shared()->imgdomain + ShareImg;
    appShareSheet(this, title(), address, address, sharePictureOr(picture));
}

FreeDatingCell* ASViewController::addInvitationBlock()
{
    auto* cell = new FreeDatingCell(view());
    cell->asview = this;
    freeview = cell;
    cell->move(0, int(Application::mainScreenSize().height() - FreeDatingCell::kHeight));
    cell->show();
    // Puts the block above the web view, which covers the same area.
    cell->raise();
    return cell;
}

// The reply is dropped unless a block is on the page when it arrives, so addInvitationBlock()
// comes first.
void ASViewController::loadFreeDating()
{
    QPointer<ASViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/CreateInviteCode"), {}, 1,
        [self](const QVariant& reply) {
            if (!self || !self->freeview || !isDictionary(reply)) return;
            const QVariant info = reply.toMap().value(QStringLiteral("info"));
            // The code may come as text or as a number; with anything else the title stays as it
            // is.
            if (isText(info) || isNumber(info)) self->freeview->title()->setText(info.toString());
        },
        CKHttpCommunicate::clientMessageOnly());
}

void ASViewController::goBackAction()
{
    AppState* app = AppState::shared();
    if (app->xieyiBool) {
        // The flag is shared by the whole app, so it is cleared before leaving; otherwise the next
        // page's back item would dismiss instead of pop.
        app->xieyiBool = false;
        // Inside a navigation controller it is that controller which was presented, so it is the
        // one to dismiss; a page without one dismisses itself.
        ViewController* presented = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
        presented->dismissViewControllerAnimated(false);
    } else if (NavigationController* nav = navigationController()) {
        nav->popViewControllerAnimated(false);
    }
}

} // namespace rwa
