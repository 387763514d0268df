/*
 * Shows one member record in a shared MemberCard and passes taps on. viewDidLoad builds the card
 * first and then asks the service for the record. The reply goes through applyReply, which stores
 * it in m_member and schedules loadData, and loadData hands the record to the card. The pager
 * calls back into onClick and onClick1, which push further screens on the same stack. The getters
 * at the end keep no state of their own: they read the card, and give an empty value until
 * viewDidLoad has made it.
 */
#include "features/profile/PreviewCollectionViewController.h"

#include "features/common/BasicInfoView.h"
#include "features/common/ImageBrowserController.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "features/common/ProfileSupport.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/PushedScreen.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Scheduler.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {

const QString kTitle = QStringLiteral("档案预览");

} // namespace

PreviewCollectionViewController::PreviewCollectionViewController(QObject* parent) : ViewController(parent)
{
    // The title goes in as a function, so it can be read later; the title itself is only set on
    // the next line.
    setUpPushedScreen(this, {[this] { return title(); }});
    setTitle(kTitle);
}

PreviewCollectionViewController::~PreviewCollectionViewController() = default;

QPushButton* PreviewCollectionViewController::backBBI()
{
    return m_backBBI.getOrMake([this] { return backBarItem(this, [this] { goBackAction(); }); });
}

// ---- building -------------------------------------------------------------------------

void PreviewCollectionViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The controls come before the request because loadData gives up without a card, and a record
    // that arrived then would not be drawn.
    initControls();
    initData();
    NavigationItem& item = NavigationController::itemFor(this);
    item.leftItem = backBBI();
    item.rightItem = nullptr;
    // navigationController() is null while the screen is on no stack; the item is filled in either
    // way.
    if (NavigationController* nav = navigationController()) nav->updateBar();
}

void PreviewCollectionViewController::initControls()
{
    QWidget* root = view();
    root->setObjectName(QStringLiteral("PreviewCollectionViewController"));
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, Qt::white);
    root->setPalette(p);
    setTitle(kTitle);

    m_card = new MemberCard(MemberCard::Config::forHost(MemberCard::Host::Preview), this);
    // The card gets its host before initControls, so the host is already known while the controls
    // are built.
    m_card->host = this;
    // The card lies under the navigation bar and fills the rest of the screen.
    m_card->initControls(root, QRectF(0, 64, screenWidth(), screenHeight() - 64).toRect());
    // Both handlers capture this without a guard, so the pager must not call them once the screen
    // is gone. On a screen 812 high the card above them starts at 64 and is 748 high.
    PhotoPager* pager = m_card->pager();
    pager->onPageTap = [this](RWImageView* v) { onClick(v); };
    pager->onNoPhotoTap = [this] { onClick1(); };
}

// ---- loading --------------------------------------------------------------------------

void PreviewCollectionViewController::initData()
{
    const QVariantMap params{{QStringLiteral("MemberID"), memberIdText()}};
    // The reply can come after the screen was closed. The QPointer is null by then and the reply
    // is dropped.
    QPointer<PreviewCollectionViewController> self(this);
    // No loading cover; a failure leaves the card as built.
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/ViewMember"), params, 1,
        [self](const QVariant& reply) {
            if (self) self->applyReply(reply);
        },
        CKHttpCommunicate::clientMessageOnly(), nullptr);
}

// Turns the reply into a record and replaces m_member at once, but leaves the drawing to a later
// turn of the scheduler. If a second reply comes before that turn, the scheduled fills both draw
// the newer record, since loadData reads m_member when it runs.
void PreviewCollectionViewController::applyReply(const QVariant& reply)
{
    // The reply is shown whatever its "Status"; anything but an object changes nothing.
    std::optional<PreviewModel> filled = fillFromDictionary<PreviewModel>(reply);
    // An earlier record stays in place and on view when the reply cannot be read.
    if (!filled) return;
    m_member = std::move(filled);
    QPointer<PreviewCollectionViewController> self(this);
    Scheduler::shared().async(
        [self] {
            // The guard is needed a second time: the screen may go away between the reply and this
            // turn.
            if (self) self->loadData();
        },
        this);
}

void PreviewCollectionViewController::loadData()
{
    // This method is public and may be called before the view has loaded or a record has come; it
    // then does nothing.
    if (!m_member || !m_card) return;
    // The card fills the pager (setupScrollView), the name bar, the remark, the basic
    // data and the sections in that order.
    m_card->loadData(*m_member);
}

void PreviewCollectionViewController::setupScrollView()
{
    // Lays out the photos alone, without touching the name bar, the remark or the sections.
    if (m_card) m_card->pager()->setupScrollView();
}

// ---- taps -----------------------------------------------------------------------------

void PreviewCollectionViewController::onClick(RWImageView* photo)
{
    NavigationController* nav = navigationController();
    // The checks stand before the viewer is made, so no viewer is left without an owner when there
    // is no stack to push it on.
    if (!photo || !nav) return;
    auto* viewer = new ImageBrowserController();
    viewer->index1 = ImageBrowserController::PhotoPaths;
    // Photo tags count from 100, so the view tagged 102 opens the viewer at index 2. The tags must
    // follow the order of imageData(), because the whole list is handed over and the index points
    // into it.
    viewer->index = tagOf(photo) - 100;
    QVariantList paths;
    // The viewer takes a list of variants, so the paths are copied over one by one in their order.
    for (const QString& path : imageData()) paths.append(path);
    viewer->mutarray = paths;
    nav->pushViewController(viewer, false);
}

