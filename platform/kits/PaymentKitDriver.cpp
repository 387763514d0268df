/*
 * Records what the app hands over and then runs the local form, which calls back into present here
 * once a charge has been read. A malformed charge is therefore recorded but leaves the scripted
 * result waiting.
 */
#include "platform/kits/PaymentKitDriver.h"

#include "platform/core/Scheduler.h"

namespace rwa {

void PaymentKitDriver::createPayment(const QVariant& charge, const QString& urlScheme, Completion completion)
{
    m_charges << charge;
    LocalPaymentKit::createPayment(charge, urlScheme, std::move(completion));
}

bool PaymentKitDriver::handleOpenURL(const QUrl& url, Completion completion)
{
    const bool claimed = LocalPaymentKit::handleOpenURL(url, std::move(completion));
    // Only claimed URLs are recorded.
    if (claimed) m_urls << url;
    return claimed;
}

void PaymentKitDriver::present(const QVariantMap& charge, Completion completion)
{
    if (m_sheetMode) {
        LocalPaymentKit::present(charge, std::move(completion));
        return;
    }
    QString result = QStringLiteral("success");
    PaymentError error;
    if (m_next) {
        std::tie(result, error) = *m_next;
        m_next.reset();
    }
    // A scripted "cancel" without an error gets kErrorCancelled here.
    if (error.isEmpty()) error = errorFor(result);
    if (completion) Scheduler::shared().async([completion, result, error] { completion(result, error); });
}

} // namespace rwa
