#pragma once
// The payment of an activity registration ("活动支付方式"): the member picks a channel,
// the service makes a charge ("/Payment/ActivityPayment"), the payment kit takes it
// (AppState::payOnclick set, the activity kept in AppState::payActivityID) and the
// screen leaves a second later. The kit's result comes back through the payment's
// completion or through a URL that the payment app opens the client with (the
// application delegate then makes a new, never shown, instance for it) and ends in
// handleResult(). A "success" counts only once the service says the member has
// joined the pending activity ("activityPay" of its detail): then "支付成功" and
// "SystemMessageCount" {"SystemMessageCount": 1}; otherwise "支付未确认".
#include "foundation/ui/BarItems.h"
#include "platform/views/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariant>

namespace rwa {

class ActivityParViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr qint64 kPopDelayMs = 1000;   // from the hand-over to the kit to leaving
    static constexpr double kToastDivisor = 1.21; // the kit's error toast at H / 1.21

    explicit ActivityParViewController(QObject* parent = nullptr);
    ~ActivityParViewController() override;

    // Set by the opener (the activity detail) before the screen loads.
    QString titlestr;          // the activity's title
    QString paystr;            // the charge as the service gave it
    qint64 activitiNumber = 0; // the activity's id

    // The channel code of a channel button's tag: 1 "alipay", 2 "wx", 3 "bfb", else "upacp".
    static QString payWayForTag(int tag);
    // "消费：%@元" with the charge when it reads as a decimal above zero, else "消费：0元".
    static QString consumeText(const QString& charge);

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* explainLabel() const { return m_explainLabel; }
    QLabel* consumeLabel() const { return m_consumeLabel; }
    QPushButton* upacpBtn() const { return m_upacpBtn; }
    QPushButton* confirmBuyBtn() const { return m_confirmBuyBtn; }
    QPushButton* currentSelectPayBtn() const { return m_currentSelectPayBtn; }
    QPushButton* backBBI() const { return m_backBBI; }
    // The channel button with that tag (1, 2, 3), or the upacp button for any other.
    QPushButton* channelButton(int tag) const;

    // The payment kit's result: clears AppState::payOnclick; "success" is checked with
    // the service first; "cancel" shows "取消订单", "fail" "支付失败" with the error
    // picture, anything else nothing. The error and the screen are not used.
    void handleResult(const QString& result, const QVariant& error, ViewController* currentViewController);

public slots:
    // A channel button: it becomes the chosen one (red border).
    void selectPay(QPushButton* sender);
    // The confirm button: asks the service for a charge and hands it to the kit.
    void payOnclick(QPushButton* sender = nullptr);
    void goBackAction();

protected:
    void viewDidLoad() override;

private:
    QPushButton* makeChannel(QWidget* root, int tag, const QString& text, const QString& mark, const QString& colour, double y);
    void markChosen(QPushButton* button, bool chosen);

    QPointer<QLabel> m_titleLabel, m_explainLabel, m_consumeLabel;
    QPointer<QPushButton> m_upacpBtn, m_confirmBuyBtn, m_currentSelectPayBtn;
    BarItemHolder<> m_backBBI, m_spacerBBI;
    QList<QPointer<QPushButton>> m_channels;
};

} // namespace rwa
