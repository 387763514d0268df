// The yardstick of the cold-start measurement: a bare Qt Widgets window of the app's
// size showing the app's launch picture, decoded as the app decodes it (on a worker,
// into the pixels it covers, through the bundle) and drawn as the launch screen draws
// it, and nothing else: no text, no service, no other screen. With
// --exit-on-first-frame it ends one turn of the event loop after its first frame is
// out, as rwa_app does with the same option.
#include "platform/core/Bundle.h"
#include "platform/core/LaunchPhase.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 667;
// The picture the launch screen shows on a screen of this size at one pixel a point.
const char* const kLaunchPicture = "imageUrl4.jpg";

QSize coveredPixels(double scale)
{
    return QSize(int(std::ceil(kWidth * scale)), int(std::ceil(kHeight * scale)));
}

class LaunchPicture : public QWidget {
public:
    LaunchPicture()
    {
        setFixedSize(kWidth, kHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double scale = devicePixelRatioF();
        const QPixmap pm = rwa::Bundle::image(QString::fromLatin1(kLaunchPicture), coveredPixels(scale));
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (pm.isNull()) return;
        const QSizeF points = QSizeF(pm.size()) / pm.devicePixelRatio();
        p.drawPixmap(QRectF(QPointF((width() - points.width()) / 2, (height() - points.height()) / 2), points), pm,
                     QRectF(pm.rect()));
    }
};

// After the first paint of the window, quits on the next turn of the event loop: the
// frame that paint belongs to is flushed to the window by then.
class FirstFrameQuit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                rwa::LaunchPhase::writeFirstFrameStamp();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rwa::Bundle::prefetchImage(QString::fromLatin1(kLaunchPicture), coveredPixels(app.devicePixelRatio()));
    LaunchPicture window;
    FirstFrameQuit quit;
    if (app.arguments().contains(QStringLiteral("--exit-on-first-frame"))) app.installEventFilter(&quit);
    window.show();
    return app.exec();
}
