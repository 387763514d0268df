// The web view on the real web engine, offscreen: pages served by the service double
// on loopback, a dead address, HTML texts with JavaScript off and on, base addresses,
// history, the rendered picture, and "tel:" addresses going to the external URL kit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/core/ServiceReadiness.h"
#include "platform/kits/ExternalUrlKitDriver.h"
#include "platform/views/WebEngineBackend.h"
#include "platform/core/Scheduler.h"
#include "platform/views/WebView.h"
#include "servicedouble/ServiceDouble.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

namespace rwa {
// The navigation rules as the engine asks them, for the table below.
struct WebViewProbe {
    // A navigation right after a press of the member's on the view (`pressed`), or with
    // none since the last one a link used.
    static bool navigate(WebView& view, const QUrl& ownUrl, const QUrl& url, NavigationKind kind, bool isMainFrame,
                         bool pressed = true)
    {
        view.m_ownUrl = ownUrl;
        if (pressed) {
            view.memberPressed();
            view.memberFollowed(url); // the page reports the press activating that link
        }
        return view.acceptNavigation(url, int(kind), isMainFrame);
    }
    // The page reports the member activating the link at `url`.
    static void followed(WebView& view, const QUrl& url) { view.memberFollowed(url); }
    // The member's last press on the view was `ms` ago; none when `ms` is negative.
    static void pressedAgo(WebView& view, qint64 ms)
    {
        view.memberPressed();
        view.m_gesture = ms >= 0;
        view.m_gestureAtMs = Scheduler::shared().nowMs() - ms;
    }
};
} // namespace rwa

using namespace rwa;
using rwa::test::waitFor;

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QUrl& u, std::ostream* os)
{
    *os << u.toString().toStdString();
}

namespace {

constexpr int kLoadTimeoutMs = 30000;

// Counts the events of one type that reach a widget, without taking them.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type, int* count) : m_type(type), m_count(count)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type) ++*m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int* m_count;
};

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body
           + "</body></html>";
}

// Pixels of the page picture within a small distance of `colour`.
int pixelsNear(const QImage& picture, QColor colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (std::abs(qRed(p) - colour.red()) <= 6 && std::abs(qGreen(p) - colour.green()) <= 6
                && std::abs(qBlue(p) - colour.blue()) <= 6)
                ++count;
        }
    }
    return count;
}

int nonWhitePixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffff) != 0xffffff) ++count;
    }
    return count;
}

// First in the file, so that no web view was made before it in this process.
TEST(WebEngineStartUp, EngineStartsWithTheFirstWebView)
{
    EXPECT_FALSE(WebView::isEngineStarted());
    {
        WebView view;
    }
    EXPECT_TRUE(WebView::isEngineStarted());
}

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(service.start(), 0);
        ExternalUrlKit::install(&urls);
        view = std::make_unique<WebView>();
        view->resize(375, 667);
        view->show();
        connectSpies();
    }
    void TearDown() override
    {
        view.reset();
        ExternalUrlKit::install(nullptr);
        service.stop();
    }

    void connectSpies()
    {
        QObject::connect(view.get(), &WebView::loadStarted, [this] { events << QStringLiteral("start"); });
        QObject::connect(view.get(), &WebView::loadFinished, [this] { events << QStringLiteral("finish"); });
        QObject::connect(view.get(), &WebView::loadFailed, [this](const QString& error) {
            events << QStringLiteral("fail");
            errors << error;
        });
    }

    // Waits until the current load ended either way.
    bool waitForLoadEnd(int ends = 1)
    {
        return waitFor([&] { return events.count(QStringLiteral("finish")) + events.count(QStringLiteral("fail")) >= ends; },
                       kLoadTimeoutMs);
    }

    QUrl served(const std::string& target) const { return QUrl(qs(service.root() + target)); }

    dbl::ServiceDouble service;
    ExternalUrlKitDriver urls;
    std::unique_ptr<WebView> view;
    QStringList events;
    QStringList errors;
};

TEST_F(WebViewTest, PageFromTheServiceReportsStartThenFinishAndItsTitle)
{
    service.serveFile("/v5/rwainfo/about", "text/html; charset=utf-8",
                      page("我们的故事", "<h1>珂维</h1><p>真真实实的相亲约会平台</p>"));
    ASSERT_FALSE(view->canGoBack());
    view->loadUrl(served("/v5/rwainfo/about?RWAInformation=6"));
    ASSERT_TRUE(waitForLoadEnd());

    EXPECT_EQ(events, (QStringList{QStringLiteral("start"), QStringLiteral("finish")}));
    EXPECT_EQ(view->title(), QStringLiteral("我们的故事"));
    EXPECT_FALSE(view->isLoading());
    const auto requests = service.requestsTo("/v5/rwainfo/about");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().param("RWAInformation"), "6");
    EXPECT_TRUE(urls.opened().isEmpty());
}

