#pragma once
// The account page "账户情况": the member's avatar, name and id, and the invitations
// through the service's agent that are left; a member whose identity is not verified
// sees the prompt that verification brings three free invitations instead.
#include "foundation/ui/OneBaseViewController.h"
#include "foundation/ui/RWImageView.h"

#include <QLabel>
#include <QPointer>
#include <QVariantMap>

namespace rwa {


class MyViewController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit MyViewController(QObject* parent = nullptr);
    ~MyViewController() override;

    RWImageView* imageview()
    {
        view();
        return m_imageview;
    }
    QLabel* name()
    {
        view();
        return m_name;
    }
    QWidget* Countview()
    {
        view();
        return m_Countview;
    }
    QLabel* frequency()
    {
        view();
        return m_frequency;
    }
    QLabel* freTitle()
    {
        view();
        return m_freTitle;
    }
    QLabel* makerCount()
    {
        view();
        return m_makerCount;
    }
    // The verification prompt and the invitations panel.
    QWidget* promptPanel()
    {
        view();
        return m_promptPanel;
    }
    QWidget* countPanel()
    {
        view();
        return m_countPanel;
    }
    QVariantMap dic() const { return m_dic; }
    bool filled() const { return m_filled; }

public slots:
    void loadData();
    void freshUI();

protected:
    void viewDidLoad() override;

private:
    QVariantMap m_dic;
    bool m_filled = false;
    QPointer<RWImageView> m_imageview;
    QPointer<QLabel> m_name;
    QPointer<QWidget> m_Countview;
    QPointer<QLabel> m_frequency;
    QPointer<QLabel> m_freTitle;
    QPointer<QLabel> m_makerCount;
    QPointer<QWidget> m_promptPanel;
    QPointer<QWidget> m_countPanel;
};

} // namespace rwa
