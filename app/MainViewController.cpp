/*
 * Fills the screen's view with a white background and a centred image label once the view loads,
 * and makes the window that has this screen as its root.
 */
#include "app/MainViewController.h"

#include "platform/views/Window.h"

namespace rwa {

MainViewController::MainViewController(QObject* parent) : ViewController(parent)
{}

void MainViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* v = view();
    viewBask = new QWidget(v);
    viewBask->setObjectName(QStringLiteral("viewBask"));
    // A child widget does not fill its own background without this, so the white set below would
    // not show.
    viewBask->setAutoFillBackground(true);
    QPalette p = viewBask->palette();
    p.setColor(QPalette::Window, Qt::white);
    viewBask->setPalette(p);
    viewBask->setGeometry(v->rect());
    auto* image = new QLabel(viewBask);
    image->setObjectName(QStringLiteral("baskImage"));
    image->setAlignment(Qt::AlignCenter);
    image->setGeometry(viewBask->rect());
    baskImage = image;
}

Window* MainViewController::loadMainInterface()
{
    auto* window = new Window();
    window->setRootViewController(new MainViewController());
    return window;
}

} // namespace rwa
