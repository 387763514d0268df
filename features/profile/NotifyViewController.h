#pragma once
// "消息通知": whether the member lets the app show notifications ("已开启" or
// "已关闭"), read once when the screen loads, and a button to the place where the
// member changes it.
#include "foundation/ui/OneBaseViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class NotifyViewController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit NotifyViewController(QObject* parent = nullptr);
    ~NotifyViewController() override;

    QLabel* switchLabel()
    {
        view();
        return m_switchLabel;
    }
    QCheckBox* switchOnclick()
    {
        view();
        return m_switchOnclick;
    }
    QPushButton* noticeButton()
    {
        view();
        return m_noticeButton;
    }

public slots:
    void alertShow2();
    void noticeOnclick();
    void switchAction();

protected:
    void viewDidLoad() override;

private:
    QPointer<QLabel> m_switchLabel;
    QPointer<QCheckBox> m_switchOnclick;
    QPointer<QPushButton> m_noticeButton;
};

} // namespace rwa
