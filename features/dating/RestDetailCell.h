#pragma once
// The data rows of the restaurant screen, with the map button to its location.
#include "features/dating/RestRowsPanel.h"
#include "features/dating/RestaurantModel.h"

namespace rwa {

class RestDetailCell : public RestRowsPanel {
    Q_OBJECT
public:
    explicit RestDetailCell(QWidget* parent = nullptr);

    QPushButton* mapbtn() const { return m_mapbtn; }

    void refreshUI(const RestaurantModel& model);
    // The height the owner gives the panel before its first layout.
    static double viewHeight() { return 900; }
};

} // namespace rwa