TEST_F(WebViewTest, DeadAddressReportsFailureWithTheError)
{
    const int deadPort = dbl::ServiceDouble::unusedPort();
    view->loadUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/v5/rwainfo/about").arg(deadPort)));
    ASSERT_TRUE(waitForLoadEnd());

    EXPECT_EQ(events, (QStringList{QStringLiteral("start"), QStringLiteral("fail")}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.front().isEmpty());
    EXPECT_EQ(view->lastError(), errors.front());
    EXPECT_NE(view->lastErrorCode(), 0);
    EXPECT_FALSE(view->isLoading());
}

TEST_F(WebViewTest, HistoryGoesBackToTheEarlierPage)
{
    service.serveFile("/one", "text/html", page("one", "<p>first</p>"));
    service.serveFile("/two", "text/html", page("two", "<p>second</p>"));
    view->loadUrl(served("/one"));
    ASSERT_TRUE(waitForLoadEnd(1));
    EXPECT_FALSE(view->canGoBack());
    view->loadUrl(served("/two"));
    ASSERT_TRUE(waitForLoadEnd(2));
    EXPECT_EQ(view->title(), QStringLiteral("two"));
    ASSERT_TRUE(view->canGoBack());

    view->goBack();
    ASSERT_TRUE(waitFor([&] { return view->title() == QStringLiteral("one") && !view->isLoading(); }, kLoadTimeoutMs));
    EXPECT_EQ(view->url().path(), QStringLiteral("/one"));
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());
}

