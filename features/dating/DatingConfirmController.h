#pragma once
// The confirmed dates: root of the third tab (TabConfirmed). Created by class name
// from the bundle's tab list. While on view the app-wide screen code is 2 and
// AppDelegate::isConfirm is set, so that badge replies tell it about new dates.
#include "platform/views/ViewController.h"

#include <QStringList>

namespace rwa {

class DatingConfirmController : public ViewController {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 2;

    explicit DatingConfirmController(QObject* parent = nullptr);
    ~DatingConfirmController() override;

    // The badges of its two segments (not yet arranged, arranged), from AppDelegate's
    // change3 and change4 at the last "networkFreshbage".
    QStringList segmentBadges() const { return m_segmentBadges; }

public slots:
    // "networkFreshbage": the segment badges follow change3 / change4 and the list reloads.
    void networkFreshbage();
    // "ConfirmViewcontroller": the list reloads from page 1.
    void ConfirmViewcontroller();
    // "AFNetworkisConnectionAvailableTwo": the network came or went while this tab is on view.
    void networkStatusChanged();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QStringList m_segmentBadges;
};

} // namespace rwa
