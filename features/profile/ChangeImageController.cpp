/*
 * Shows the member's photos as a grid with one extra tile at the end, and keeps that grid in step
 * with the service. m_chimaModel is the shared state: loadData asks for an album, albumReplied
 * replaces the model, and the collection view then reads it back through numberOfItems and
 * cellForItem. A tap goes to the viewer or to the source sheet by its place in commonPhotoList,
 * while a tap on a tile's delete button goes through delete1 and deleteReplied. The model has to
 * change before reloadData runs, since the tiles are filled from it.
 */
#include "features/profile/ChangeImageController.h"

#include "features/common/ImageBrowserController.h"
#include "features/profile/ChImageCell.h"
#include "features/profile/PickEditUploadFlow.h"
#include "features/common/ProfileSupport.h"
#include "features/common/PendingAction.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/core/ValueReading.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {

const QString kCellId = QStringLiteral("ChImageCell");

} // namespace

ChangeImageController::ChangeImageController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setTitle(QStringLiteral("相册管理"));
    setPageViewName(QStringLiteral("相册管理"));
    m_flow = new pickEditUploadFlow(this);
    // A finished upload fetches the whole album again instead of adding a tile here, so the new
    // photo arrives with the id and review state the service gave it.
    m_flow->uploadSucceeded = [this] { loadData(); };
}

ChangeImageController::~ChangeImageController() = default;

double ChangeImageController::itemSide(double screenWidth)
{
    // The 20 points cover insets and gaps. At 320 the side is 100, and three tiles take 300 + 2 *
    // 3 + 2 * 5 = 316. At 375 it is 88.75, and four tiles take 355 + 3 * 3 + 2 * 5 = 374. A larger
    // kItemSpacing or kSectionInset can push the last tile of a row onto the next one.
    return screenWidth == 320 ? (screenWidth - 20) / 3 : (screenWidth - 20) / 4;
}

void ChangeImageController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    view()->setObjectName(QStringLiteral("ChangeImageController"));
    const QSizeF screen = Application::mainScreenSize();
    const double side = itemSide(screen.width());
    auto layout = std::make_unique<GridLayout>(QSizeF(side, side), kItemSpacing, kItemSpacing,
                                               QMarginsF(kSectionInset, kSectionInset, kSectionInset, kSectionInset));
    m_collectionview = new CollectionView(std::move(layout), view());
    m_collectionview->setObjectName(QStringLiteral("collectionview"));
    // The class is registered under the same id that cellForItem dequeues with, and its cast to
    // ChImageCell relies on that.
    m_collectionview->registerClass<ChImageCell>(kCellId);
    m_collectionview->setDataSource(this);
    m_collectionview->setDelegate(this);
    setFrame(m_collectionview, QRectF(0, kGridTop, screen.width(), screen.height() - kGridTop));
    // No album has been loaded yet, so numberOfItems gives 1 and the grid starts with the add tile
    // alone.
    m_collectionview->reloadData();
}

void ChangeImageController::viewWillAppear(bool animated)
{
    OneBaseViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    // This also runs on the way back from the viewer, so a cover chosen there is picked up.
    loadData();
}

void ChangeImageController::loadData()
{
    const QVariantMap params{{QStringLiteral("memberID"), memberIdText()}};
    // The reply can come after the screen is gone; the guarded pointer is then null and the reply
    // is dropped.
    QPointer<ChangeImageController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/GetEditPhotoJson"), params, 1,
        [self](const QVariant& reply) {
            if (self) self->albumReplied(reply);
        },
        CKHttpCommunicate::clientMessageOnly(), nullptr);
}

void ChangeImageController::albumReplied(const QVariant& reply)
{
    // A reply that is no album leaves the grid as it was.
    std::optional<ChImaModel> album = ChImaModel::fromReply(reply);
    if (!album) return;
    m_chimaModel = std::move(*album);
    ++m_loadedAlbums;
    if (m_collectionview) m_collectionview->reloadData();
}

int ChangeImageController::numberOfItems(CollectionView&)
{
    // The extra one is the add tile, so an empty album still has one item and the add tile's index
    // equals the photo count.
    return int(m_chimaModel.commonPhotoList.size()) + 1;
}

CollectionViewCell* ChangeImageController::cellForItem(CollectionView& view, int item)
{
    auto* cell = static_cast<ChImageCell*>(view.dequeueReusableCell(kCellId));
    // Tiles are reused, and connecting on each fill would make one tap call delete1 several times.
    // The property marks a tile already connected. The handler passes the button itself, so
    // delete1 reads the tag of the photo the tile holds at the time of the tap, not of the one it
    // was first filled with.
    if (!cell->property("wired").toBool()) {
        cell->setProperty("wired", true);
        QPointer<ChImageCell> c(cell);
        connect(cell->delete1, &QPushButton::clicked, this, [this, c] {
            if (c) delete1(c->delete1);
        });
    }
    // With 4 photos, items 0 to 3 are photos and item 4 is the add tile. didSelectItem draws the
    // same line, and the two must agree.
    if (item >= m_chimaModel.commonPhotoList.size()) cell->fillAddTile();
    else cell->fillPhoto(m_chimaModel.commonPhotoList.at(item), item, AppState::shared()->imgdomain);
    return cell;
}

