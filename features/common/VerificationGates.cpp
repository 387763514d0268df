/*
 * Answers yes or no from the values AppState holds and, on a no, opens one RWAlretView to match.
 * The gates share showVerificationPopup, so a caller only has to stop when it gets false.
 */
#include "features/common/VerificationGates.h"

#include "features/common/RWAlretView.h"
#include "foundation/models/AppState.h"
#include "platform/core/ValueReading.h"

namespace rwa {

bool isPhoneVerified()
{
    return readInteger(AppState::shared()->PhoneVerifyStatus) == 1;
}

qint64 phoneGateType()
{
    const QString mobile = AppState::shared()->mobile;
    return (!mobile.isEmpty() && mobile != QStringLiteral("(null)")) ? RWAlretView::CallService : RWAlretView::BindPhone;
}

bool isIdentityVerified(const QVariantMap& dic)
{
    return readInteger(dic.value(QStringLiteral("validateSatus"))) == 1;
}

bool isIdentityVerified()
{
    return isIdentityVerified(AppState::shared()->dic);
}

RWAlretView* showVerificationPopup(ViewController* controller, const QString& tell, qint64 type)
{
    auto* pop = new RWAlretView();
    pop->controller = controller;
    pop->tell = tell;
    // The fields are filled before show(), so the pop-up opens with its type and text in place.
    pop->type = type;
    pop->show();
    return pop;
}

bool phoneVerificationGate(ViewController* controller, const QString& tell)
{
    if (isPhoneVerified()) return true;
    showVerificationPopup(controller, tell, phoneGateType());
    return false;
}

bool identityVerificationGate(ViewController* controller)
{
    if (isIdentityVerified()) return true;
    showVerificationPopup(controller, QString(), RWAlretView::Identity);
    return false;
}

// A failed check has opened its own pop-up by then, so one call opens one pop-up: type 0 or 1 when
// unverified, PhoneVerified otherwise.
void phoneItemGate(ViewController* controller, const QString& tell)
{
    if (phoneVerificationGate(controller, tell)) showVerificationPopup(nullptr, QString(), RWAlretView::PhoneVerified);
}

} // namespace rwa
