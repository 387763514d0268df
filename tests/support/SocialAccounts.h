// Accounts the social kit's driver hands over in sign-in tests, and a table row of
// them: the platform's button tag, its type text and the hand-over record
// ("dataLoatDict") the app keeps of it.
#pragma once

#include "platform/kits/SocialKit.h"

#include <QString>
#include <QVariantMap>

namespace rwa::test {

inline SocialKit::Account socialAccount(const QString& openId, const QString& token, const QString& name, const QString& avatar,
                                        const QVariantMap& profile)
{
    SocialKit::Account a;
    a.openId = openId;
    a.accessToken = token;
    a.userName = name;
    a.avatar = avatar;
    a.profile = profile;
    return a;
}

struct SocialPlatformCase {
    const char* name;
    int tag;
    SocialKit::Platform platform;
    QString type;
    SocialKit::Account account;
    QVariantMap handOver; // dataLoatDict
};

} // namespace rwa::test
