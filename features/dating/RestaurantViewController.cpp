/*
 * Shows restaurants by region from one request made when the view loads. viewDidLoad builds the
 * table before loadData asks, handleReply turns the reply into two lists and reloads the table,
 * and the data source methods answer from these lists. Section n takes its heading from m_data and
 * its rows from m_dataSource, so both lists must grow together and keep the same order. A tapped
 * row pushes a detail screen carrying the restaurant's ID and name.
 */
#include "features/dating/RestaurantViewController.h"

#include "features/dating/ConfirmedPieces.h"
#include "features/dating/RestDetailController.h"
#include "features/dating/RestaurantCell.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/PVReusableView.h"
#include "platform/core/Bundle.h"
#include "platform/core/ValueReading.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

RestaurantViewController::RestaurantViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setTitle(QStringLiteral("餐厅展示"));
    setPageViewName(QStringLiteral("餐厅展示"));
}

// The table was given plain pointers to this screen, so they are cleared in case it lives longer.
// m_table is a QPointer and reads null when the table went first.
RestaurantViewController::~RestaurantViewController()
{
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void RestaurantViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    // Its own title, whatever the opener set (the "我的" row names it "约会餐厅展示").
    setTitle(QStringLiteral("餐厅展示"));
    hiderightItem();
    QWidget* v = view();
    m_table = new TableView(v);
    m_table->setObjectName(QStringLiteral("tableview"));
    confirmed::fillParent(m_table, confirmed::kBarBottom);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->registerClass<RestaurantCell>(RestaurantCell::identifier());
    m_table->setRowHeight(kRowHeight);

    // The picture is scaled to the screen's width with its proportions kept: 640 x 320 on a screen
    // 320 wide gives a header 160 high. A missing picture gives height 0, which also avoids
    // dividing by a zero width.
    const QPixmap top = Bundle::image(QStringLiteral("hall_top.jpg"));
    auto* header = new QLabel();
    header->setObjectName(QStringLiteral("hallTop"));
    header->setScaledContents(true);
    header->setPixmap(top);
    const double w = screenWidth();
    const double h = top.isNull() || top.width() == 0 ? 0 : w * top.height() / top.width();
    header->resize(int(w), int(h));
    m_table->setTableHeaderView(header);
    m_table->show();
    loadData();
}

// The reply may come after the screen is gone; the QPointer then reads null and the reply is
// dropped.
void RestaurantViewController::loadData()
{
    QPointer<RestaurantViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/GetServiceMerchantAll"), {}, 1,
        [self](const QVariant& reply) {
            if (self) self->handleReply(reply);
        },
        CKHttpCommunicate::clientMessageOnly(), view());
}

void RestaurantViewController::handleReply(const QVariant& reply)
{
    const std::optional<QVariantMap> object = confirmed::replyObject(reply);
    if (!object || confirmed::refusedReply(*object)) return;
    const QVariant regions = object->value(QStringLiteral("Restauran"));
    if (isList(regions)) {
        for (const QVariant& region : regions.toList()) {
            // A region that can't be read is skipped in both lists, which keeps their indexes in
            // step. Entries are added without clearing the lists first, which fits the single
            // loadData call.
            std::optional<HobbyModel> model = fillFromDictionary<HobbyModel>(region);
            if (!model) continue;
            m_dataSource.append(fillEachFromList<RestaurantModel>(region.toMap().value(QStringLiteral("Restaurant"))));
            m_data.append(*model);
        }
    }
    if (m_table) m_table->reloadData();
}

int RestaurantViewController::numberOfSections(TableView&)
{
    return int(m_data.size());
}

int RestaurantViewController::numberOfRows(TableView&, int section)
{
    return int(m_dataSource.value(section).size());
}

TableViewCell* RestaurantViewController::cellForRow(TableView& table, const IndexPath& path)
{
    auto* cell = static_cast<RestaurantCell*>(table.dequeueReusableCell(RestaurantCell::identifier()));
    cell->refreshUI(m_dataSource.at(path.section).at(path.row));
    return cell;
}

// A region without restaurants keeps its section, so section numbers still match m_data, but its
// header shrinks to 0.001.
double RestaurantViewController::heightForHeader(TableView&, int section)
{
    return m_dataSource.value(section).isEmpty() ? 0.001 : 40;
}

QWidget* RestaurantViewController::viewForHeader(TableView&, int section)
{
    PVReusableView* header = PVReusableView::fromNib();
    header->title()->setTextFormat(Qt::PlainText);
    header->title()->setText(m_data.at(section).Region());
    QPalette p = header->title()->palette();
    p.setColor(QPalette::WindowText, QColor(82, 82, 82));
    header->title()->setPalette(p);
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, QColor(225, 225, 225));
    header->setPalette(hp);
    return header;
}

void RestaurantViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, true);
    const RestaurantModel& model = m_dataSource.at(path.section).at(path.row);
    auto* detail = new RestDetailController();
    detail->ID = model.ID;
    detail->setTitle(model.MerchantName);
    // Without a navigation controller nothing takes the new screen over, so it is deleted here.
    if (NavigationController* nav = navigationController()) nav->pushViewController(detail, false);
    else delete detail;
}

} // namespace rwa