void ChangeImageController::didSelectItem(CollectionView&, int item)
{
    if (item < 0) return;
    if (item < m_chimaModel.commonPhotoList.size()) openViewer(item);
    else showSourceSheet();
}

void ChangeImageController::openViewer(int item)
{
    // The tapped place is counted in commonPhotoList but the entries come from LookMaxImg, so both
    // lists have to run in the same order. The place is handed over counted from 1: tile 0 becomes
    // 1.
    auto* viewer = new ImageBrowserController();
    viewer->index1 = ImageBrowserController::OwnAlbum;
    viewer->photoMemberID = qint32(readInteger(m_chimaModel.mainPhotoID()));
    for (const PhotoModel& p : m_chimaModel.LookMaxImg) viewer->mutarray.append(p.toViewerEntry());
    viewer->index = item + 1;
    pushScreen(this, viewer);
}

void ChangeImageController::showSourceSheet()
{
    // A second tap on the add tile while the sheet is up does nothing. m_sheet is a QPointer, so
    // it turns null by itself once the sheet is deleted.
    if (m_sheet && m_sheet->isVisibleSheet()) return;
    QPointer<ChangeImageController> self(this);
    auto* sheet = new ActionSheet(QStringLiteral("请选择文件"), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("照片图库"), QStringLiteral("拍照上传")}, [self](ActionSheet&, int index) {
                                      if (!self) return;
                                      // The index follows the order of the two titles above: 0 is
                                      // the library, 1 the camera. Any other index starts nothing.
                                      // Reordering the titles means changing these branches too.
                                      if (index == 0) {
                                          logFunctionEvent(QStringLiteral("Onclick 照片图库"));
                                          self->m_flow->choose(false);
                                      } else if (index == 1) {
                                          logFunctionEvent(QStringLiteral("Onclick 拍照上传"));
                                          self->m_flow->choose(true);
                                      }
                                  });
    sheet->setObjectName(QStringLiteral("albumSourceSheet"));
    m_sheet = sheet;
    sheet->showInView(view(), true);
}

void ChangeImageController::delete1(QObject* sender)
{
    auto* button = qobject_cast<QWidget*>(sender);
    // A sender that is no widget gives -1. The range check also stops a tag left over from a
    // longer list, which would otherwise read past the end.
    const int index = button ? tagOf(button) : -1;
    if (index < 0 || index >= m_chimaModel.commonPhotoList.size()) return;
    // The photo is named by its id now: the answer finds it by that id, wherever it stands then.
    const QString photoId = m_chimaModel.commonPhotoList.at(index).ID();
    const QVariantMap params{{QStringLiteral("memberId"), memberIdText()}, {QStringLiteral("photoID"), photoId}};
    // One delete of a photo at a time: a second tap before the answer would ask again.
    const QString key = pending::keyOf(this, QStringLiteral("/Personal/DeleteMobilePhoto:") + photoId);
    // The key holds the photo's id, so deletes of different photos can run side by side. Both the
    // answer and the error handler are wrapped with the same key, so that either outcome ends the
    // pending delete and the photo can be tried again.
    if (!pending::begin(key)) return;
    QPointer<ChangeImageController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/DeleteMobilePhoto"), params, 0,
        pending::ending(key,
                        [self, photoId](const QVariant& reply) {
                            if (self) self->deleteReplied(photoId, reply);
                        }),
        pending::ending(key, [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 删除图片异常")); }), nullptr);
}

void ChangeImageController::deleteReplied(const QString& photoId, const QVariant& reply)
{
    // Anything but an object saying "success" "1" is a refusal (an unreadable body too).
    const QVariantMap r = isDictionary(reply) ? reply.toMap() : QVariantMap();
    // The value is compared as text, so the number 1 and the string "1" both count as done, while
    // a boolean true reads "true" and counts as a refusal.
    const bool done = isDictionary(reply) && r.value(QStringLiteral("success")).toString() == QStringLiteral("1");
    QString info = r.value(QStringLiteral("info")).toString();
    if (done) {
        const int at = m_chimaModel.removePhoto(photoId);
        // Position 0 is the cover's place. The next photo has already moved up to the front, so
        // first() is the new main photo; with none left, Photo1 becomes empty.
        if (at == 0) {
            const QList<PhotoModel>& left = m_chimaModel.commonPhotoList;
            AppState::shared()->Photo1 = left.isEmpty() ? QStringLiteral("") : left.first().photo();
            // The cover went with it: the "我的" header reloads the summary and shows
            // the cover the album has now, as after a cover chosen in the viewer.
            NotificationCenter::defaultCenter().post(notify::kMineReload);
        }
        logFunctionEvent(QStringLiteral("Onclick 删除图片成功"));
        if (m_collectionview) m_collectionview->reloadData();
    } else if (info.isEmpty()) {
        info = QStringLiteral("删除失败");
    }
    // The service's own words are shown for a success and a refusal alike. A success without words
    // stays silent, while a refusal without words has been given the default text above.
    if (!info.isEmpty()) Alert::showMessage(info, screenHeight() / 1.35);
}

void ChangeImageController::goBackAction()
{
    // After the pop only AppState is touched and none of the screen's members, so the rest does
    // not depend on the controller outliving the pop.
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
    AppState* app = AppState::shared();
    if (app->toiuxiangBool) app->toiuxiangBool = false;
}

} // namespace rwa
