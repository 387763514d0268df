#pragma once
// The date arrangement: root of the second tab (TabArrangement). Created by class
// name from the bundle's tab list. While on view the app-wide screen code is 1 and
// AppDelegate::isDating is set, so that badge replies tell it about new items.
#include "platform/views/ViewController.h"

#include <QStringList>

namespace rwa {

class DatingArrangeController : public ViewController {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 1;

    explicit DatingArrangeController(QObject* parent = nullptr);
    ~DatingArrangeController() override;

    // The badges of its two segments (invitations, not paid), from AppDelegate's
    // change1 and change2 at the last "networkDidReceiveMessagechange".
    QStringList segmentBadges() const { return m_segmentBadges; }

public slots:
    // "networkViewcontroller": a push changed the arrangement; the list reloads on the
    // segment AppDelegate::pushNumber points at.
    void networkViewcontroller();
    // "buyfresh": the list reloads.
    void buyfresh();
    // "networkDidReceiveMessagechange": the counts and segment badges follow change1 / change2.
    void networkDidReceiveMessagechange();
    // "AFNetworkisConnectionAvailableOne": the network came or went while this tab is on view.
    void networkStatusChanged();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QStringList m_segmentBadges;
};

} // namespace rwa
