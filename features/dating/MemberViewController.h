#pragma once
// The follow-up after a date ("会员跟进"): presented for a push of type 11 (or the
// "safetyHome" notification) inside its own navigation stack. It greets the member,
// shows the adviser's photo and offers a chat with the adviser, a call to the service
// and the report "我已经安全到家". "关闭" stands from the start, so a failed load never
// traps the member; only an accepted report thanks and closes the screen.
#include "foundation/ui/RWImageView.h"
#include "platform/views/ViewController.h"

#include <QPointer>
#include <QString>

#include <QLabel>
#include <QPushButton>

namespace rwa {


class MemberViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr qint64 kCloseAfterReportMs = 2000;
    static constexpr double kToastDivisor = 1.21;

    explicit MemberViewController(QObject* parent = nullptr);
    ~MemberViewController() override;

    // The date whose follow-up the screen loads ("/Dating/GetMemberFollow") when its view loads.
    QString DatingNo() const { return m_datingNo; }
    void setDatingNo(const QString& datingNo) { m_datingNo = datingNo; }

    QString DatingAdviserID, displayName, DatingAdviserImg, csTelephone;
    // Shown in red above the photo; no reply names the adviser, so it stays empty
    // unless the opener sets it.
    QString DatingAdviserName;
    bool isDelegate = false;

    QPushButton* closeItem() const { return m_close; }
    QPushButton* chatButton() const { return m_chat; }
    QPushButton* callButton() const { return m_call; }
    QPushButton* homeButton() const { return m_home; }
    RWImageView* adviserPhoto() const { return m_photo; }
    QLabel* greetingLabel() const { return m_greeting; }
    QLabel* adviserNameLabel() const { return m_adviserName; }

public slots:
    void MemberChat();
    void MemberChall();
    void MemberHome();
    void onClick();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void handleLoad(const QVariantMap& reply);
    void buildLayout();
    void closeSelf();
    // The hold on this date's "safe at home" report while it is on its way.
    QString homeReportKey() const;

    QString m_datingNo;
    QPointer<QPushButton> m_close, m_chat, m_call, m_home;
    QPointer<RWImageView> m_photo;
    QPointer<QLabel> m_greeting, m_adviserName;
    bool m_closing = false;
};

} // namespace rwa
