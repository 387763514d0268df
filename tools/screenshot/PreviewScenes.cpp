// Scenes of the own profile preview ("档案预览"): the card with three photos, the
// remark expanded and the grids at the bottom, and a member without photos (the
// picture that leads to the album). They run against a service double with the
// sample data, the sample member signed in; the network works in real time, so each
// scene waits for the card to fill.
#include "features/profile/PreviewCollectionViewController.h"
#include "platform/core/ImageLoader.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "features/common/MemberCard.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace rwa;

dbl::ServiceDouble& previewService()
{
    static dbl::ServiceDouble* service = shots::startSampleService();
    return *service;
}

// The sample member signed in against the double (each scene runs in a process of its own).
void signedIn(bool withPhotos)
{
    dbl::ServiceDouble& s = previewService();
    const dbl::SampleAccount& a = dbl::sampleAccount();
    shots::signInAgainst(s, a.memberId, a.token);
    // The member's own profile as the sample service gives it; without photos, the
    // same profile with the photo list emptied.
    if (withPhotos) return;
    const std::string path = "/v5/Member/ViewMember";
    dbl::Request own;
    own.method = "GET";
    own.path = path;
    own.headers = {{"appID", std::to_string(a.memberId)}, {"appToken", a.token}};
    own.query = {{"MemberID", std::to_string(a.memberId)}};
    dbl::ServiceDouble::Handler sample = s.handlerFor("GET", path);
    QJsonObject reply = sample ? QJsonDocument::fromJson(QByteArray::fromStdString(sample(own).body)).object() : QJsonObject();
    reply[QStringLiteral("MemberPhotoPaths")] = QString();
    reply[QStringLiteral("mainPhoto")] = QString();
    s.on("GET", path, dbl::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString()));
}

// The preview on a stack, run in real time until it is filled and its photos are in.
PreviewCollectionViewController* preview(Window* window, bool withPhotos)
{
    signedIn(withPhotos);
    NavigationController* nav = shots::stackIn(window, new ViewController());
    auto* screen = new PreviewCollectionViewController();
    NavigationController::itemFor(screen).hidesBackButton = true;
    nav->pushViewController(screen, false);
    shots::waitInRealTime([screen] { return !!screen->member(); }, true);
    // The photos are asked for once the card is filled.
    shots::waitInRealTime([] { return ImageLoader::shared().pendingCount() == 0; }, false);
    return screen;
}

} // namespace

RWA_SCENE("profile.preview")
{
    preview(window, true);
    return window;
}

RWA_SCENE("profile.preview.remark-and-grids")
{
    PreviewCollectionViewController* screen = preview(window, true);
    screen->showRemarkInfo();
    shots::settle();
    screen->webView()->setContentOffset(QPointF(0, std::max(0.0, screen->contentEnd() - screen->webView()->height())));
    shots::settle();
    return window;
}

RWA_SCENE("profile.preview.no-photos")
{
    preview(window, false);
    return window;
}
