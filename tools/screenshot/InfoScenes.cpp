// Scenes of the information area and the share sheet: the share sheet over the "我的"
// tab, a fixed information page, the success stories with their picture strip, an
// empty strip, the about list and its toast for a store address that is no web
// address. They run against a service double with the sample data, the sample member
// signed in; the network works in real time, so each scene waits for what it shows.
#include "app/AppDelegate.h"
#include "features/activities/ASTableController.h"
#include "features/activities/AboutViewController.h"
#include "features/activities/AskAnswerViewController.h"
#include "features/activities/PVScrollCell.h"
#include "features/activities/ASViewController.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/RWImageView.h"
#include "platform/views/PagedScrollView.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/SocialKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

using namespace rwa;

dbl::ServiceDouble& infoService()
{
    // The static pointer is set on the first call only, so the scenes of this file that run in one
    // process share one service and one set of registered answers.
    static dbl::ServiceDouble* service = shots::startSampleService();
    return *service;
}

void signedIn()
{
    // Signing in comes first in each helper and scene, before a screen is built, because the
    // screens send their requests as the sample member to this service.
    shots::signInAgainst(infoService(), dbl::sampleAccount().memberId, dbl::sampleAccount().token);
}

void waitUntil(const std::function<bool()>& done, int ms = 15000)
{
    // The true makes the wait go on until no request is in flight, even when done() already holds.
    // A condition that is simply true therefore means "let the running requests end", with ms as
    // the upper limit.
    shots::waitInRealTime(done, true, 40, ms);
}

using shots::stackIn;

// Shows a list above an empty root screen and returns it once it has loaded. The title is all that
// the calling scenes vary, and it alone separates the list with a picture strip from the one
// without, so it is set before the push.
ASTableController* articleList(Window* window, const QString& title)
{
    signedIn();
    auto* list = new ASTableController();
    list->setTitle(title);
    NavigationController* nav = stackIn(window, new ViewController());
    nav->pushViewController(list, false);
    shots::settle();
    waitUntil([list] { return list->isLoaded(); });
    return list;
}

AboutViewController* aboutList(Window* window)
{
    signedIn();
    auto* about = new AboutViewController();
    stackIn(window, about);
    // Callers may select a row straight after this returns, so it holds until the share settings
    // have been answered.
    waitUntil([about] { return about->shareSettingsAnswered(); });
    return about;
}

} // namespace

RWA_SCENE("info.share-sheet")
{
    signedIn();
    auto* mine = new MineViewController();
    stackIn(window, mine);
    waitUntil([mine] { return mine->ownDataLoaded(); });
    mine->ShareDate();
    // The condition holds at once; the call only gives requests started by the sheet up to 500 ms
    // to end.
    waitUntil([] { return true; }, 500);
    return window;
}

RWA_SCENE("info.page")
{
    signedIn();
    auto* page = new ASViewController();
    page->title1 = QStringLiteral("使用流程");
    page->urlStr = ServiceConfig::primaryBase() + QStringLiteral("/rwainfo/about?");
    stackIn(window, page);
    bool ended = false;
    // Success and failure both end the wait, so a page that cannot load is drawn as it stands
    // instead of using up the full 15 seconds.
    QObject::connect(page->webView(), &WebView::loadFinished, page, [&ended] { ended = true; });
    QObject::connect(page->webView(), &WebView::loadFailed, page, [&ended] { ended = true; });
    waitUntil([&ended] { return ended; });
    return window;
}

RWA_SCENE("info.page.loading")
{
    signedIn();
    auto* page = new ASViewController();
    page->title1 = QStringLiteral("团队介绍");
    page->urlStr = ServiceConfig::primaryBase() + QStringLiteral("/rwainfo/about?");
    stackIn(window, page);
    bool started = false;
    QObject::connect(page->webView(), &WebView::loadStarted, page, [&started] { started = true; });
    // This scene polls by itself because waitUntil also waits for requests to end, which could
    // carry the page past its loading state. The loop stops at loadStarted, or after 5 seconds
    // without it.
    QDeadlineTimer deadline(5000);
    while (!started && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        shots::settle();
    }
    shots::clock().advance(400);
    shots::settle();
    return window;
}

RWA_SCENE("info.list.stories")
{
    articleList(window, QStringLiteral("成功故事"));
    return window;
}

RWA_SCENE("info.list.stories.third")
{
    ASTableController* list = articleList(window, QStringLiteral("成功故事"));
    // Pages count from zero, so the third picture starts two widths in: with a width of 320 the
    // offset is 640. A list without a strip gives null and is left as it is.
    if (PVScrollCell* strip = list->strip()) strip->scrollview->setContentOffset(QPointF(2 * strip->width, 0));
    waitUntil([] { return true; }, 500);
    return window;
}

RWA_SCENE("info.list.no-strip")
{
    articleList(window, QStringLiteral("媒体报道"));
    return window;
}

RWA_SCENE("info.faq.open")
{
    signedIn();
    auto* faq = new AskAnswerViewController();
    faq->setTitle(QStringLiteral("问与答"));
    NavigationController* nav = stackIn(window, new ViewController());
    nav->pushViewController(faq, false);
    shots::settle();
    waitUntil([faq] { return faq->isLoaded(); });
    // Row 1 is the second row, so it exists only from two rows upwards; with fewer, the list is
    // drawn with nothing opened.
    if (faq->tableview() && faq->tableview()->numberOfRows(0) > 1) faq->didSelectRow(*faq->tableview(), IndexPath{0, 1});
    waitUntil([] { return true; }, 300);
    return window;
}

RWA_SCENE("info.about")
{
    aboutList(window);
    return window;
}

RWA_SCENE("info.about.bad-download")
{
    // The answer has to be registered before aboutList, which returns only after the settings have
    // been fetched. Only the scheme of DownloadUrl matters here: it is a file address, not a web
    // one.
    infoService().on("GET", "/v5/AppSetting/ShareCorvani",
                     dbl::Reply::json(R"({"AppVersion":"2.1","AppIcon":"","DownloadUrl":"file:///etc/passwd"})"));
    AboutViewController* about = aboutList(window);
    about->didSelectRow(*about->tableview(), IndexPath{0, 9});
    shots::clock().advance(300);
    shots::settle();
    return window;
}
