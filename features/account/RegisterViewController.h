#pragma once
// Registration step 1: phone number, SMS code and password, with the member
// agreement ticked. Created by class name and presented modally by the landing
// screen and by guest browsing. The number and password go on to step 2 in memory.
#include "features/account/RegistrationStep.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class RegisterViewController : public RegistrationStep {
    Q_OBJECT
public:
    static constexpr int kCodeTag = 200;
    static constexpr int kNextTag = 201;
    // Where the form panel rests when no keyboard pushes it up.
    static constexpr double kPanelRestY = 31;
    // The panel's top strip, over the page: it holds the step dots, and the back button
    // (down to y 60 of the page) ends above the panel's white surface.
    static constexpr double kPanelStrip = 34;

    explicit RegisterViewController(QObject* parent = nullptr);
    ~RegisterViewController() override;

    static bool checkTelNumber(const QString& text);
    static bool checkCaptcha(const QString& text);

    QPushButton* button1()
    {
        view();
        return m_button1;
    }
    QPushButton* nextbutton()
    {
        view();
        return m_nextbutton;
    }
    QPushButton* gouxuanBtn()
    {
        view();
        return m_gouxuanBtn;
    }
    QLineEdit* text1()
    {
        view();
        return m_text1;
    }
    QLineEdit* text2()
    {
        view();
        return m_text2;
    }
    QLineEdit* text3()
    {
        view();
        return m_text3;
    }
    QWidget* bgview()
    {
        view();
        return m_bgview;
    }

    // The code button and the next button: the check and request of the sender's tag.
    void next(QWidget* sender);
    // The validation and the request of the code button (200) or the next button (201).
    void Modify(int tag);
    // Counts the code button down.
    void startTime();

public slots:
    void back1();
    void gouxuanOnclick();
    void xieyiOnClick();

protected:
    void viewDidLoad() override;

private:
    void createPage();
    void restoreCodeButtonLater();
    void handleReply(int tag, const QVariant& reply);

    QPointer<QWidget> m_bgview;
    QPointer<QPushButton> m_button1, m_nextbutton, m_gouxuanBtn;
    QPointer<QLineEdit> m_text1, m_text2, m_text3;
};

} // namespace rwa
