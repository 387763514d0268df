#include "app/DesktopShell.h"

#include "app/AppDelegate.h"

#include "platform/core/Bundle.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/Scheduler.h"
#include "platform/kits/PushKit.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <utility>

namespace rwa::shell {

namespace {

// An icon read from the bundle the first time it is drawn or measured: a window whose
// icon is never shown (offscreen) never decodes the picture, and one that is shows it
// when the window system asks for it.
class BundleIconEngine : public QIconEngine {
public:
    explicit BundleIconEngine(QString name) : m_name(std::move(name)) {}

    QIconEngine* clone() const override { return new BundleIconEngine(m_name); }
    QString key() const override { return QStringLiteral("rwa-bundle"); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return icon().pixmap(size, mode, state); }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override { return icon().availableSizes(mode, state); }

private:
    const QIcon& icon()
    {
        if (m_icon.isNull()) m_icon = QIcon(Bundle::image(m_name));
        return m_icon;
    }

    const QString m_name;
    QIcon m_icon;
};

// How long after its paint a frame is on screen: one frame of a 60 Hz display.
constexpr qint64 kFrameOnScreenMs = 16;

// Watches the paint events of a window and everything in it (a screen that covers the
// whole window paints in its place); after the first one, runs its task on the main
// queue, once the frame this paint belongs to is done, and stops watching.
class FirstFrameWatch : public QObject {
public:
    // `now`: the task runs as the frame is painted, not on the next turn of the queue.
    FirstFrameWatch(QWidget* window, std::function<void()> task, bool now = false)
        : QObject(window), m_window(window), m_task(std::move(task)), m_now(now)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_task && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            if (m_now) std::exchange(m_task, {})();
            else Scheduler::shared().async(std::exchange(m_task, {}), this);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_task;
    bool m_now = false;
};

} // namespace

QString appName()
{
    return QStringLiteral("珂维约会");
}

void applyIdentity(QWidget* window)
{
    // The title bar shows the app's name from the start: Qt gives a window without a
    // title of its own the application's display name (as UTF-8, in one request). The
    // window's own title (which on X is also written in the older text encoding, its
    // atoms asked of the X server one round trip at a time) and the icon go to the
    // window system after the launch screen's first frame: on X a window made with an
    // icon writes the icon's picture, decoded, at each of its sizes into the window's
    // properties before the window is mapped.
    QApplication::setApplicationDisplayName(appName());
    const QPointer<QWidget> target(window);
    LaunchPhase::afterFirstFrame([target] {
        if (target) target->setWindowTitle(appName());
        const QIcon icon(new BundleIconEngine(QStringLiteral("AppIcon.png")));
        QApplication::setWindowIcon(icon);
        if (target) target->setWindowIcon(icon);
    });
}

QString argumentValue(const QStringList& arguments, const QString& flag)
{
    const qsizetype at = arguments.indexOf(flag);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

bool takeHandOver(QWidget* window, const QStringList& arguments, QString* error)
{
    if (window) {
        if (window->isMinimized()) window->showNormal();
        else window->show();
        window->raise();
        window->activateWindow();
    }
    if (arguments.contains(QStringLiteral("--open-url"))) {
        // As another app opening the client with that URL (a payment app's return).
        const QString text = argumentValue(arguments, QStringLiteral("--open-url"));
        const QUrl url(text, QUrl::StrictMode);
        if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
            if (error) *error = QStringLiteral("--open-url needs an absolute URL");
            return false;
        }
        AppDelegate::shared()->application_openURL(url);
    }
    if (!arguments.contains(QStringLiteral("--push"))) return true;
    const QString json = argumentValue(arguments, QStringLiteral("--push"));
    if (json.isNull()) {
        if (error) *error = QStringLiteral("--push needs a JSON payload");
        return false;
    }
    return LocalPushKit::instance().handleJson(json.toUtf8(), error);
}

void quitAfterFirstFrame(QWidget* window)
{
    // The loop ends on the turn after the first paint, once that frame is flushed to the
    // window; the moment is written out (monotonic clock) for a measurement that leaves
    // the teardown out.
    if (window)
        new FirstFrameWatch(window, [] {
            LaunchPhase::writeFirstFrameStamp();
            QCoreApplication::quit();
        });
}

void holdLaunchWorkUntilFirstFrame()
{
    LaunchPhase::holdUntilFirstFrame();
}

void releaseLaunchWorkAfterFirstFrame(QWidget* window)
{
    // A frame after the first one was painted: the window system has it on screen by
    // then. Begun at once, the launch work's workers took the cores from the X server as
    // it drew that frame.
    if (window)
        new FirstFrameWatch(window, [] { Scheduler::shared().after(kFrameOnScreenMs, [] { LaunchPhase::markFirstFrame(); }); });
    else LaunchPhase::markFirstFrame();
}

} // namespace rwa::shell
