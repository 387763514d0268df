#pragma once
// The phone sign-in screen. Opened with plain construction as the window's root
// or presented over it; an opener may hand it a phone number and a password
// (setPhoneNumber / setPassword) before it appears. While it is on view the
// app-wide screen code says "login screen", so that an expired session does not
// open a second one.
//
// Views (object names): "viewbg" the content panel, "nametext" the phone field
// (tag 100), "pwdtext" the password field (tag 200), "logbutton" the sign-in
// button, "backButton", "forgetButton", "titleLabel".
#include "platform/views/ViewController.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class RWImageView;

struct Notification;

class LoginViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kScreenCode = 8; // AFNetWorkNumber while on view
    static constexpr int kPhoneFieldTag = 100;
    static constexpr int kPasswordFieldTag = 200;
    static constexpr qint64 kButtonReturnMs = 1500; // the sign-in button after a refusal or failure
    static constexpr qint64 kPanelMoveMs = 250;     // the panel following the keyboard
    static constexpr double kToastDivisor = 1.21;   // toasts at the screen height divided by this
    static constexpr double kTopBarHeight = 64;

    explicit LoginViewController(QObject* parent = nullptr);
    ~LoginViewController() override;

    // The page view's name in the usage statistics.
    static QString pageName();

    // Pre-filling by an opener: shown in the fields when they are built (or at once
    // when they already are).
    void setPhoneNumber(const QString& phone);
    void setPassword(const QString& password);
    QString phoneNumber() const { return m_phone; }
    QString password() const { return m_password; }

    // Outlets (the view is loaded on first use).
    QWidget* viewbg();
    QLineEdit* nametext();
    QLineEdit* pwdtext();
    QPushButton* logbutton();

    // Whether the whole text is a mobile number (formCheck::isMobileNumber); the sign-in does not apply it.
    static bool checkTelNumber(const QString& text);
    // The background picture over the whole screen ("backgroundImage"), as the
    // sign-in screens show it under their panels.
    static RWImageView* addBackgroundPicture(QWidget* root);

public slots:
    // The sign-in: POST "/Member/Login" with the two fields as typed.
    void logbuttonclick1();
    // Opens the password reset in its own navigation stack, without animation.
    void passOnclick();
    // Presents a new landing screen over this one, without animation.
    void back();

public:
    void keyboardWillShow(const Notification& n);
    void keyboardWillHide(const Notification& n);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void hideNavigationBar();
    void resignFields();
    void handleReply(const QVariant& reply);
    void returnButtonLater();

    QPointer<QWidget> m_viewbg;
    QPointer<QLineEdit> m_nametext;
    QPointer<QLineEdit> m_pwdtext;
    QPointer<QPushButton> m_logbutton;
    QString m_phone;
    QString m_password;
};

} // namespace rwa
