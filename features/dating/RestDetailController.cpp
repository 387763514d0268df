/*
 * Loads one restaurant by ID and builds a scrolling page from the reply: main picture, picture
 * strips, then data rows. handleReply sorts out unusable replies and fill creates the widgets
 * once. Two heights become known only later, that of the picture and that of the rows, and each of
 * them calls relayout, which stacks everything again from the top.
 */
#include "features/dating/RestDetailController.h"

#include "features/dating/ConfirmedPieces.h"
#include "features/dating/MapViewController.h"
#include "features/dating/RestDetailCell.h"
#include "features/dating/RestScrollCell.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QPushButton>

namespace rwa {

RestDetailController::RestDetailController(QObject* parent) : OneBaseViewController(parent)
{}

RestDetailController::~RestDetailController() = default;

void RestDetailController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setPageViewName(title());
    hiderightItem();
    QWidget* v = view();
    QPalette p = v->palette();
    p.setBrush(QPalette::Window, QBrush(Bundle::image(QStringLiteral("bg.png"))));
    v->setPalette(p);
    v->setAutoFillBackground(true);

    QPointer<RestDetailController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/GetServiceMerchant"), {{QStringLiteral("id"), ID}}, 1,
        [self](const QVariant& reply) {
            if (!self) return;
            if (const std::optional<QVariantMap> object = confirmed::replyObject(reply)) self->handleReply(*object);
        },
        CKHttpCommunicate::clientMessageOnly());
}

// A success value of "0" means there is no such restaurant: the screen is popped and a message
// appears. A reply without a service dictionary builds nothing. Only the remaining replies reach
// fill.
void RestDetailController::handleReply(const QVariantMap& reply)
{
    if (textOf(reply.value(QStringLiteral("success"))) == QLatin1String("0")) {
        if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
        Alert::showMessage(QStringLiteral("没有该餐厅信息"), screenHeight() / 1.35);
        return;
    }
    // Without a restaurant object the reply is of the wrong shape: a failed request.
    if (!isDictionary(reply.value(QStringLiteral("service")))) {
        // replyObject is called here with an empty value for its effect alone, as its result is
        // dropped. A reply that refusedReply already recognises does not get this second
        // treatment.
        if (!confirmed::refusedReply(reply)) confirmed::replyObject(QVariant());
        return;
    }
    // The reply is captured by copy, because fill runs later, when the reference passed in here is
    // no longer valid.
    Scheduler::shared().async([this, reply] { fill(reply); }, this);
}

void RestDetailController::fill(const QVariantMap& reply)
{
    // The scroll view marks the page as built. A second run would also append the same pictures to
    // m_data and m_menudata again.
    if (m_scroll) return;
    // If the dictionary cannot be turned into a model, an empty one is used and the rows show just
    // their captions.
    m_model = fillFromDictionary<RestaurantModel>(reply.value(QStringLiteral("service"))).value_or(RestaurantModel());
    setPageViewName(title());

    QWidget* v = view();
    m_scroll = new DocumentScrollView(v);
    m_scroll->setObjectName(QStringLiteral("scrollview"));
    confirmed::fillParent(m_scroll, confirmed::kBarBottom);
    QWidget* content = m_scroll->contentView();
    const double W = screenWidth();

    m_image = new RWImageView(content);
    m_image->setObjectName(QStringLiteral("imageview"));
    m_image->setClipsToBounds(true);
    m_image->setContentMode(RWImageView::ScaleToFill);
    ps::setLayerWithCr(m_image, 5);
    // The height starts at zero and stays so until the load callback below knows the picture's
    // proportions.
    m_image->setGeometry(10, 10, int(W - 20), 0);
    const QPixmap placeholder = Bundle::image(QStringLiteral("noavatar_middle"));
    m_image->setImage(placeholder);
    QPointer<RestDetailController> self(this);
    // The picture's shape sets the view's height: it comes first, with the picture decoded
    // at the view's width; then the view takes it decoded for its final frame.
    const QUrl url = confirmed::escapedImageUrl(m_model.Picture);
    const DisplaySize width = DisplaySize::ofWidth(W - 20, m_image->devicePixelRatioF());
    ImageLoader::shared().load(url, width, this, [self, placeholder, W, url](const QPixmap& pm, const QSize& picture) {
        if (!self || !self->m_image) return;
        // A failed load falls back to the placeholder's proportions. The height scales with the
        // screen width: a picture of 800 by 600 on a screen 400 wide gives 300. A width of zero
        // gives height 0 instead of a division by zero.
        const QSize shown = pm.isNull() ? placeholder.size() : picture;
        self->m_pictureHeight = shown.width() > 0 ? shown.height() * W / shown.width() : 0;
        // The frame is set before the display size is read, since that size depends on it.
        self->relayout();
        if (pm.isNull()) return;
        // The picture at the view's width shows until the one for its frame is there.
        if (self->m_image->displaySize().isEmpty()) self->m_image->setImage(pm);
        else self->m_image->setImageWithURL(url, pm);
    });

    // A PicMin that is no list counts as empty. Elements that give no model are skipped, and the
    // order within each group is kept.
    for (const QVariant& element :
         isList(reply.value(QStringLiteral("PicMin"))) ? reply.value(QStringLiteral("PicMin")).toList() : QVariantList()) {
        std::optional<PicsModel> pic = fillFromDictionary<PicsModel>(element);
        if (!pic) continue;
        (pic->PicType == QLatin1String("room") ? m_data : m_menudata).append(*pic);
    }

    m_strips = new RestScrollCell(content);
    // The strips have no navigation stack of their own; they reach it through this pointer when a
    // thumbnail is tapped.
    m_strips->fuself = this;
    m_strips->setRestaurantPictures(m_data, m_menudata);
    m_strips->show();

    m_rows = new RestDetailCell(content);
    connect(m_rows->mapbtn(), &QPushButton::clicked, this, &RestDetailController::position);
    // Texts and the heightFixed connection come before the geometry and show(), which set off the
    // panel's only measuring layout. Texts set later would not change its height, and a later
    // connection would miss the signal.
    m_rows->refreshUI(m_model);
    connect(m_rows, &RestRowsPanel::heightFixed, this, &RestDetailController::relayout);
    m_rows->setGeometry(10, 0, int(W - 20), int(RestDetailCell::viewHeight()));
    m_rows->show();
    m_scroll->show();
    // Gives the strips and rows their first positions without waiting for the picture.
    relayout();
}

// Stacks the parts by running sums, so it can be called again whenever a height changes. With a
// picture height of 300 the strips start at 10 + 300 + 10 = 320, and the rows 5 below the strips'
// bottom. The scrollable height ends 50 below the rows.
void RestDetailController::relayout()
{
    if (!m_scroll || !m_image) return;
    const double W = screenWidth();
    m_image->setGeometry(10, 10, int(m_scroll->width() - 20), int(m_pictureHeight));
    const double stripsTop = m_image->y() + m_pictureHeight + 10;
    m_strips->setGeometry(10, int(stripsTop), int(W - 20), int(RestScrollCell::panelHeight()));
    const double rowsTop = stripsTop + m_strips->height() + 5;
    m_rows->move(10, int(rowsTop));
    m_scroll->setContentSize(QSizeF(0, rowsTop + m_rows->height() + 50));
}

// The id is set before the push, because the map screen reads it when its view loads. Without a
// navigation stack nothing takes the new screen over, so it is deleted.
void RestDetailController::position()
{
    auto* map = new MapViewController();
    map->ServiceID = ID;
    if (NavigationController* nav = navigationController()) nav->pushViewController(map, false);
    else delete map;
}

} // namespace rwa
