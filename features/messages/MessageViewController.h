#pragma once
// The messages tab: root of the fourth tab (TabMessages). Created by class name
// from the bundle's tab list. While on view the app-wide screen code is 3 and
// AppDelegate::notiMessBool is set, so that chat pushes know the list is showing.
// Its four fixed rows (likes of the profile, likes of photos, visitors, system
// notices) carry the counts the tab bar hands over with "AllSystemMessageCount".
#include "platform/views/ViewController.h"

#include <QList>

namespace rwa {

struct Notification;

class MessageViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 3;

    explicit MessageViewController(QObject* parent = nullptr);
    ~MessageViewController() override;

    // The counts of the four fixed rows, in row order: profile likes, photo likes,
    // visitors, system notices.
    QList<qint64> rowCounts() const { return m_rowCounts; }

public slots:
    // "messageViewcontroller": the conversation list and its unread counts reload.
    void messageViewcontroller();
    // "AFNetworkisConnectionAvailableThree": the network came or went while this tab is on view.
    void networkStatusChanged();

public:
    // "AllSystemMessageCount": stores "profileSayGoodCount", "profileReadCount",
    // "PhotoComment" and "SystemMessageCount", in this order, as the four row counts.
    void AllSystemMessageCount(const Notification& notification);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QList<qint64> m_rowCounts{0, 0, 0, 0};
};

} // namespace rwa