// An HTML text whose script would retitle the page: it runs only with JavaScript on.
// A page raises no dialog of the desktop over the app: its script's alert, question and
// prompt open nothing (the question reads as declined, the prompt as cancelled), and a
// right click shows no engine menu (back, reload, save page...).
TEST_F(WebViewTest, APageOpensNoDialogOrMenuOfTheDesktop)
{
    // Whatever the page opens is counted and closed, so a dialog's own loop ends too.
    QStringList opened;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !(qobject_cast<QDialog*>(w) || qobject_cast<QMenu*>(w))) continue;
            opened << QString::fromLatin1(w->metaObject()->className());
            w->close();
        }
    });
    closer.start();
    view->setJavaScriptEnabled(true);
    view->loadHtml(QStringLiteral("<html><head><title>before</title></head><body style=\"margin:0;background:#57bbd9\">"
                                  "<a href=\"https://example.org/\" style=\"display:block;height:400px\">link</a><script>"
                                  "alert('x'); var c = confirm('y'); var p = prompt('z', 'w');"
                                  "document.title = 'confirm ' + c + ' prompt ' + p;</script></body></html>"));
    ASSERT_TRUE(waitForLoadEnd());
    ASSERT_TRUE(waitFor([&] { return view->title().startsWith(QStringLiteral("confirm")); }, kLoadTimeoutMs));
    EXPECT_EQ(view->title(), QStringLiteral("confirm false prompt null"));
    ASSERT_TRUE(waitFor([&] { return pixelsNear(view->grabPage(), QColor(0x57, 0xbb, 0xd9)) > 300 * 200; }, kLoadTimeoutMs));

    // A right click on the page, on the window: the press brings the context menu event
    // to the page's widget under the pointer, as the window system's press does.
    QWidget* target = view->childAt(QPoint(100, 100));
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(rwa::test::widgetUnder(view.get(), QPoint(100, 100)), target);
    int menuEvents = 0;
    EventCounter counter(target, QEvent::ContextMenu, &menuEvents);
    QWindow* handle = rwa::test::windowOf(view.get());
    const QPoint at = rwa::test::pointInWindow(view.get(), QPoint(100, 100));
    QTest::mousePress(handle, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(handle, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(menuEvents, 1) << "the right click asked the page for its menu";
    rwa::test::processEvents(50);
    waitFor([&] { return !opened.isEmpty(); }, 1500);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    EXPECT_TRUE(urls.opened().isEmpty());
}

TEST_F(WebViewTest, ScriptsOfAnHtmlTextRunOnlyWithJavaScriptOn)
{
    const struct {
        bool javaScript;
        QString title;
    } cases[] = {{false, QStringLiteral("as written")}, {true, QStringLiteral("set by script")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.javaScript ? "JavaScript on" : "JavaScript off");
        auto fresh = std::make_unique<WebView>();
        fresh->resize(375, 667);
        fresh->show();
        fresh->setJavaScriptEnabled(c.javaScript);
        EXPECT_EQ(fresh->javaScriptEnabled(), c.javaScript);
        bool ended = false;
        QObject::connect(fresh.get(), &WebView::loadFinished, [&] { ended = true; });
        QObject::connect(fresh.get(), &WebView::loadFailed, [&] { ended = true; });
        fresh->loadHtml(QStringLiteral("<html><head><title>as written</title></head><body>"
                                       "<script>document.title = 'set by script';</script></body></html>"));
        ASSERT_TRUE(waitFor([&] { return ended; }, kLoadTimeoutMs));
        rwa::test::processEvents(20);
        EXPECT_EQ(fresh->title(), c.title);
    }
}

TEST_F(WebViewTest, HtmlTextResolvesItsPicturesAgainstTheBaseAddress)
{
    service.serveFile("/base/pic.png", "image/png", std::string());
    view->loadHtml(QStringLiteral("<html><body><img src=\"pic.png\" width=10 height=10></body></html>"), served("/base/"));
    ASSERT_TRUE(waitForLoadEnd());
    EXPECT_EQ(events.last(), QStringLiteral("finish"));
    EXPECT_TRUE(service.waitForRequests(1, kLoadTimeoutMs));
    EXPECT_EQ(service.requestsTo("/base/pic.png").size(), 1u);

    // Without a base address the same text asks the service for no picture.
    service.clearRequests();
    view->loadHtml(QStringLiteral("<html><body><img src=\"pic.png\" width=10 height=10></body></html>"));
    ASSERT_TRUE(waitForLoadEnd(2));
    EXPECT_EQ(events.last(), QStringLiteral("finish"));
    rwa::test::processEvents(20);
    for (const auto& request : service.requests()) EXPECT_EQ(request.path.find("pic.png"), std::string::npos) << request.path;
}

TEST_F(WebViewTest, LocalContentReadsNoFileAndIsNotLoadedFromOne)
{
    // A picture beside a page of local content: it cannot be read.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("pic.png"))));
    QFile text(dir.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("secret");
    text.close();
    const QUrl base = QUrl::fromLocalFile(dir.path() + QLatin1Char('/'));
    const QString html = QStringLiteral("<html><head><title>start</title></head><body><img src=\"%1\" "
                                        "onload=\"document.title='picture read'\" "
                                        "onerror=\"document.title='picture refused'\"></body></html>")
                             .arg(base.resolved(QUrl(QStringLiteral("pic.png"))).toString());
    const struct {
        const char* what;
        QUrl base;
    } cases[] = {{"an HTML text", QUrl()}, {"an HTML text with a file base", base}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        view->loadHtml(html, c.base);
        ASSERT_TRUE(waitForLoadEnd());
        ASSERT_TRUE(waitFor([&] { return view->title().startsWith(QStringLiteral("picture")); }, kLoadTimeoutMs))
            << view->title().toStdString();
        EXPECT_EQ(view->title(), QStringLiteral("picture refused"));
    }
    // A file address is not loaded at all.
    events.clear();
    view->loadUrl(base.resolved(QUrl(QStringLiteral("secret.txt"))));
    ASSERT_TRUE(waitForLoadEnd());
    EXPECT_EQ(events, QStringList{QStringLiteral("fail")});
    EXPECT_FALSE(view->title().contains(QStringLiteral("secret")));
}

TEST_F(WebViewTest, GrabShowsTheRenderedPage)
{
    const QColor block(0xf7, 0xaa, 0xa5);
    view->loadHtml(QStringLiteral("<html><body style=\"margin:0;background:white\">"
                                  "<div style=\"width:200px;height:100px;background:#f7aaa5\"></div></body></html>"));
    ASSERT_TRUE(waitForLoadEnd());
    // The first frame follows the end of the load.
    EXPECT_TRUE(waitFor([&] { return pixelsNear(view->grabPage(), block) >= 200 * 100 * 9 / 10; }, kLoadTimeoutMs));
    const QImage picture = view->grabPage();
    EXPECT_EQ(picture.size(), QSize(375, 667) * picture.devicePixelRatio());
    EXPECT_LT(nonWhitePixels(picture), picture.width() * picture.height() / 2) << "only the block is coloured";
}

// The first row (from the top) of the page picture with pixels near black, or -1.
int firstBlackRow(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 40) return y;
    }
    return -1;
}

