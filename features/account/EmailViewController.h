#pragma once
// The contact-id step: a QQ number, a WeChat id or both, handed to a new step 2.
#include "platform/views/ViewController.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class EmailViewController : public ViewController {
    Q_OBJECT
public:
    explicit EmailViewController(QObject* parent = nullptr);
    ~EmailViewController() override;

    static bool validateQQ(const QString& text);
    static bool validateWeiXin(const QString& text);

    QLineEdit* textfield2() { view(); return m_qq; }
    QLineEdit* textfield3() { view(); return m_wx; }
    QPushButton* done() { view(); return m_done; }

public slots:
    void doneClicked();
    void next();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QPointer<QWidget> m_bgview;
    QPointer<QLineEdit> m_qq, m_wx;
    QPointer<QPushButton> m_done;
};

} // namespace rwa
