/*
 * Writes a confirmed date's restaurant into the rows of a panel without a map button. The consume
 * row holds a fixed reminder set at construction, which a refresh leaves alone.
 */
#include "features/dating/RestDetailCell2.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"

#include <QLabel>

namespace rwa {

RestDetailCell2::RestDetailCell2(QWidget* parent) : RestRowsPanel(QStringLiteral("RestDetailCell2"), false, parent)
{
    consume()->setText(QStringLiteral("温馨提示：到店请出示约会ID"));
}

void RestDetailCell2::refreshDeterDatilUI(const DeterDetailModel& model)
{
    title()->setText(model.ServiceDesc);
    phone()->setText(QStringLiteral("电话：") + model.Telephone);
    trait()->setText(QStringLiteral("特色：") + model.Tags);
    work()->setText(model.ShopHours);
    address()->setText(QStringLiteral("地址：") + model.Address);
}

// Runs after the panel has resized itself, so a listener can read the final height.
void RestDetailCell2::sized()
{
    NotificationCenter::defaultCenter().post(notify::kDateDetailHeightChanged);
}

} // namespace rwa
