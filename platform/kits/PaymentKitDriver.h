#pragma once
// The payment kit's test driver: payments complete with the result the test chose,
// and the charges and return URLs the app handed over are recorded.
#include "platform/kits/PaymentKit.h"

namespace rwa {

class PaymentKitDriver : public LocalPaymentKit {
    Q_OBJECT
public:
    PaymentKitDriver() = default;

    // The result of the next payment (once; default "success"); without an error the
    // result's own error goes with it.
    void setNextResult(const QString& result, const PaymentError& error = {}) { m_next = std::make_pair(result, error); }

    // Back to a new launch's state.
    void reset()
    {
        m_debug = false;
        m_scheme.clear();
        m_charges.clear();
        m_urls.clear();
        m_next.reset();
    }

    void createPayment(const QVariant& charge, const QString& urlScheme, Completion completion) override;
    bool handleOpenURL(const QUrl& url, Completion completion) override;

    QList<QVariant> charges() const { return m_charges; }
    QList<QUrl> handledURLs() const { return m_urls; }

protected:
    std::pair<QString, PaymentError> paymentOutcome() override;

private:
    QList<QVariant> m_charges;
    QList<QUrl> m_urls;
    std::optional<std::pair<QString, PaymentError>> m_next;
};

} // namespace rwa
