#pragma once
// What an Alert's delegate may answer. Both methods are optional: the defaults
// do nothing, so a delegate overrides only what it needs.
#include <QtGlobal>

namespace rwa {

class Alert;

class AlertDelegate {
public:
    virtual ~AlertDelegate() = default;
    // A button was tapped; `buttonIndex` is the button's tag.
    virtual void alertViewClickedButtonAtIndex(Alert* alertView, qint64 buttonIndex)
    {
        Q_UNUSED(alertView);
        Q_UNUSED(buttonIndex);
    }
    // A button of an alert with a cancel title was tapped (before the click).
    virtual void alertViewCancel(Alert* alertView) { Q_UNUSED(alertView); }
};

} // namespace rwa