// A picture that does not load leaves no broken-picture frame: without a height of its
// own it takes no room (the page reads on from the top), with one it keeps that room,
// blank. The page's own scripts are off, as in the app's pages of the service's text.
TEST_F(WebViewTest, APictureThatDoesNotLoadLeavesNoFrame)
{
    const struct {
        const char* what;
        const char* picture;
        int blockTop; // where the black block under the picture begins, in points
    } cases[] = {
        {"a picture the width of the page", "<img src=\"missing.png\" width=\"100%\">", 0},
        {"a picture of a set size", "<img src=\"missing.png\" width=\"120\" height=\"80\">", 80},
        {"a picture sized by its style", "<img src=\"missing.png\" style=\"display:block;width:120px;height:60px\">", 60},
    };
    view->setJavaScriptEnabled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        view->loadHtml(QStringLiteral("<html><body style=\"margin:0;background:white\"><div>%1</div>"
                                      "<div style=\"height:30px;background:black\"></div></body></html>")
                           .arg(QString::fromUtf8(c.picture)),
                       served("/pages/"));
        ASSERT_TRUE(waitForLoadEnd());
        ASSERT_TRUE(service.waitForRequests(1, kLoadTimeoutMs));
        // The picture's answer (not found) is in once the block stands where it ends up.
        int top = -1;
        const bool placed = waitFor(
            [&] {
                const QImage picture = view->grabPage();
                const int row = firstBlackRow(picture);
                top = row < 0 ? -1 : qRound(row / picture.devicePixelRatio());
                return row >= 0 && top >= c.blockTop - 4 && top <= c.blockTop + 4;
            },
            kLoadTimeoutMs);
        EXPECT_TRUE(placed) << "the block under the picture begins at " << top;
        rwa::test::processEvents(20);
        const QImage picture = view->grabPage();
        const int blockRow = firstBlackRow(picture);
        ASSERT_GE(blockRow, 0);
        // Nothing is drawn above the block: no frame, no broken-picture mark.
        EXPECT_EQ(nonWhitePixels(picture.copy(0, 0, picture.width(), blockRow)), 0);
    }
}

// Pages show no scroll bars, and scroll by the wheel and by a drag with the mouse; a
// drag does not follow the link it starts on, a click does.
TEST_F(WebViewTest, PagesScrollByWheelAndDragWithoutScrollBars)
{
    // One tall link, white to black from its top to its bottom: the grey at the top of
    // the view tells how far the page is scrolled, and a scroll bar would show as a
    // column unlike the page's middle.
    service.serveFile("/linked", "text/html", page("linked", ""));
    view->setServiceOrigins({QUrl(qs(service.root()))});
    view->setJavaScriptEnabled(false);
    view->loadHtml(QStringLiteral("<html><head><title>tall</title></head><body style=\"margin:0\">"
                                  "<a href=\"%1\" style=\"display:block;height:4000px;"
                                  "background:linear-gradient(rgb(250,250,250),rgb(0,0,0))\">&nbsp;</a></body></html>")
                       .arg(served("/linked").toString()),
                   served("/pages/"));
    ASSERT_TRUE(waitForLoadEnd());
    auto topGrey = [&] {
        const QImage picture = view->grabPage().convertToFormat(QImage::Format_RGB32);
        return qGray(picture.pixel(picture.width() / 2, 2));
    };
    ASSERT_TRUE(waitFor([&] { return nonWhitePixels(view->grabPage()) > 1000; }, kLoadTimeoutMs));
    rwa::test::processEvents(20);

    const QImage first = view->grabPage().convertToFormat(QImage::Format_RGB32);
    int unlike = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = first.width() - 20 * int(first.devicePixelRatio()); x < first.width(); ++x)
            if (std::abs(qGray(first.pixel(x, y)) - qGray(first.pixel(first.width() / 2, y))) > 6) ++unlike;
    EXPECT_EQ(unlike, 0) << "a scroll bar at the right edge";

    // The wheel.
    const int atTop = topGrey();
    rwa::test::userWheel(view.get(), QPoint(0, -360));
    EXPECT_TRUE(waitFor([&] { return topGrey() < atTop - 4; }, kLoadTimeoutMs)) << topGrey() << " from " << atTop;
    rwa::test::processEvents(20);

    // A drag upwards on the link, on the window: the page follows, the link is not taken.
    const int afterWheel = topGrey();
    QWindow* window = rwa::test::windowOf(view.get());
    const QPoint from = rwa::test::pointInWindow(view.get(), QPoint(180, 600));
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(window, from - QPoint(0, 30 * step));
        rwa::test::processEvents(2);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(0, 300));
    EXPECT_TRUE(waitFor([&] { return topGrey() < afterWheel - 4; }, kLoadTimeoutMs)) << topGrey() << " from " << afterWheel;
    rwa::test::processEvents(50);
    EXPECT_EQ(view->title(), QStringLiteral("tall"));
    EXPECT_EQ(service.requestsTo("/linked").size(), 0u);

    // A click on the link after the drag follows it.
    rwa::test::userClick(view.get(), QPoint(180, 300));
    EXPECT_TRUE(waitFor([&] { return view->title() == QStringLiteral("linked"); }, kLoadTimeoutMs))
        << view->title().toStdString();
    EXPECT_EQ(service.requestsTo("/linked").size(), 1u);
}

TEST_F(WebViewTest, PhoneAddressesGoToTheDesktopNotThePage)
{
    view->loadUrl(QUrl(QStringLiteral("tel:4008123456")));
    rwa::test::processEvents(10);
    EXPECT_EQ(urls.calls(), (QList<QUrl>{QUrl(QStringLiteral("tel:4008123456"))}));
    EXPECT_TRUE(events.isEmpty()) << "nothing is loaded";
}

