#pragma once
// The social kit's test driver: the local form's behaviour (the chooser, the kept
// accounts), with sign-ins and shares that tests answer ahead, and a record of what
// the app asked of the kit.
#include "platform/kits/SocialKit.h"

namespace rwa {

class SocialKitDriver : public LocalSocialKit {
    Q_OBJECT
public:
    SocialKitDriver() = default;

    // Answers the next sign-in without the chooser (once).
    void setNextSignInResult(int responseCode, const Account& account = {});
    // Answers the next share with this code (once; default success).
    void setNextShareResult(int responseCode) { m_nextShare = responseCode; }
    // Shows the local form's sheet for shares (the member picks), in place of answering.
    void setShowsShareSheet(bool shows) { m_showsSheet = shows; }

    // Back to a new launch's state: nothing registered, kept, scripted or recorded.
    void reset();

    void signIn(Platform p, QObject* presenter, SignInCallback callback) override;
    void cancelAuthorization(Platform p, std::function<void(int responseCode)> done = {}) override;
    void share(const ShareRequest& request, ShareCallback callback = {}) override;
    bool handleOpenURL(const QUrl& url) override;

    int signInCount() const { return m_signIns; }
    QList<Platform> revokedPlatforms() const { return m_revoked; }
    QList<ShareRequest> shares() const { return m_shares; }
    QList<QUrl> handledURLs() const { return m_handledUrls; }

private:
    std::optional<std::pair<int, Account>> m_nextSignIn;
    std::optional<int> m_nextShare;
    bool m_showsSheet = false;
    int m_signIns = 0;
    QList<Platform> m_revoked;
    QList<ShareRequest> m_shares;
    QList<QUrl> m_handledUrls;
};

} // namespace rwa
