#pragma once
// The payment of an activity registration. It hands the charge to the payment kit
// (setting AppDelegate::payOnclick) and takes the kit's result in handleResult(),
// also when the result comes back through a URL that another app opens the client
// with (the application delegate then makes a new instance for it).
#include "platform/views/ViewController.h"

#include <QString>
#include <QVariant>

namespace rwa {

class ActivityParViewController : public ViewController {
    Q_OBJECT
public:
    explicit ActivityParViewController(QObject* parent = nullptr);
    ~ActivityParViewController() override;

    // The payment kit's result: clears AppDelegate::payOnclick, then "success" shows
    // "支付成功" and posts "SystemMessageCount" {"SystemMessageCount": 1}, "cancel"
    // shows "取消订单", "fail" shows "支付失败", anything else nothing. The error and
    // the screen are not used.
    void handleResult(const QString& result, const QVariant& error, ViewController* currentViewController);

    // Set by the opener (the activity detail) before the screen loads.
    QString titlestr;        // the activity's title
    QString paystr;          // the charge as the service gave it
    qint64 activitiNumber = 0; // the activity's id
};

} // namespace rwa
