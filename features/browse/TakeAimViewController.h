#pragma once
// The guest entry: the choice of sex before guest browsing. Created by class name
// with plain construction (nothing to set) and presented as the root of its own
// navigation stack by the landing screen. Its back action dismisses that stack
// without animation, and it dismisses itself when "takeaimViewcontroller" is posted.
#include "platform/views/ViewController.h"

#include <QPointer>
#include <QPushButton>

namespace rwa {

class TakeAimViewController : public ViewController {
    Q_OBJECT
public:
    explicit TakeAimViewController(QObject* parent = nullptr);
    ~TakeAimViewController() override;

    // The back bar item, made on first use; its action is goBackAction.
    QPushButton* backBBI();

public slots:
    void goBackAction();

protected:
    void viewDidLoad() override;

private:
    QPointer<QPushButton> m_backBBI;
};

} // namespace rwa
