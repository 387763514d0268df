/*
 * Answers sign-ins and shares from results queued ahead and keeps lists of what was asked, passing
 * the rest to LocalSocialKit. A queued result serves one call and is then cleared, while the
 * records grow until reset() empties them. An opened URL is recorded only when the local form
 * claims it.
 */
#include "platform/kits/SocialKitDriver.h"

#include "platform/core/Scheduler.h"

namespace rwa {

void SocialKitDriver::setNextSignInResult(int responseCode, const Account& account)
{
    m_nextSignIn = std::make_pair(responseCode, account);
}

void SocialKitDriver::reset()
{
    // deleteLater() frees a widget only once the event loop runs, so hide() takes it off the
    // screen at once.
    if (m_chooser) {
        m_chooser->hide();
        m_chooser->deleteLater();
    }
    m_chooser = nullptr;
    if (m_shareSheet) {
        m_shareSheet->hide();
        m_shareSheet->deleteLater();
    }
    m_shareSheet = nullptr;
    if (m_shareOutcome) {
        m_shareOutcome->hide();
        m_shareOutcome->deleteLater();
    }
    m_shareOutcome = nullptr;
    m_shareChoices.clear();
    m_showsSheet = false;
    m_appKey.clear();
    m_configs.clear();
    m_accounts.clear();
    m_orientations = 0;
    m_nextSignIn.reset();
    m_nextShare.reset();
    m_signIns = 0;
    m_revoked.clear();
    m_shares.clear();
    m_handledUrls.clear();
}

void SocialKitDriver::signIn(Platform p, QObject* presenter, SignInCallback callback)
{
    ++m_signIns;
    if (m_nextSignIn) {
        const auto [code, account] = *m_nextSignIn;
        // Cleared before answering, so the following sign-in goes to the local form unless another
        // result has been queued.
        m_nextSignIn.reset();
        finishSignInLater(p, code, account, callback);
        return;
    }
    LocalSocialKit::signIn(p, presenter, std::move(callback));
}

void SocialKitDriver::cancelAuthorization(Platform p, std::function<void(int)> done)
{
    m_revoked << accountPlatformOf(p);
    LocalSocialKit::cancelAuthorization(p, std::move(done));
}

void SocialKitDriver::share(const ShareRequest& request, ShareCallback callback)
{
    m_shares << request;
    // With the sheet on, a queued share code is not used up: it waits for the first share made
    // with the sheet off.
    if (m_showsSheet) {
        LocalSocialKit::share(request, std::move(callback));
        return;
    }
    const int code = m_nextShare.value_or(kResponseSuccess);
    m_nextShare.reset();
    if (callback) Scheduler::shared().async([callback, code] { callback(code); }, this);
}

bool SocialKitDriver::handleOpenURL(const QUrl& url)
{
    const bool claimed = LocalSocialKit::handleOpenURL(url);
    if (claimed) m_handledUrls << url;
    return claimed;
}

} // namespace rwa
