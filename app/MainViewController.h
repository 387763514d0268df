#pragma once
// The screen of the app's main interface: the window's first root before the
// start-up puts the launch advertisement (or another screen) in its place. It has
// no behaviour of its own: a plain background view holding one image view.
#include "platform/views/ViewController.h"

#include <QLabel>
#include <QPointer>

namespace rwa {

class Window;

class MainViewController : public ViewController {
    Q_OBJECT
public:
    explicit MainViewController(QObject* parent = nullptr);

    QWidget* viewBask = nullptr; // the background view (owned by the view)
    QPointer<QLabel> baskImage;  // the image view on it (weak)

    // The main interface: the app's window with this screen as its root.
    static Window* loadMainInterface();

protected:
    void viewDidLoad() override;
};

} // namespace rwa