// A call link in a page reaches the desktop when the member clicks it, never from the
// page's own script.
TEST_F(WebViewTest, CallLinksOfAPageNeedTheMembersClick)
{
    const QColor link(0x57, 0xbb, 0xd9);
    view->loadHtml(QStringLiteral("<html><body style=\"margin:0\"><a id=\"c\" href=\"tel:10086\" style=\"display:block;"
                                  "width:375px;height:300px;background:#57bbd9\">call</a>"
                                  "<a id=\"x\" href=\"weixin://dl/chat\">app</a>"
                                  "<script>document.getElementById('c').click();"
                                  "document.getElementById('x').click();</script></body></html>"));
    ASSERT_TRUE(waitForLoadEnd());
    ASSERT_TRUE(waitFor([&] { return pixelsNear(view->grabPage(), link) > 300 * 200; }, kLoadTimeoutMs));
    rwa::test::processEvents(20);
    EXPECT_TRUE(urls.opened().isEmpty()) << "the script's clicks start nothing";

    QWidget* target = view->childAt(QPoint(100, 100));
    ASSERT_NE(target, nullptr);
    rwa::test::userClick(target, target->mapFrom(view.get(), QPoint(100, 100)));
    ASSERT_TRUE(waitFor([&] { return !urls.opened().isEmpty(); }, kLoadTimeoutMs));
    EXPECT_EQ(urls.opened(), (QList<QUrl>{QUrl(QStringLiteral("tel:10086"))}));
}

// Links the member follows: within the service they load in the page; to another host
// they go to the desktop; to a file nowhere. The page itself reaches no other host.
TEST_F(WebViewTest, TheMembersLinksStayOnTheServiceOrGoToTheDesktop)
{
    dbl::ServiceDouble elsewhere;
    ASSERT_GT(elsewhere.start(), 0);
    elsewhere.serveFile("/away", "text/html", page("away", ""));
    service.serveFile("/own", "text/html", page("own", ""));
    view->setServiceOrigins({QUrl(qs(service.root()))});
    const QString away = qs(elsewhere.root() + "/away");
    const QString own = qs(service.root() + "/own");
    const QString file = QStringLiteral("file:///etc/hostname");
    const struct {
        const char* what;
        QString href;
        bool loads;     // in the page
        bool toDesktop; // handed to the external URL kit
    } cases[] = {
        {"another host", away, false, true},
        {"a file", file, false, false},
        {"the service", own, true, false},
    };
    const QColor link(0x57, 0xbb, 0xd9);
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round's page names itself apart: the last round's page (whose refused
        // navigation may still report its end) never passes for this one.
        const QString ready = QStringLiteral("links%1").arg(++round);
        urls.clear();
        QList<QUrl> refused;
        const auto watch = QObject::connect(view.get(), &WebView::navigationRefused, [&](const QUrl& url) { refused << url; });
        events.clear();
        // The page names itself "links" once the pointer reached it: a page just drawn
        // may not take input yet, and a click before then is lost.
        view->loadHtml(QStringLiteral("<html><head><title>drawn</title></head><body style=\"margin:0\">"
                                      "<a href=\"%1\" style=\"display:block;width:375px;height:300px;"
                                      "background:#57bbd9\">go</a><script>document.addEventListener('mousemove',"
                                      "function(){document.title='%2';});</script></body></html>")
                           .arg(c.href, ready));
        ASSERT_TRUE(waitForLoadEnd());
        ASSERT_TRUE(waitFor([&] { return pixelsNear(view->grabPage(), link) > 300 * 200; }, kLoadTimeoutMs));
        ASSERT_NE(view->childAt(QPoint(100, 100)), nullptr);
        QWindow* window = rwa::test::windowOf(view.get());
        int moves = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                QTest::mouseMove(window, rwa::test::pointInWindow(view.get(), QPoint(100 + (++moves % 2), 100)));
                return view->title() == ready;
            },
            kLoadTimeoutMs));
        rwa::test::userClick(view.get(), QPoint(100, 100));
        if (c.loads) {
            ASSERT_TRUE(waitFor([&] { return view->title() == QStringLiteral("own"); }, kLoadTimeoutMs));
        } else if (c.toDesktop) {
            ASSERT_TRUE(waitFor([&] { return !urls.opened().isEmpty(); }, kLoadTimeoutMs));
            EXPECT_EQ(urls.opened(), QList<QUrl>{QUrl(c.href)});
        } else {
            ASSERT_TRUE(waitFor([&] { return refused.contains(QUrl(c.href)); }, kLoadTimeoutMs));
            EXPECT_TRUE(urls.opened().isEmpty());
        }
        if (!c.loads) EXPECT_EQ(view->title(), ready);
        EXPECT_TRUE(elsewhere.requests().empty());
        QObject::disconnect(watch);
    }
    elsewhere.stop();
}

