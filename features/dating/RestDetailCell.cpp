/*
 * Writes a restaurant's data into the six rows, with a fixed caption before every value but the
 * description; an empty value leaves its caption standing alone. The texts must be set before the
 * panel's first layout, which measures them once.
 */
#include "features/dating/RestDetailCell.h"

#include <QLabel>

namespace rwa {

RestDetailCell::RestDetailCell(QWidget* parent) : RestRowsPanel(QStringLiteral("RestDetailCell"), true, parent)
{}

void RestDetailCell::refreshUI(const RestaurantModel& model)
{
    title()->setText(model.ServiceDesc);
    phone()->setText(QStringLiteral("电话：") + model.Telephone);
    trait()->setText(QStringLiteral("特色：") + model.Tags);
    consume()->setText(QStringLiteral("平均消费：￥") + model.AvgCount);
    work()->setText(QStringLiteral("营业时间：") + model.ShopHours);
    address()->setText(QStringLiteral("地址：") + model.Address);
}

} // namespace rwa
