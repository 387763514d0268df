#pragma once
// The choice after a first sign-in with a social account ("完善资料"): complete a
// new profile or bind the account to a phone account. Presented as the root of its
// own navigation stack; it reads the social profile from the application
// delegate's dataLoatDict.
#include "foundation/ui/BarItems.h"
#include "platform/views/ViewController.h"

#include <QPointer>
#include <QPushButton>

namespace rwa {

class ChooseUserViewController : public ViewController {
    Q_OBJECT
public:
    explicit ChooseUserViewController(QObject* parent = nullptr);
    ~ChooseUserViewController() override;

    // The back bar item (glyph in black), made on first use; its action is goBackAction.
    QPushButton* backBBI();

public slots:
    // A choice button: tag 10111 opens the profile form, any other the binding screen.
    void userOnclick(QWidget* sender);
    // Dismisses the presented stack without animation.
    void goBackAction();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    BarItemHolder<> m_backBBI;
    BarItemHolder<> m_spacer;
};

} // namespace rwa