// Where the main frame and the frames within it may go, for each way a navigation comes
// about: every frame shows the page's own document, what a frame makes itself, or the
// service's pages; a link the member follows elsewhere goes to the desktop; the rest is
// stopped.
// A web address the member follows out of a page that no program of the desktop takes
// is told to the app (which offers it to copy); one taken, or a call, is not.
TEST_F(WebViewTest, ALinkTheDesktopDoesNotTakeIsToldToTheApp)
{
    QList<QUrl> told;
    WebView::setUndeliveredLinkHandler([&told](const QUrl& url) { told << url; });
    const QUrl own(qs(service.root() + "/page"));
    const QUrl away(QStringLiteral("https://other.example.org/story"));
    const QUrl call(QStringLiteral("tel:10086"));
    const struct {
        const char* what;
        QUrl url;
        bool desktopTakes;
        bool toldToTheApp;
    } cases[] = {
        {"another site, taken", away, true, false},
        {"another site, no browser", away, false, true},
        {"a call, no dialler", call, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        urls.clear();
        urls.setDesktopTakes(c.desktopTakes);
        EXPECT_FALSE(WebViewProbe::navigate(*view, own, c.url, NavigationKind::Link, true));
        EXPECT_EQ(urls.opened(), QList<QUrl>{c.url}) << "handed to the desktop";
        EXPECT_EQ(told, c.toldToTheApp ? QList<QUrl>{c.url} : QList<QUrl>{});
    }
    WebView::setUndeliveredLinkHandler({});
}

TEST_F(WebViewTest, EveryFrameFollowsThePagesRuleForEachWayOfNavigating)
{
    const QUrl own(qs(service.root() + "/page"));
    const QUrl serviceOrigin(QStringLiteral("https://api.example.com"));
    view->setServiceOrigins({serviceOrigin});
    const NavigationKind kinds[] = {NavigationKind::Requested, NavigationKind::Link,    NavigationKind::Redirect,
                                    NavigationKind::Form,      NavigationKind::History, NavigationKind::Other};
    // One letter per kind, in the order above: A accepted, H handed to the desktop
    // (refused in the page), R refused.
    const struct {
        const char* what;
        bool mainFrame;
        QUrl url;
        const char* outcomes;
    } cases[] = {
        {"main frame: its own document", true, QUrl(own.toString() + "#part"), "AAAAAA"},
        {"main frame: the service", true, QUrl(QStringLiteral("https://api.example.com/v5/Agreement")), "AAAAAA"},
        {"main frame: another origin", true, QUrl(QStringLiteral("https://login.example.net/reenter")), "AHRRAR"},
        {"main frame: another port of its host", true, QUrl(QStringLiteral("http://127.0.0.1:1/page")), "AHRRAR"},
        {"main frame: a file", true, QUrl(QStringLiteral("file:///etc/passwd")), "RRRRRR"},
        {"main frame: a phone number", true, QUrl(QStringLiteral("tel:10086")), "RHRRRR"},
        {"a frame: the page's own document", false, own, "AAAAAA"},
        {"a frame: the service", false, QUrl(QStringLiteral("https://api.example.com/frame")), "AAAAAA"},
        {"a frame: another origin", false, QUrl(QStringLiteral("https://login.example.net/reenter")), "RHRRRR"},
        {"a frame: another port of its host", false, QUrl(QStringLiteral("http://127.0.0.1:1/page")), "RHRRRR"},
        {"a frame: a file", false, QUrl(QStringLiteral("file:///etc/passwd")), "RRRRRR"},
        {"a frame: a phone number", false, QUrl(QStringLiteral("tel:10086")), "RHRRRR"},
        {"a frame: a blank document", false, QUrl(QStringLiteral("about:blank")), "AAAAAA"},
        {"a frame: a data: document", false, QUrl(QStringLiteral("data:text/html,<p>x</p>")), "AAAAAA"},
    };
    for (const auto& c : cases) {
        for (size_t k = 0; k < std::size(kinds); ++k) {
            SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(k));
            urls.clear();
            QList<QUrl> refused, handedOn;
            const auto r = QObject::connect(view.get(), &WebView::navigationRefused, [&](const QUrl& u) { refused << u; });
            const auto h = QObject::connect(view.get(), &WebView::navigationHandedOn, [&](const QUrl& u) { handedOn << u; });
            const bool accepted = WebViewProbe::navigate(*view, own, c.url, kinds[k], c.mainFrame);
            QObject::disconnect(r);
            QObject::disconnect(h);
            const char want = c.outcomes[k];
            EXPECT_EQ(accepted, want == 'A');
            EXPECT_EQ(handedOn, want == 'H' ? QList<QUrl>{c.url} : QList<QUrl>{});
            EXPECT_EQ(urls.opened(), want == 'H' ? QList<QUrl>{c.url} : QList<QUrl>{});
            EXPECT_EQ(refused, want == 'R' ? QList<QUrl>{c.url} : QList<QUrl>{});
        }
    }
}

