// Where the tips and the location page may go, on the real web engine offscreen: the
// pages come from the service double on loopback, a second double stands for any other
// host. The main frame stays on the page's own content or the service; a <meta refresh>
// or a script moving the page elsewhere is stopped; "file:" goes nowhere. (The member's
// links are in the web view's own tests.)
#include "tests/support/ConfirmedFixture.h"

#include "features/dating/LittleTipView.h"
#include "features/dating/MapViewController.h"
#include "platform/views/WebView.h"

#include <QApplication>
#include <QTest>

using namespace rwa;
using namespace rwa::test;

namespace {

constexpr int kLoadTimeoutMs = 30000;
const std::string kLocation = "/Dating/getDatingLoction";

std::string page(const std::string& title, const std::string& body = std::string())
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body
           + "</body></html>";
}

enum class Screen { Tips, Location };

class WebPagesTest : public ConfirmedFixture {
protected:
    void SetUp() override
    {
        ConfirmedFixture::SetUp();
        ASSERT_GT(elsewhere.start(), 0);
        elsewhere.serveFile("/away", "text/html", page("away"));
        primary.serveFile("/v5/rwainfo/own", "text/html", page("own"));
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<LittleTipView*>(w)) delete w;
        ConfirmedFixture::TearDown();
        elsewhere.stop();
    }

    QString away() const { return QString::fromStdString(elsewhere.root() + "/away"); }
    QString own() const { return QString::fromStdString(primary.root() + "/v5/rwainfo/own"); }

    // Shows `body` as the tips (JavaScript off) or as the location page (JavaScript
    // on) and waits for the page to load.
    WebView* show(Screen screen, const QString& body)
    {
        WebView* web = nullptr;
        if (screen == Screen::Tips) {
            auto* tips = new LittleTipView();
            tips->remarkLabel = body;
            tips->show();
            processEvents(2);
            web = tips->textWebView();
        } else {
            primary.on("GET", v5(kLocation), dbl::Reply::text(page("地点", body.toStdString()), "text/html; charset=utf-8"));
            auto* map = new MapViewController();
            map->ServiceID = QStringLiteral("3");
            pushOnStack(map);
            EXPECT_TRUE(waitFor([&] {
                drain(1);
                return map->webView() != nullptr;
            }));
            web = map->webView();
        }
        if (!web) return nullptr;
        watch(web);
        EXPECT_TRUE(waitFor([&] { return finished > 0 || failed > 0; }, kLoadTimeoutMs));
        return web;
    }

    void watch(WebView* web)
    {
        finished = failed = 0;
        refused.clear();
        handedOn.clear();
        QObject::connect(web, &WebView::loadFinished, web, [this] { ++finished; });
        QObject::connect(web, &WebView::loadFailed, web, [this] { ++failed; });
        QObject::connect(web, &WebView::navigationRefused, web, [this](const QUrl& url) { refused << url; });
        QObject::connect(web, &WebView::navigationHandedOn, web, [this](const QUrl& url) { handedOn << url; });
    }

    dbl::ServiceDouble elsewhere;
    int finished = 0;
    int failed = 0;
    QList<QUrl> refused;
    QList<QUrl> handedOn;
};

TEST_F(WebPagesTest, ThePageGoesOnlyToItsOwnContentAndTheService)
{
    enum class Outcome { Stopped, OnTheService };
    const QString hostFile = QStringLiteral("file:///etc/hostname");
    // %1, %2 and %3 in a page stand for the other host, the service's page and a file.
    const struct {
        const char* what;
        Screen screen;
        QString body;
        Outcome outcome;
        QString target; // where the page tried to go
    } cases[] = {
        {"a meta refresh to another host", Screen::Tips, QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=%1\">tips"),
         Outcome::Stopped, away()},
        {"a meta refresh to a file", Screen::Tips, QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=%3\">tips"),
         Outcome::Stopped, hostFile},
        {"a meta refresh to the service", Screen::Tips, QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=%2\">tips"),
         Outcome::OnTheService, own()},
        {"a script moving to another host", Screen::Location, QStringLiteral("<script>location.href = '%1';</script>"),
         Outcome::Stopped, away()},
        {"a script moving to a file", Screen::Location, QStringLiteral("<script>location.href = '%3';</script>"),
         Outcome::Stopped, hostFile},
        {"a frame showing a file", Screen::Location, QStringLiteral("<iframe src=\"%3\"></iframe>"), Outcome::Stopped, hostFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        urls.clear();
        elsewhere.clearRequests();
        primary.clearRequests();
        QString body = c.body;
        body.replace(QStringLiteral("%1"), away()).replace(QStringLiteral("%2"), own()).replace(QStringLiteral("%3"), hostFile);
        WebView* web = show(c.screen, body);
        ASSERT_NE(web, nullptr);
        const QString title = web->title();

        switch (c.outcome) {
        case Outcome::Stopped:
            ASSERT_TRUE(waitFor([&] { return refused.contains(QUrl(c.target)); }, kLoadTimeoutMs));
            EXPECT_TRUE(urls.opened().isEmpty());
            EXPECT_NE(web->url(), QUrl(c.target));
            EXPECT_EQ(web->title(), title);
            break;
        case Outcome::OnTheService:
            ASSERT_TRUE(waitFor([&] { return web->title() == QStringLiteral("own"); }, kLoadTimeoutMs));
            EXPECT_EQ(web->url(), QUrl(c.target));
            EXPECT_TRUE(urls.opened().isEmpty());
            EXPECT_TRUE(refused.isEmpty());
            break;
        }
        EXPECT_TRUE(elsewhere.requests().empty()) << "the page never reached the other host";
        // Done with this page before the next.
        window->setRootViewController(new ViewController());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<LittleTipView*>(w)) delete w;
        processEvents(5);
    }
}

// A member who clicked in the tips' page, which then has the keys, closes the pop-up with
// Escape as anywhere else; the date's detail under it stays.
TEST_F(WebPagesTest, EscapeClosesTheTipsAfterAClickInTheirPage)
{
    auto* detailScreen = new ViewController();
    NavigationController* nav = pushOnStack(detailScreen);
    WebView* web = show(Screen::Tips, QStringLiteral("<p>请提前 10 分钟到达餐厅</p>"));
    ASSERT_NE(web, nullptr);
    QPointer<LittleTipView> tips = window->findChild<LittleTipView*>();
    ASSERT_NE(tips, nullptr) << "the tips lie on the window";
    clock.advance(PopupCardPresentation::kScaleDurationMs + PopupCardPresentation::kFrameIntervalMs);
    ASSERT_FALSE(tips->isAnimating());

    const QPoint inPage = web->mapTo(window.get(), web->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inPage);
    ASSERT_TRUE(waitFor([&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && web->isAncestorOf(focused);
    }));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] {
        drain(1);
        clock.advance(PopupCardPresentation::kFrameIntervalMs);
        return !tips || !tips->isVisible();
    }));
    EXPECT_EQ(nav->topViewController(), detailScreen);
}

} // namespace
