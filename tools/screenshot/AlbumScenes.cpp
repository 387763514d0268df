// Scenes of the own photo album against the sample double: the grid with every review
// state and the add tile, the empty album of the member without photos, the add
// tile's source sheet, and the viewer on an approved photo with its cover button.
#include "features/common/ImageBrowserController.h"
#include "features/profile/ChangeImageController.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SamplePhotos.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

namespace {

using namespace rwa;

dbl::ServiceDouble& albumService()
{
    static dbl::ServiceDouble* service = shots::startSampleService();
    return *service;
}

void signedInAs(long long member)
{
    dbl::ServiceDouble& s = albumService();
    const auto account = s.sampleWorld()->accounts().byId(member);
    shots::signInAgainst(s, member, account ? account->token : std::string());
}

// Runs in real time until `done` holds and no request is in flight, then lets the
// pictures and animations finish.
void waitFor(const std::function<bool()>& done)
{
    shots::waitInRealTime(done, true);
}

ChangeImageController* albumOf(Window* window, long long member)
{
    signedInAs(member);
    NavigationController* nav = shots::stackIn(window, new ViewController());
    auto* album = new ChangeImageController();
    nav->pushViewController(album, false);
    shots::settle();
    waitFor([album] { return album->loadedAlbums() > 0; });
    return album;
}

long long sampleMember()
{
    return dbl::sampleAccount().memberId;
}

} // namespace

RWA_SCENE("album.states")
{
    albumOf(window, sampleMember());
    return window;
}

RWA_SCENE("album.empty")
{
    albumOf(window, dbl::samplePhotolessMember().memberId);
    return window;
}

RWA_SCENE("album.source-sheet")
{
    ChangeImageController* album = albumOf(window, sampleMember());
    album->didSelectItem(*album->collectionview(), int(album->chimaModel().commonPhotoList.size()));
    waitFor([album] { return album->sourceSheet() != nullptr; });
    return window;
}

RWA_SCENE("album.viewer-cover")
{
    ChangeImageController* album = albumOf(window, sampleMember());
    // The second photo: approved, not the cover.
    album->didSelectItem(*album->collectionview(), 1);
    waitFor([album] { return qobject_cast<ImageBrowserController*>(album->navigationController()->topViewController()); });
    return window;
}
