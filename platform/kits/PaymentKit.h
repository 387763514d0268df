#pragma once
// The payment aggregator kit: takes the charge object that the service made for a
// payment and the client's URL scheme, drives the payment channel ("alipay", "wx",
// "bfb", "upacp") and reports the result: "success", "cancel" or "fail", with an
// error that carries a message. The result comes through the payment's completion,
// or later through the URL with which the payment app opens the client, which the
// app hands to handleOpenURL.
//
// PaymentKit is what the app calls; PaymentKit::shared() is the installed
// implementation, the local form (LocalPaymentKit) when none is installed. Tests
// install a PaymentKitDriver (PaymentKitDriver.h).
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

namespace rwa {

// The kit's error object; empty for a payment without error.
struct PaymentError {
    int code = 0;
    QString message;
    bool isEmpty() const { return code == 0 && message.isEmpty(); }
    // {"code", "message"}, or an invalid variant for no error.
    QVariant toVariant() const;
};

class PaymentKit : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const QString& result, const PaymentError& error)>;

    static constexpr int kErrorCancelled = 5;
    static constexpr int kErrorFailed = 1;
    static constexpr int kErrorInvalidCharge = 2;

    // The installed implementation; the local form when none is installed.
    static PaymentKit& shared();
    // Installs an implementation (not owned); nullptr restores the local form.
    static void install(PaymentKit* impl);

    virtual void setDebugMode(bool on) = 0;
    virtual bool debugMode() const = 0;

    // Starts a payment of the charge (a dictionary or its JSON text, as the service gave it).
    virtual void createPayment(const QVariant& charge, const QString& urlScheme, Completion completion) = 0;
    // Claims a return URL of a payment app ("<scheme>://pay?result=..."; scheme as the
    // last payment was given, else the configured payment scheme) and reports its
    // result through `completion`. Returns whether the URL was one.
    virtual bool handleOpenURL(const QUrl& url, Completion completion) = 0;

    // The error that goes with a result: none for "success".
    static PaymentError errorFor(const QString& result);
    // The charge as a dictionary (also from its JSON text); nullopt when it is no object.
    static std::optional<QVariantMap> chargeObject(const QVariant& charge);

protected:
    PaymentKit() = default;
};

// The local form stands in for the provider and its payment apps: a payment of a
// well-formed charge shows the kit's sheet over the key window (the amount, the
// channel, and the buttons pay, fail and cancel). "Pay" settles the charge at the
// address the charge names under "settle_url" (https, or http on this machine only)
// and reports "success" once the provider answers {"paid": true}, else "fail";
// "fail" and "cancel" report what they say. Return URLs look like
// "<scheme>://pay?result=success"; one that arrives while the sheet is up stands for
// the payment app answering: the sheet goes without answering itself.
class LocalPaymentKit : public PaymentKit {
    Q_OBJECT
public:
    static constexpr qint64 kSettleTimeoutMs = 15000;

    LocalPaymentKit() = default;
    ~LocalPaymentKit() override;
    // The local form the app runs when no other implementation is installed.
    static LocalPaymentKit& instance();

    void setDebugMode(bool on) override { m_debug = on; }
    bool debugMode() const override { return m_debug; }
    void createPayment(const QVariant& charge, const QString& urlScheme, Completion completion) override;
    bool handleOpenURL(const QUrl& url, Completion completion) override;
    // The URL scheme the last payment was given.
    QString lastScheme() const { return m_scheme; }

    // The sheet on view, or null. Its buttons: "paymentPay", "paymentFail", "paymentCancel".
    QWidget* paymentSheet() const { return m_sheet; }
    // Whether a settlement address may be posted to: https anywhere, http on loopback only.
    static bool settlementAllowed(const QUrl& address);

protected:
    // Asks the member on the kit's sheet; ends in `completion` (once).
    virtual void present(const QVariantMap& charge, Completion completion);
    // Settles the charge at its settlement address, then reports "success" or "fail".
    void settle(const QVariantMap& charge, Completion completion);

    // The state of a launch (drivers restore it).
    bool m_debug = false;
    QString m_scheme;
    QPointer<QWidget> m_sheet;
    std::function<void()> m_dismissSheet; // closes the sheet on view without an answer
};

} // namespace rwa