// A link out of the page goes to the desktop once for each press of the member's, made
// right after it: not without one, not long after one, not twice for one.
TEST_F(WebViewTest, ALinkOutNeedsAFreshPressOfTheMembersForEachMove)
{
    const QUrl own(qs(service.root() + "/page"));
    const QUrl away(QStringLiteral("https://other.example.org/story"));
    const QUrl call(QStringLiteral("tel:10086"));
    const QUrl elsewhere(QStringLiteral("https://elsewhere.example.org/"));
    enum Report { None, Before, After, OfAnother };
    const struct {
        const char* what;
        qint64 pressedAgoMs; // -1: no press at all
        Report report;       // the page's report of the link the press activated
        int links;           // followed one after the other
        int handedOn;
    } cases[] = {
        {"no press", -1, Before, 1, 0},
        {"a press on the link", 0, Before, 1, 1},
        {"a press, the report after the engine asks", 0, After, 1, 1},
        {"a press on no link", 0, None, 1, 0},
        {"a press on another link", 0, OfAnother, 1, 0},
        {"a press at the edge of its time", WebView::kGestureMs - 100, Before, 1, 1},
        {"a press too long ago", WebView::kGestureMs + 100, Before, 1, 0},
        {"one press, three moves", 0, Before, 3, 1},
    };
    for (const QUrl& url : {away, call})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " to " + url.toString().toStdString());
            urls.clear();
            QList<QUrl> refused;
            const auto r = QObject::connect(view.get(), &WebView::navigationRefused, [&](const QUrl& u) { refused << u; });
            WebViewProbe::pressedAgo(*view, c.pressedAgoMs);
            if (c.report == Before) WebViewProbe::followed(*view, url);
            if (c.report == OfAnother) WebViewProbe::followed(*view, elsewhere);
            for (int i = 0; i < c.links; ++i)
                EXPECT_FALSE(WebViewProbe::navigate(*view, own, url, NavigationKind::Link, true, false));
            if (c.report == After) WebViewProbe::followed(*view, url);
            QObject::disconnect(r);
            EXPECT_EQ(int(urls.opened().size()), c.handedOn);
            EXPECT_EQ(urls.opened().isEmpty() ? QUrl() : urls.opened().first(), c.handedOn ? url : QUrl());
            EXPECT_EQ(int(refused.size()), c.links - (c.report == After ? 0 : c.handedOn));
        }
}

// A page whose script keeps sending it elsewhere opens nothing on the desktop by itself,
// nor after a click beside its link; a click on the link opens one page, however often
// the script moves after it.
TEST_F(WebViewTest, APagesScriptOpensNothingOnTheDesktopByItself)
{
    dbl::ServiceDouble elsewhere;
    ASSERT_GT(elsewhere.start(), 0);
    const QString away = qs(elsewhere.root() + "/away");
    QList<QUrl> refused;
    QObject::connect(view.get(), &WebView::navigationRefused, [&](const QUrl& url) { refused << url; });
    const QColor link(0x57, 0xbb, 0xd9);
    view->loadHtml(QStringLiteral("<html><head><title>drawn</title></head><body style=\"margin:0\">"
                                  "<a href=\"%1\" style=\"display:block;width:375px;height:300px;"
                                  "background:#57bbd9\">go</a><script>setInterval(function(){location.href='%1';},"
                                  "50);</script></body></html>")
                       .arg(away));
    ASSERT_TRUE(waitForLoadEnd());
    ASSERT_TRUE(waitFor([&] { return pixelsNear(view->grabPage(), link) > 300 * 200; }, kLoadTimeoutMs));
    ASSERT_TRUE(waitFor([&] { return refused.count(QUrl(away)) >= 3; }, kLoadTimeoutMs)) << "the script moved";
    EXPECT_TRUE(urls.opened().isEmpty()) << "the script opened a page of the desktop";

    // A click beside the link: the script's next move is still its own.
    int before = int(refused.count(QUrl(away)));
    rwa::test::userClick(view.get(), QPoint(100, 450));
    ASSERT_TRUE(waitFor([&] { return refused.count(QUrl(away)) >= before + 3; }, kLoadTimeoutMs));
    EXPECT_TRUE(urls.opened().isEmpty()) << "a click beside the link let the script open a page";

    rwa::test::userClick(view.get(), QPoint(100, 100));
    ASSERT_TRUE(waitFor([&] { return !urls.opened().isEmpty(); }, kLoadTimeoutMs));
    before = int(refused.count(QUrl(away)));
    ASSERT_TRUE(waitFor([&] { return refused.count(QUrl(away)) >= before + 3; }, kLoadTimeoutMs));
    EXPECT_EQ(urls.opened(), QList<QUrl>{QUrl(away)});
    EXPECT_TRUE(elsewhere.requests().empty());
    elsewhere.stop();
}

