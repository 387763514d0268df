// The return-URL parser: a URL another app opens the client with (from the command
// line's --open-url), checked as the app checks it and offered to the sharing kit, then
// to the payment kit as while a payment is under way.
#include "fuzz/FuzzSupport.h"

#include "platform/kits/KitSettings.h"
#include "platform/kits/PaymentKit.h"
#include "platform/kits/SocialKit.h"

#include <QUrl>

#include <cstdint>

using namespace rwa;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApp(argc, argv, fuzz::AppKind::Core);
    // As the app against its embedded service: the kits' local forms, registered from the shipped settings.
    KitSettings::setLocalFormsOnly(true);
    KitSettings::reload();
    SocialKit::shared().registerFromSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty()) return 0;
    if (SocialKit::shared().handleOpenURL(url)) return 0;
    PaymentKit::shared().handleOpenURL(url, [](const QString& result, const PaymentError& error) {
        fuzz::keep(quint64(result.size()) ^ quint64(error.message.size()) ^ quint64(error.toVariant().isValid()));
    });
    return 0;
}
