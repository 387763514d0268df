/*
 * Shows a web page below the navigation bar and adds a share button to the bar unless the share
 * value rules it out. viewDidLoad builds the view and starts loading the page at once. Leaving
 * goes one of two ways, chosen by a flag in the shared AppState: a dismissal when it is set, a pop
 * from the navigation stack otherwise.
 */
#include "features/profile/ASViewController.h"

#include "foundation/models/AppState.h"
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

ASViewController::ASViewController(QObject* parent) : OneBaseViewController(parent) {}

ASViewController::~ASViewController()
{
    // The button is created without a parent and has to be deleted here while it has none; once it
    // has one, Qt deletes it with that parent.
    if (m_share && !m_share->parent()) delete m_share.data();
}

void ASViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    setTitle(title1);
    const QSize screen = Application::mainScreenSize();
    m_webView = new WebView(view());
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setServiceOrigins(serviceOrigins());
    // The page starts under the navigation bar.
    setFrame(m_webView, QRectF(0, NavigationBar::kHeight, screen.width(), screen.height() - NavigationBar::kHeight));
    m_webView->show();
    m_webView->loadUrl(QUrl(pageAddress()));
    // A share text that reads as 9 means no button.
    if (readInteger(m_shareText) != 9) {
        auto* share = new QPushButton(glyphText(0xE61F));
        share->setObjectName(QStringLiteral("shareItem"));
        share->setFont(iconFont(20));
        share->setFlat(true);
        share->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
        m_share = share;
        NavigationController::itemFor(this).rightItems = {share};
        // The bar is refreshed only while this screen is on top, after its items are set.
        if (NavigationController* nav = navigationController())
            if (nav->topViewController() == this) nav->updateBar();
    }
}

void ASViewController::goBackAction()
{
    AppState* app = AppState::shared();
    if (app->xieyiBool) {
        // Cleared on use, so the flag affects one departure only.
        app->xieyiBool = false;
        ViewController* presented = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
        presented->dismissViewControllerAnimated(false);
    } else if (NavigationController* nav = navigationController()) {
        nav->popViewControllerAnimated(false);
    }
}

} // namespace rwa