// A page built from the service's text with a frame, a picture, a style and a form
// target on another loopback origin (a second host): that host receives nothing, while
// the same things from the service load.
TEST_F(WebViewTest, APageFromTheServicesTextReachesNoOtherOrigin)
{
    dbl::ServiceDouble elsewhere;
    ASSERT_GT(elsewhere.start(), 0);
    elsewhere.serveFile("/reenter", "text/html",
                        page("re-enter", "<form action=\"/steal\" method=\"post\"><input name=\"password\"></form>"));
    service.serveFile("/frame", "text/html", page("frame", ""));
    service.serveFile("/style.css", "text/css", "body { margin: 0 }");
    view->setServiceOrigins({QUrl(qs(service.root()))});
    const QString other = qs(elsewhere.root());
    const QString ours = qs(service.root());
    view->loadHtml(QStringLiteral("<html><head><title>tip</title>"
                                  "<link rel=\"stylesheet\" href=\"%1/style.css\">"
                                  "<link rel=\"stylesheet\" href=\"%2/style.css\"></head><body>"
                                  "<iframe src=\"%1/reenter\" width=\"300\" height=\"200\"></iframe>"
                                  "<img src=\"%1/pic.png\"><img src=\"%2/pic.png\">"
                                  "<iframe src=\"%2/frame\"></iframe>"
                                  "<iframe srcdoc=\"<img src='%1/inner.png'>\"></iframe>"
                                  "<script>fetch('%1/call').catch(() => {});</script>"
                                  "</body></html>")
                       .arg(other, ours));
    ASSERT_TRUE(waitForLoadEnd());
    // The service's own frame, picture and style are asked for: the page did load.
    auto asked = [&](const std::string& path) {
        for (const auto& r : service.requests())
            if (r.path == path) return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return asked("/frame") && asked("/pic.png") && asked("/style.css"); }, kLoadTimeoutMs));
    rwa::test::processEvents(50);
    EXPECT_EQ(view->title(), QStringLiteral("tip"));
    const auto reached = elsewhere.requests();
    std::string paths;
    for (const auto& r : reached) paths += r.path + " ";
    EXPECT_TRUE(reached.empty()) << "the other origin was asked for: " << paths;
    EXPECT_TRUE(urls.opened().isEmpty());
    elsewhere.stop();
}

// The service the app was to run on this machine could not start: its roots are still
// named, but no page, frame or link of any web view goes there (another program may
// serve on those ports), as no request of the API client does.
TEST_F(WebViewTest, TheRootsOfAnUnavailableServiceAreRefusedInEveryFrame)
{
    service.serveFile("/agreement", "text/html", page("agreement", ""));
    service.serveFile("/frame", "text/html", page("frame", ""));
    view->setServiceOrigins({QUrl(qs(service.root()))});
    ServiceReadiness::markUnavailable();
    QList<QUrl> refused;
    QObject::connect(view.get(), &WebView::navigationRefused, [&](const QUrl& url) { refused << url; });

    view->loadUrl(served("/agreement"));
    ASSERT_TRUE(waitForLoadEnd());
    EXPECT_EQ(events, QStringList{"fail"});
    EXPECT_TRUE(refused.contains(served("/agreement")));

    // A page of the app's own with a frame, a refresh and the member's link to those roots.
    events.clear();
    const QColor link(0x57, 0xbb, 0xd9);
    view->loadHtml(QStringLiteral("<html><head><title>own</title></head><body style=\"margin:0\">"
                                  "<a href=\"%1\" style=\"display:block;width:375px;height:300px;background:#57bbd9\">go</a>"
                                  "<iframe src=\"%2\"></iframe></body></html>")
                       .arg(served("/agreement").toString(), served("/frame").toString()));
    ASSERT_TRUE(waitForLoadEnd());
    ASSERT_TRUE(waitFor([&] { return refused.contains(served("/frame")); }, kLoadTimeoutMs));
    ASSERT_TRUE(waitFor([&] { return pixelsNear(view->grabPage(), link) > 300 * 200; }, kLoadTimeoutMs));
    QWidget* target = view->childAt(QPoint(100, 100));
    ASSERT_NE(target, nullptr);
    rwa::test::userClick(target, target->mapFrom(view.get(), QPoint(100, 100)));
    ASSERT_TRUE(waitFor([&] { return refused.count(served("/agreement")) == 2; }, kLoadTimeoutMs));
    rwa::test::processEvents(20);
    EXPECT_EQ(view->title(), QStringLiteral("own"));
    EXPECT_TRUE(urls.opened().isEmpty()) << "nor is it handed to the desktop";
    EXPECT_TRUE(service.requests().empty()) << service.requests().size() << " request(s) reached the former port";
    ServiceReadiness::markReady();
}

} // namespace
