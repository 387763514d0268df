#pragma once
// Binds a first social sign-in to an existing phone account: the phone number, an
// SMS code, then "确认绑定" signs the member in.
#include "foundation/ui/OneBaseViewController.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class BindViewController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit BindViewController(QObject* parent = nullptr);
    ~BindViewController() override;

    static bool checkTelNumber(const QString& text);
    static bool checkCaptcha(const QString& text);

    QLineEdit* phoneField()
    {
        view();
        return m_phone;
    }
    QLineEdit* codeField()
    {
        view();
        return m_code;
    }
    QPushButton* vfcBtn()
    {
        view();
        return m_vfcBtn;
    }
    QPushButton* phoneBtn()
    {
        view();
        return m_phoneBtn;
    }

    void startTime();

public slots:
    void vfcOnclick();
    void phoneOnclick();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void restoreBindButton();
    QPointer<QLineEdit> m_phone, m_code;
    QPointer<QPushButton> m_vfcBtn, m_phoneBtn;
};

} // namespace rwa
