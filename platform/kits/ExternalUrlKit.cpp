/*
 * Checks an address and then either passes it to the virtual deliver() or emits refused().
 * callPhone() builds its address with phoneUrl() and goes through open(), so both ways in meet the
 * same isHandedOn() check. Numbers obey one character rule, whether they come as text or as the
 * path of a "tel:" address.
 */
#include "platform/kits/ExternalUrlKit.h"

#include "platform/kits/KitSlot.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace rwa {

namespace {
bool isDialable(const QString& number)
{
    // At least one digit is needed: "+-" fails, "+12 3" passes. The closing \z matches only the
    // very end, where "$" would also let a trailing newline through.
    static const QRegularExpression dialable(QStringLiteral("^[0-9+*#,;()\\- ]*[0-9][0-9+*#,;()\\- ]*\\z"));
    return number.size() <= 64 && dialable.match(number).hasMatch();
}
} // namespace

ExternalUrlKit& ExternalUrlKit::shared()
{
    return KitSlot<ExternalUrlKit, LocalExternalUrlKit>::shared();
}

void ExternalUrlKit::install(ExternalUrlKit* impl)
{
    KitSlot<ExternalUrlKit, LocalExternalUrlKit>::install(impl);
}

bool ExternalUrlKit::isHandedOn(const QUrl& url)
{
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("tel")) return isDialable(url.path());
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
    return false;
}

bool ExternalUrlKit::isWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // Text without a scheme parses as a relative address, so a bare host name is turned down here.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl ExternalUrlKit::phoneUrl(const QString& number)
{
    const QString trimmed = number.trimmed();
    if (!isDialable(trimmed)) return {};
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(trimmed);
    return url;
}

bool ExternalUrlKit::open(const QUrl& url)
{
    if (!isHandedOn(url)) {
        emit refused(url);
        return false;
    }
    // A phone address goes on as the number alone: whatever else it carried (a query,
    // a fragment) stays here.
    if (url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) == 0) return deliver(phoneUrl(url.path()));
    return deliver(url);
}

bool ExternalUrlKit::callPhone(const QString& number)
{
    const QUrl url = phoneUrl(number);
    if (url.isEmpty()) {
        // No address could be built from the number, so the listeners get an empty one.
        emit refused(QUrl());
        return false;
    }
    return open(url);
}

bool LocalExternalUrlKit::deliver(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace rwa
