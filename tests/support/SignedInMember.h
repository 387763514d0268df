#pragma once
// A member signed in as the proposals screen expects one: an id, a verified phone, two
// photos, a current app version, and the network reachable.
#include "foundation/models/AppState.h"
#include "platform/core/UserDefaults.h"

#include <QVariantMap>

namespace rwa::test {

inline void signInVerifiedMember(qint64 memberId)
{
    UserDefaults& d = UserDefaults::standard();
    d.setObject(QStringLiteral("MemberID"), memberId);
    d.setObject(QStringLiteral("user"), QVariantMap{{"PhotoNo", 2}, {"AppVersionCode", 5}, {"validateSatus", 1}});
    AppState* app = AppState::shared();
    app->PhoneVerifyStatus = QStringLiteral("1");
    app->AFNetWork = true;
}

} // namespace rwa::test