void PreviewCollectionViewController::onClick1()
{
    NavigationController* nav = navigationController();
    // Leaves before the album is created, for the same reason as in onClick: without a stack
    // nothing would own it.
    if (!nav) return;
    // The album is made by class name: the preview does not need it to be built.
    if (ViewController* album = ScreenRegistry::create(QStringLiteral("ChangeImageController")))
        nav->pushViewController(album, false);
}

void PreviewCollectionViewController::showRemarkInfo()
{
    if (m_card) m_card->showRemarkInfo();
}

void PreviewCollectionViewController::goBackAction()
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

// ---- lifecycle ------------------------------------------------------------------------

void PreviewCollectionViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // The tab bar comes back on leaving the view, not only on going back, so a screen pushed from
    // here has to hide it again if it wants it hidden.
    if (TabBarControllerBase* tabs = tabBarController()) tabs->setTabBarHidden(false);
    AppState* app = AppState::shared();
    // The flag sits in the shared AppState and outlives this screen; left set, it would still be
    // there the next time something reads it.
    if (app->notiLookBool) app->notiLookBool = false;
}

// ---- what the card shows --------------------------------------------------------------

QStringList PreviewCollectionViewController::imageData() const
{
    // An empty list can mean no card yet, no record yet or a record without photos; member() tells
    // whether a record has come. onClick passes this same list to the viewer.
    return m_card ? m_card->pager()->imageData : QStringList();
}
QStringList PreviewCollectionViewController::interestArr() const
{
    // The interest and sports entries come from the card's grid, while the photos come from its
    // pager.
    return m_card ? m_card->grid().interestArr : QStringList();
}
QStringList PreviewCollectionViewController::sportsArr() const
{
    return m_card ? m_card->grid().sportsArr : QStringList();
}
QList<RWImageView*> PreviewCollectionViewController::visibleImageViews() const
{
    return m_card ? m_card->pager()->visibleImageViews() : QList<RWImageView*>();
}
QList<RWImageView*> PreviewCollectionViewController::reusedImageViews() const
{
    return m_card ? m_card->pager()->reusedImageViews() : QList<RWImageView*>();
}
RWImageView* PreviewCollectionViewController::noPhotoView() const
{
    return m_card ? m_card->pager()->placeholderView() : nullptr;
}
CardScrollView* PreviewCollectionViewController::webView() const
{
    // The card holds its views through pointer objects, so this getter and the ones like it can
    // return null even when there is a card. Callers must check the result and must not delete it.
    return m_card ? m_card->webView.data() : nullptr;
}
PagedScrollView* PreviewCollectionViewController::scrollView() const
{
    return m_card ? m_card->scrollView.data() : nullptr;
}
QWidget* PreviewCollectionViewController::nicknameView() const
{
    return m_card ? m_card->nicknameView.data() : nullptr;
}
QLabel* PreviewCollectionViewController::nameLabel() const
{
    return m_card ? m_card->nameLabel.data() : nullptr;
}
QLabel* PreviewCollectionViewController::validateBadge() const
{
    return m_card ? m_card->validateBadge.data() : nullptr;
}
QLabel* PreviewCollectionViewController::remarkLbl() const
{
    return m_card ? m_card->remarkLbl.data() : nullptr;
}
QLabel* PreviewCollectionViewController::remarkImage() const
{
    return m_card ? m_card->remarkImage.data() : nullptr;
}
BasicInfoView* PreviewCollectionViewController::basicInfoView() const
{
    return m_card ? m_card->basicInfoView.data() : nullptr;
}
QLabel* PreviewCollectionViewController::interestLbl() const
{
    return m_card ? m_card->interestLbl.data() : nullptr;
}
QWidget* PreviewCollectionViewController::interestView() const
{
    return m_card ? m_card->interestView.data() : nullptr;
}
QLabel* PreviewCollectionViewController::sportsLbl() const
{
    return m_card ? m_card->sportsLbl.data() : nullptr;
}
QWidget* PreviewCollectionViewController::sportsView() const
{
    return m_card ? m_card->sportsView.data() : nullptr;
}
double PreviewCollectionViewController::nicknameHeight() const
{
    // Read from the view itself, so it follows the bar's present height; 0 when either the card or
    // the bar is missing.
    return m_card && m_card->nicknameView ? m_card->nicknameView->height() : 0;
}
double PreviewCollectionViewController::remarkHeight() const
{
    // The height is the card's own figure, not that of remarkLbl, so it is asked from the card.
    return m_card ? m_card->remarkHeight() : 0;
}
QString PreviewCollectionViewController::remarkText() const
{
    return m_card ? m_card->remarkText() : QString();
}
double PreviewCollectionViewController::contentEnd() const
{
    // 0 stands for a card that has not been built, so callers should not take it for a measured
    // end before viewDidLoad.
    return m_card ? m_card->contentEnd() : 0;
}

} // namespace rwa
