#include "platform/kits/PaymentKit.h"

#include "platform/kits/KitSettings.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace rwa {

QVariant PaymentError::toVariant() const
{
    if (isEmpty()) return QVariant();
    return QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
}

namespace {
PaymentKit* g_installed = nullptr;
}

PaymentKit& PaymentKit::shared() { return g_installed ? *g_installed : LocalPaymentKit::instance(); }

void PaymentKit::install(PaymentKit* impl) { g_installed = impl; }

LocalPaymentKit& LocalPaymentKit::instance()
{
    static LocalPaymentKit* kit = new LocalPaymentKit();
    return *kit;
}

PaymentError PaymentKit::errorFor(const QString& result)
{
    if (result == QLatin1String("success")) return {};
    if (result == QLatin1String("cancel")) return {kErrorCancelled, QStringLiteral("User cancelled the operation")};
    return {kErrorFailed, QStringLiteral("Payment failed")};
}

void LocalPaymentKit::createPayment(const QVariant& charge, const QString& urlScheme, Completion completion)
{
    m_scheme = urlScheme;
    QString result;
    PaymentError error;
    // A charge must be an object (or the JSON text of one).
    bool valid = isDictionary(charge);
    if (!valid && isText(charge)) valid = QJsonDocument::fromJson(charge.toString().toUtf8()).isObject();
    if (!valid) {
        result = QStringLiteral("fail");
        error = {kErrorInvalidCharge, QStringLiteral("Invalid charge")};
    } else {
        std::tie(result, error) = paymentOutcome();
    }
    if (completion) Scheduler::shared().async([completion, result, error] { completion(result, error); });
}

bool LocalPaymentKit::handleOpenURL(const QUrl& url, Completion completion)
{
    if (!url.isValid()) return false;
    const QString scheme =
        m_scheme.isEmpty() ? KitSettings::require(KitSettings::PaymentScheme, QStringLiteral("Returns from payment apps")) : m_scheme;
    if (scheme.isEmpty() || url.scheme().compare(scheme, Qt::CaseInsensitive) != 0 || url.host() != QLatin1String("pay")) return false;
    const QString result = QUrlQuery(url).queryItemValue(QStringLiteral("result"), QUrl::FullyDecoded);
    QString known = result;
    if (known != QLatin1String("success") && known != QLatin1String("cancel")) known = QStringLiteral("fail");
    if (completion) completion(known, errorFor(known));
    return true;
}

} // namespace rwa
