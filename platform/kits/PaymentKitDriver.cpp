#include "platform/kits/PaymentKitDriver.h"

namespace rwa {

void PaymentKitDriver::createPayment(const QVariant& charge, const QString& urlScheme, Completion completion)
{
    m_charges << charge;
    LocalPaymentKit::createPayment(charge, urlScheme, std::move(completion));
}

bool PaymentKitDriver::handleOpenURL(const QUrl& url, Completion completion)
{
    const bool claimed = LocalPaymentKit::handleOpenURL(url, std::move(completion));
    if (claimed) m_urls << url;
    return claimed;
}

std::pair<QString, PaymentError> PaymentKitDriver::paymentOutcome()
{
    if (!m_next) return LocalPaymentKit::paymentOutcome();
    auto [result, error] = *m_next;
    m_next.reset();
    if (error.isEmpty()) error = errorFor(result);
    return {result, error};
}

} // namespace rwa
