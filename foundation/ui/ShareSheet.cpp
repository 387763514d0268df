/*
 * Turns a screen's title, link, text and picture into one request for the shared social kit. The
 * app key, logo and store link are read from KitSettings at each call, so none is cached here.
 */
#include "foundation/ui/ShareSheet.h"

#include "platform/kits/KitSettings.h"

namespace rwa {

namespace {
// The sheet's supported orientations: landscape left and landscape right.
constexpr int kLandscapeMask = 24;
} // namespace

QList<SocialKit::Platform> shareTargets()
{
    using P = SocialKit::Platform;
    return {P::WeChatSession, P::WeChatTimeline, P::QQ, P::Qzone, P::SinaWeibo};
}

QString shareLogoUrl()
{
    return KitSettings::value(KitSettings::ShareLogoUrl);
}

QString shareStoreLink()
{
    return KitSettings::value(KitSettings::StoreLink);
}

QString sharePictureOr(const QString& picture)
{
    return picture.isEmpty() ? shareLogoUrl() : picture;
}

void appShareSheet(QObject* presenter, const QString& title, const QString& link, const QString& text, const QString& pictureUrl)
{
    SocialKit& kit = SocialKit::shared();
    SocialKit::ShareRequest request;
    request.appKey = KitSettings::value(KitSettings::StatsAppKey);
    // Passed on as given, even when empty: a caller that wants the logo as its fallback runs the
    // address through sharePictureOr first.
    request.imageUrl = pictureUrl;
    request.title = title;
    request.url = link;
    request.text = text;
    request.imageName = QStringLiteral("icon");
    request.targets = shareTargets();
    request.presenter = presenter;
    kit.share(request, [](int) {});
    kit.setSupportedInterfaceOrientations(kLandscapeMask);
}

} // namespace rwa
