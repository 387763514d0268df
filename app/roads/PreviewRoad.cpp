// The road of the own profile preview: "我的", the basic data, its first row opens
// "档案预览" (the own card as others see it); the remark expanded, the grids at the
// bottom; a photo opens the viewer on the plain list of paths; back. Then a chat's
// own avatar opens the same preview, and back to the chat.
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "features/common/ImageBrowserController.h"
#include "features/common/MemberCard.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/messages/MyTableViewCell.h"
#include "features/profile/FilesViewController.h"
#include "features/profile/MineViewController.h"
#include "features/profile/PreviewCollectionViewController.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/RWImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/TableView.h"

namespace rwa {

namespace {

// Null means either that the preview did not come on top or that its member did not arrive in
// time; callers report both with one message. Both the basic data and the chat use it, so
// lookThrough starts with a loaded card.
PreviewCollectionViewController* waitForPreview(DemoRoad& road)
{
    auto* preview = road.waitForTop<PreviewCollectionViewController>();
    if (!preview) return nullptr;
    // The member is an optional that stays empty until the data is in, and the card has nothing to
    // show before that.
    if (!DemoRoad::waitUntil([preview] { return preview->member().has_value(); }, 6000)) return nullptr;
    DemoRoad::settle(800); // the photos come in
    return preview;
}

// The card from top to bottom, a photo in the viewer, and back.
bool lookThrough(DemoRoad& road, PreviewCollectionViewController* preview, const QString& prefix)
{
    // The prefix keeps the pictures of the two visits apart: "preview-remark" from the basic data,
    // "chat-preview-remark" from the chat.
    road.shoot(prefix);
    DemoRoad::tap(preview->remarkLbl());
    DemoRoad::settle(300);
    road.shoot(prefix + QStringLiteral("-remark"));
    // Scrolls so that the end of the content meets the bottom of the view: an end of 1500 in a
    // view 600 high gives an offset of 900. A card shorter than the view would give a negative
    // offset, which the max turns into 0. The end is read after the remark was tapped, so it
    // counts the expanded text.
    preview->webView()->setContentOffset(QPointF(0, std::max(0.0, preview->contentEnd() - preview->webView()->height())));
    DemoRoad::settle(400);
    road.shoot(prefix + QStringLiteral("-grids"));
    // Back to the top, so that the photos are on view again for the tap below.
    preview->webView()->setContentOffset(QPointF(0, 0));
    DemoRoad::settle(300);

    // Pages count from 0, so page 1 is the second photo. With one photo or none the step is left
    // out and the first page stays.
    if (preview->imageData().size() > 1) {
        preview->scrollView()->scrollToPage(1, false);
        DemoRoad::settle(600);
        road.shoot(prefix + QStringLiteral("-second-photo"));
    }
    RWImageView* page = nullptr;
    // Finds the image view of the page now showing, the one whose x equals the scroll offset. With
    // pages 320 wide and the second on view, the view at x 0 is taken first and then replaced by
    // the one at x 320. If none matches exactly, the first view stays as the choice; with no views
    // `page` is null and the road fails.
    for (RWImageView* v : preview->visibleImageViews())
        if (!page || v->x() == preview->scrollView()->contentOffset().x()) page = v;
    if (!page) return road.fail(QStringLiteral("no photo on the preview"));
    DemoRoad::tap(page);
    auto* viewer = road.waitForTop<ImageBrowserController>();
    if (!viewer) return road.fail(QStringLiteral("the photo did not open the viewer"));
    // The viewer has more than one way of being fed; from the preview it must be on the plain list
    // of paths, so any other mode fails the road.
    if (viewer->index1 != ImageBrowserController::PhotoPaths)
        return road.fail(QStringLiteral("the viewer opened in mode %1").arg(viewer->index1));
    DemoRoad::settle(800);
    road.shoot(prefix + QStringLiteral("-viewer"));
    // Without a navigation controller nothing is popped, and the wait below then fails the road.
    if (NavigationController* nav = viewer->navigationController()) nav->popViewControllerAnimated(false);
    if (!road.waitForTop<PreviewCollectionViewController>()) return road.fail(QStringLiteral("the viewer did not close"));
    road.shoot(prefix + QStringLiteral("-back-from-viewer"));
    // `preview` is still valid here, as it stayed on the stack beneath the viewer. This tap leaves
    // the preview itself; the caller checks that the right screen is below it.
    DemoRoad::tap(preview->backBBI());
    DemoRoad::settle(400);
    return true;
}

bool previewRoad(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    bool loaded = false;
    MineViewController* mine = openMineTab(road, tabs, 6000, 400, loaded);
    if (!mine || !loaded) return road.fail(QStringLiteral("the 我的 tab did not come"));
    DemoRoad::tap(mine->headerItem(MineViewController::kFileItemTag));
    auto* files = road.waitForTop<FilesViewController>();
    // The row tapped next needs the record, so being on top is not enough.
    if (!files || !DemoRoad::waitUntil([files] { return files->hasRecord(); }, 6000))
        return road.fail(QStringLiteral("the basic data did not load"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("files"));
    tapRow(files->tableview(), IndexPath{0, 0});
    PreviewCollectionViewController* preview = waitForPreview(road);
    if (!preview) return road.fail(QStringLiteral("the first row did not open the preview"));
    if (!lookThrough(road, preview, QStringLiteral("preview"))) return false;
    if (!road.waitForTop<FilesViewController>()) return road.fail(QStringLiteral("back did not reach the basic data"));
    road.shoot(QStringLiteral("files-again"));
    // Takes the basic data off the 我的 tab before the road moves on to the messages.
    if (NavigationController* nav = files->navigationController()) nav->popViewControllerAnimated(false);
    DemoRoad::settle(300);

    // The own avatar in a chat.
    tabs->setSelectedIndex(TabMessages);
    auto* tab = road.waitForTop<MessageViewController>();
    if (!tab || !DemoRoad::waitUntil([tab] { return tab->rows().size() > 4; }, 8000))
        return road.fail(QStringLiteral("the conversations did not load"));
    int row = -1;
    // Takes the first row that has no pkey and does have a date, passing over the rest. If rows 0
    // and 1 carry a pkey and row 2 has a date, the result is 2; the `row < 0` in the condition
    // then ends the loop.
    for (int i = 0; i < tab->rows().size() && row < 0; ++i)
        if (tab->rows()[i].pkey.isNull() && !tab->rows()[i].date.isEmpty()) row = i;
    if (row < 0) return road.fail(QStringLiteral("no conversation to open"));
    tapRow(tab->tableView(), IndexPath{0, row});
    auto* chat = road.waitForTop<ChattingViewController>();
    if (!chat || !DemoRoad::waitUntil([chat] { return !chat->rows().isEmpty(); }, 8000))
        return road.fail(QStringLiteral("the chat did not open"));
    int sent = -1;
    // Searches from the newest end for the member's last sent message, since only such a row has
    // the own avatar. With five rows of which 1 and 3 are sent, it stops at 3.
    for (int i = int(chat->rows().size()) - 1; i >= 0 && sent < 0; --i)
        if (chat->rows()[i].isSent()) sent = i;
    if (sent < 0) return road.fail(QStringLiteral("the chat has no message of the member"));
    // The row has to be scrolled into view first, because cellForRow below has a cell only for
    // rows on view.
    chat->tableView()->scrollToRow(IndexPath{0, sent}, TableView::ScrollPosition::Middle);
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("chat"));
    auto* cell = qobject_cast<MyTableViewCell*>(chat->tableView()->cellForRow(IndexPath{0, sent}));
    if (!cell) return road.fail(QStringLiteral("the member's message is not on view"));
    DemoRoad::tap(cell->headImageView());
    PreviewCollectionViewController* fromChat = waitForPreview(road);
    if (!fromChat) return road.fail(QStringLiteral("the own avatar did not open the preview"));
    // The same look through as before, so a difference between the two ways in shows up as a
    // failure or in the pictures.
    if (!lookThrough(road, fromChat, QStringLiteral("chat-preview"))) return false;
    if (!road.waitForTop<ChattingViewController>()) return road.fail(QStringLiteral("back did not reach the chat"));
    return road.shoot(QStringLiteral("chat-again"));
}

} // namespace

// Only adds the road to the list under its name; previewRoad runs later, when that road is chosen.
void registerPreviewRoads()
{
    addDemoRoad({QStringLiteral("preview"),
                 QStringLiteral("档案预览 from the basic data's first row and from the own avatar in a chat: the card, "
                                "the remark, the grids, a photo in the viewer, back"),
                 previewRoad, false});
}

} // namespace rwa
