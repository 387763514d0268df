#pragma once
// The contact-id step: a QQ number, a WeChat id or both, handed to a new step 2.
#include "features/account/RegistrationStep.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class EmailViewController : public RegistrationStep {
    Q_OBJECT
public:
    // Where the form panel rests when no keyboard pushes it up, and its height.
    static constexpr double kPanelRestY = 35;
    // The panel's top strip, over the page, that holds the step dots.
    static constexpr double kPanelStrip = 22;
    static constexpr double kPanelHeight = 320;

    explicit EmailViewController(QObject* parent = nullptr);
    ~EmailViewController() override;

    static bool validateQQ(const QString& text);
    static bool validateWeiXin(const QString& text);

    QLineEdit* textfield2()
    {
        view();
        return m_qq;
    }
    QLineEdit* textfield3()
    {
        view();
        return m_wx;
    }
    QPushButton* done()
    {
        view();
        return m_done;
    }

public slots:
    void doneClicked();
    void next();

protected:
    void viewDidLoad() override;

private:
    QPointer<QWidget> m_bgview;
    QPointer<QLineEdit> m_qq, m_wx;
    QPointer<QPushButton> m_done;
};

} // namespace rwa
