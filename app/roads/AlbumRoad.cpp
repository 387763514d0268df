// The roads of the own photos: the album from the "我的" tab ("album": the add tile's
// sheet, the library, the square crop, the editor, the upload under its progress HUD,
// the new photo waiting for review, its approval by the service, the cover chosen in
// the viewer, a delete), and the upload screen that the proposals push for a member
// without photos ("upload": sign-in, "上传照片", an upload closes it, the next prompt).
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/EmbeddedService.h"
#include "app/RWAGuideViewController.h"
#include "app/TabBarController.h"
#include "features/common/ImageBrowserController.h"
#include "features/dating/DatingController.h"
#include "foundation/ui/RWImageView.h"
#include "features/profile/ChImageCell.h"
#include "features/profile/ChangeImageController.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/RWImageView.h"
#include "features/profile/PickEditUploadFlow.h"
#include "features/profile/UploadPhotoViewController.h"
#include "foundation/ui/HUDView.h"
#include "platform/kits/PhotoEditKit.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QPushButton>

namespace rwa {

namespace {

ChImageCell* tileOf(ChangeImageController* album, int item)
{
    album->collectionview()->scrollToItem(item, false);
    DemoRoad::settle(150);
    return qobject_cast<ChImageCell*>(album->collectionview()->cellForItem(item));
}

int photoCount(ChangeImageController* album)
{
    return int(album->chimaModel().commonPhotoList.size());
}

// The picker answers (offscreen with a sample picture; with a display the member
// chooses a file), and the editor comes up with the square picture.
PhotoEditorViewController* waitForEditor(DemoRoad& road)
{
    return road.waitForTop<PhotoEditorViewController>(road.offscreen() ? 8000 : 120000);
}

bool tapEditor(DemoRoad& road, PhotoEditorViewController* editor, const char* name)
{
    auto* button = editor->view()->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button) return road.fail(QStringLiteral("the editor has no %1").arg(QString::fromLatin1(name)));
    DemoRoad::tap(button);
    DemoRoad::settle(300);
    return true;
}

// Shoots the upload HUD while it counts, if the upload is still under way.
void shootProgress(DemoRoad& road, pickEditUploadFlow* flow, const QString& name)
{
    DemoRoad::waitUntil([flow] { return flow->HUD() && flow->HUD()->isVisible(); }, 2000);
    if (flow->HUD() && flow->HUD()->isVisible()) road.shoot(name);
}

bool albumRoad(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    const long long me = road.service()->sampleAccount().memberId;
    bool loaded = false;
    MineViewController* mine = openMineTab(road, tabs, 4000, 500, loaded);
    if (!mine || !loaded) return road.fail(QStringLiteral("the 我的 tab did not load"));
    road.shoot(QStringLiteral("mine"));

    // "相册管理"
    DemoRoad::tap(mine->headerItem(MineViewController::kPhotoItemTag));
    auto* album = road.waitForTop<ChangeImageController>();
    if (!album || !DemoRoad::waitUntil([album] { return album->loadedAlbums() > 0; }, 4000))
        return road.fail(QStringLiteral("the album did not load"));
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("album"));

    // The add tile, "照片图库", the editor with the square picture, the upload.
    const int before = photoCount(album);
    DemoRoad::tap(tileOf(album, before));
    if (!DemoRoad::waitUntil([album] { return album->sourceSheet() && album->sourceSheet()->isVisibleSheet(); }, 3000))
        return road.fail(QStringLiteral("the add tile opened no sheet"));
    DemoRoad::settle(ActionSheet::kAnimationMs + 200);
    road.shoot(QStringLiteral("album-sheet"));
    DemoRoad::tap(album->sourceSheet()->button(0));
    PhotoEditorViewController* editor = waitForEditor(road);
    if (!editor) return road.fail(QStringLiteral("no editor after the pick"));
    road.shoot(QStringLiteral("editor"));
    if (!tapEditor(road, editor, "photoEditorRotate")) return false;
    road.shoot(QStringLiteral("editor-rotated"));
    if (!tapEditor(road, editor, "photoEditorDone")) return false;
    shootProgress(road, album->flow(), QStringLiteral("album-uploading"));
    if (!DemoRoad::waitUntil([album, before] { return photoCount(album) == before + 1; }, 10000))
        return road.fail(QStringLiteral("the new photo is not in the album"));
    DemoRoad::settle(HUDView::kFadeMs + 600);
    road.shoot(QStringLiteral("album-new-photo"));

