#pragma once
// The data rows of a confirmed date's restaurant. Once its first layout has fixed
// its height it posts "freshHeight" (no object), once.
#include "features/dating/DeterDetailModel.h"
#include "features/dating/RestRowsPanel.h"

namespace rwa {

class RestDetailCell2 : public RestRowsPanel {
    Q_OBJECT
public:
    explicit RestDetailCell2(QWidget* parent = nullptr);

    void refreshDeterDatilUI(const DeterDetailModel& model);

protected:
    void sized() override;
};

} // namespace rwa
