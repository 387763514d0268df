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

PaymentKit& PaymentKit::shared()
{
    static PaymentKit* kit = new PaymentKit();
    return *kit;
}

PaymentError PaymentKit::errorFor(const QString& result)
{
    if (result == QLatin1String("success")) return {};
    if (result == QLatin1String("cancel")) return {kErrorCancelled, QStringLiteral("User cancelled the operation")};
    return {kErrorFailed, QStringLiteral("Payment failed")};
}

void PaymentKit::createPayment(const QVariant& charge, const QString& urlScheme, Completion completion)
{
    m_charges << charge;
    m_scheme = urlScheme;
    QString result;
    PaymentError error;
    // A charge must be an object (or the JSON text of one).
    bool valid = isDictionary(charge);
    if (!valid && isText(charge)) valid = QJsonDocument::fromJson(charge.toString().toUtf8()).isObject();
    if (!valid) {
        result = QStringLiteral("fail");
        error = {kErrorInvalidCharge, QStringLiteral("Invalid charge")};
    } else if (m_next) {
        result = m_next->first;
        error = m_next->second.isEmpty() ? errorFor(result) : m_next->second;
        m_next.reset();
    } else {
        result = QStringLiteral("success");
    }
    if (completion) Scheduler::shared().async([completion, result, error] { completion(result, error); });
}

bool PaymentKit::handleOpenURL(const QUrl& url, Completion completion)
{
    if (!url.isValid()) return false;
    const QString scheme = m_scheme.isEmpty() ? KitSettings::value(KitSettings::PaymentScheme) : m_scheme;
    if (url.scheme().compare(scheme, Qt::CaseInsensitive) != 0 || url.host() != QLatin1String("pay")) return false;
    m_urls << url;
    const QString result = QUrlQuery(url).queryItemValue(QStringLiteral("result"), QUrl::FullyDecoded);
    QString known = result;
    if (known != QLatin1String("success") && known != QLatin1String("cancel")) known = QStringLiteral("fail");
    if (completion) completion(known, errorFor(known));
    return true;
}

void PaymentKit::setNextResult(const QString& result, const PaymentError& error) { m_next = std::make_pair(result, error); }

void PaymentKit::reset()
{
    m_debug = false;
    m_charges.clear();
    m_urls.clear();
    m_scheme.clear();
    m_next.reset();
}

} // namespace rwa
