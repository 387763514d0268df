#pragma once
// The password reset screen "修改密码": phone number, a code the service sends to it
// and the new password. Opened with plain construction inside its own navigation
// stack, presented over the login screen. After a reset it presents a new login
// screen filled with the phone and the new password; its back item presents an
// empty one.
//
// Views (object names): "viewbg"; "nametext" (tag 201), "yanzhentext" (202),
// "pwdtext" (203); "yanzhenBtn" (tag 100, asks for the code), "yanzhenBtn2" (tag
// 101, sends the reset); "backBBI".
#include "foundation/ui/BarItems.h"
#include "platform/views/ViewController.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace rwa {

struct Notification;

class ForgetPasswordViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kCodeButtonTag = 100;
    static constexpr int kSubmitButtonTag = 101;
    static constexpr double kToastDivisor = 1.35;
    static constexpr qint64 kLoginAfterMs = 1200;      // the login screen after a reset
    static constexpr qint64 kCodeButtonBackMs = 58000; // the code button enabled again after a reply
    static constexpr double kPanelHeight = 230;
    static constexpr double kTopBarHeight = 64;

    explicit ForgetPasswordViewController(QObject* parent = nullptr);
    ~ForgetPasswordViewController() override;

    QWidget* viewbg();
    QLineEdit* nametext();
    QLineEdit* yanzhentext();
    QLineEdit* pwdtext();
    QPushButton* yanzhenBtn();
    QPushButton* yanzhenBtn2();
    QPushButton* backBBI();

    static bool checkTelNumber(const QString& text);
    static bool checkCaptcha(const QString& text);

    void yanzhenOnclick(QPushButton* button);
    void Modify(int tag);
    void startTime();
    // Presents a new login screen with the phone and the password filled in.
    void push(const QString& password, const QString& phone);
    void goBackAction();

    void keyboardWillShow1(const Notification& n);
    void keyboardWillHide1(const Notification& n);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void resignFields();
    void setButtonsEnabled(bool on);
    void handleReply(int tag, const QVariant& reply);
    void presentLogin(const QString& phone, const QString& password);

    QPointer<QWidget> m_viewbg;
    QPointer<QLineEdit> m_nametext, m_yanzhentext, m_pwdtext;
    QPointer<QPushButton> m_yanzhenBtn, m_yanzhenBtn2;
    BarItemHolder<> m_backBBI, m_spacer;
};

} // namespace rwa
