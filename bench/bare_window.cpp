// The yardstick of the cold-start measurement: a bare Qt Widgets window of the app's
// size with one label. With --exit-on-first-frame it ends right after its first
// painted frame, as rwa_app does with the same option.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class FirstFrameQuit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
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
    QWidget window;
    window.setFixedSize(375, 667);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Hello"), &window), 0, Qt::AlignCenter);
    FirstFrameQuit quit;
    // Any paint in the window counts (as for rwa_app).
    if (app.arguments().contains(QStringLiteral("--exit-on-first-frame"))) app.installEventFilter(&quit);
    window.show();
    return app.exec();
}