    // The service approves it (rwa_app --photos approve <member id> does the same by hand).
    road.service()->decidePhotos(me, true);
    album->loadData();
    const int added = before;
    if (!DemoRoad::waitUntil(
            [album, added] {
                return photoCount(album) > added && album->chimaModel().commonPhotoList.at(added).ApproveStatus() == 1;
            },
            4000))
        return road.fail(QStringLiteral("the approval did not show"));
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("album-approved"));

    // The viewer in the own-album mode: the approved photo becomes the cover.
    const QString newId = album->chimaModel().commonPhotoList.at(added).ID();
    DemoRoad::tap(tileOf(album, added));
    auto* viewer = road.waitForTop<ImageBrowserController>();
    if (!viewer || !viewer->coverbutton) return road.fail(QStringLiteral("the viewer did not open with its cover button"));
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("viewer"));
    DemoRoad::tap(viewer->coverbutton);
    if (!DemoRoad::waitUntil(
            [&] { return road.top<ChangeImageController>() == album && album->chimaModel().mainPhotoID() == newId; }, 6000))
        return road.fail(QStringLiteral("the cover did not move"));
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("album-cover"));

    // A delete: the rejected photo.
    int rejected = -1;
    for (int i = 0; i < photoCount(album); ++i)
        if (album->chimaModel().commonPhotoList.at(i).ApproveStatus() > 1) rejected = i;
    if (rejected < 0) return road.fail(QStringLiteral("no rejected photo to delete"));
    const int count = photoCount(album);
    ChImageCell* cell = tileOf(album, rejected);
    if (!cell) return road.fail(QStringLiteral("no tile for the rejected photo"));
    DemoRoad::tap(cell->delete1);
    if (!DemoRoad::waitUntil([album, count] { return photoCount(album) == count - 1; }, 4000))
        return road.fail(QStringLiteral("the delete did not go through"));
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("album-deleted"));
    return true;
}

bool uploadRoad(DemoRoad& road)
{
    const DemoMember member = road.service()->photolessMember();
    if (!signInByPhone(road, QString::fromStdString(member.phone), QString::fromStdString(member.password),
                       QStringLiteral("login")))
        return false;
    // The proposals see "PhotoNo" 0 and push the upload screen.
    auto* screen = road.waitForTop<UploadPhotoViewController>(10000);
    if (!screen) return road.fail(QStringLiteral("the proposals pushed no upload screen"));
    DemoRoad::settle(500);
    road.shoot(QStringLiteral("upload"));
    DemoRoad::tap(screen->view()->findChild<QPushButton*>(QStringLiteral("libraryButton")));
    PhotoEditorViewController* editor = waitForEditor(road);
    if (!editor) return road.fail(QStringLiteral("no editor after the pick"));
    road.shoot(QStringLiteral("upload-editor"));
    QPointer<UploadPhotoViewController> alive(screen);
    pickEditUploadFlow* flow = screen->flow();
    if (!tapEditor(road, editor, "photoEditorDone")) return false;
    if (alive) shootProgress(road, flow, QStringLiteral("uploading"));
    // Done: the screen closes, and the proposals show their next prompt.
    if (!road.waitForTop<DatingController>(10000)) return road.fail(QStringLiteral("the upload screen did not close"));
    DemoRoad::settle(HUDView::kFadeMs + 1200);
    road.shoot(QStringLiteral("next-prompt"));
    return true;
}

} // namespace

void registerAlbumRoads()
{
    addDemoRoad({QStringLiteral("album"),
                 QStringLiteral(
                     "我的 → 相册管理: add a photo (library, crop, editor, upload), approve it, make it the cover, delete one"),
                 albumRoad});
    addDemoRoad({QStringLiteral("upload"),
                 QStringLiteral("a member without photos signs in; 上传照片 opens, an upload closes it, the next prompt follows"),
                 uploadRoad});
}

} // namespace rwa
