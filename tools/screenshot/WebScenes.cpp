// Scenes of the web view: a small information page shown from an HTML text.
#include "platform/views/WebView.h"
#include "platform/views/Window.h"
#include "tools/screenshot/Scenes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

using namespace rwa;

// The engine works in real time: spin until the page has loaded and drawn, or give up.
void waitForPage(WebView* view, const bool& ended)
{
    QDeadlineTimer deadline(20000);
    while (!ended && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // The first frame follows the end of the load: wait until the page's picture is not blank.
    while (!deadline.hasExpired()) {
        const QImage picture = view->grabPage().convertToFormat(QImage::Format_RGB32);
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; y += 8)
            for (int x = 0; x < picture.width() && !drawn; x += 8) drawn = (picture.pixel(x, y) & 0xffffff) != 0xffffff;
        if (drawn) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

RWA_SCENE("web.info-page")
{
    auto* view = new WebView(window);
    view->setGeometry(window->rect());
    view->show();
    window->makeKeyAndVisible();
    static bool ended;
    ended = false;
    QObject::connect(view, &WebView::loadFinished, view, [] { ended = true; });
    QObject::connect(view, &WebView::loadFailed, view, [] { ended = true; });
    view->loadHtml(
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>我们的故事</title>"
                       "<meta name=\"viewport\" content=\"width=device-width\"><style>"
                       "body{margin:0;font-family:'Noto Sans CJK SC',sans-serif;color:#333;background:#fff}"
                       "header{background:#f7aaa5;color:#fff;padding:28px 16px 16px;font-size:22px}"
                       "p{padding:0 16px;line-height:1.6;font-size:15px}"
                       ".card{margin:16px;padding:12px 16px;border-radius:8px;background:#f4f4f4}"
                       "a{color:#57bbd9}</style></head><body>"
                       "<header>我们的故事</header>"
                       "<p>珂维约会，真真实实的相亲约会平台。每一位会员都经过专员的身份核实，每一次约会都有专员陪伴安排。</p>"
                       "<div class=\"card\"><b>专员服务</b><br>从了解您的择偶条件，到推荐合适的对象，再到安排见面。</div>"
                       "<div class=\"card\"><b>安全约会</b><br>见面地点由专员预约，约会前后都能联系专员。</div>"
                       "<p><a href=\"tel:4008123456\">联系专员 400-812-3456</a></p>"
                       "</body></html>"));
    waitForPage(view, ended);
    return window;
}

} // namespace
