#pragma once
// The verification status screen "实名认证": the review state of the real-name part
// and of the identity (photo) part, each with a button to the next step. It loads
// when built and again on "usercheck".
//
// Object names: "noPassView" ("nameIcon", "nameTitle", "nameBtn"); "passView"
// ("passIcon", "passName", "numberTitle", "passTitle"); "userView" ("userIcon",
// "userTitle", "userBtn" with tag 1).
#include "foundation/ui/OneBaseViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class CertificationViewController : public OneBaseViewController {
    Q_OBJECT
public:
    static constexpr int kUserButtonTag = 1;
    static constexpr int kNameButtonTag = 2;

    explicit CertificationViewController(QObject* parent = nullptr);
    ~CertificationViewController() override;

    qint64 IDApproved() const { return m_IDApproved; }
    qint64 IDImgApproved() const { return m_IDImgApproved; }
    bool loaded() const { return m_loaded; }

    void load();
    void again(QPushButton* sender);
    // Shows the parts a status reply calls for.
    void apply(const QVariantMap& reply);

    QPushButton* nameBtn()
    {
        view();
        return m_nameBtn;
    }
    QPushButton* userBtn()
    {
        view();
        return m_userBtn;
    }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void build();

    QPointer<QWidget> m_noPassView, m_passView, m_userView;
    QPointer<QLabel> m_nameIcon, m_nameTitle, m_passIcon, m_passName, m_numberTitle, m_passTitle, m_userIcon, m_userTitle;
    QPointer<QPushButton> m_nameBtn, m_userBtn;
    qint64 m_IDApproved = 0;
    qint64 m_IDImgApproved = 0;
    bool m_loaded = false;
};

} // namespace rwa
