#pragma once
// The payment aggregator kit: takes the charge object that the service made for a
// payment and the client's URL scheme, drives the payment channel ("alipay", "wx",
// "bfb", "upacp") and reports the result: "success", "cancel" or "fail", with an
// error that carries a message. The result comes through the payment's completion,
// or later through the URL with which the payment app opens the client, which the
// app hands to handleOpenURL.
//
// Local form: there is no payment app. A payment completes on the next turn of the
// main queue with the result the driver chose (setNextResult; default "success").
// Return URLs look like "<scheme>://pay?result=success".
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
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

    static PaymentKit& shared();

    void setDebugMode(bool on) { m_debug = on; }
    bool debugMode() const { return m_debug; }

    // Starts a payment of the charge (a dictionary or its JSON text, as the service gave it).
    void createPayment(const QVariant& charge, const QString& urlScheme, Completion completion);
    // Claims a return URL of a payment app ("<scheme>://pay?result=..."; scheme as the
    // last payment was given, else the configured payment scheme) and reports its
    // result through `completion`. Returns whether the URL was one.
    bool handleOpenURL(const QUrl& url, Completion completion);

    // --- test driver ---
    void setNextResult(const QString& result, const PaymentError& error = {});
    QList<QVariant> charges() const { return m_charges; }
    QList<QUrl> handledURLs() const { return m_urls; }
    QString lastScheme() const { return m_scheme; }
    void reset();

    // The error that goes with a result: none for "success".
    static PaymentError errorFor(const QString& result);

private:
    PaymentKit() = default;
    bool m_debug = false;
    QList<QVariant> m_charges;
    QList<QUrl> m_urls;
    QString m_scheme;
    std::optional<std::pair<QString, PaymentError>> m_next;
};

} // namespace rwa
