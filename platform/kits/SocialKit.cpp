/*
 * Signs members in and shows share sheets with no platform app behind them: settings become
 * registrations, an overlay on a window collects one answer, and the callback gets a response
 * code. Registrations and accounts are both keyed through accountPlatformOf, so related targets
 * share them. A platform must be registered before signIn or handleOpenURL will accept it, while
 * share does not look at registrations. The kit holds its overlays only by QPointer, and the
 * object names of their cancel buttons are how a newer request ends an older one. Callbacks go
 * through Scheduler instead of running inside the caller's own call.
 */
#include "platform/kits/SocialKit.h"

#include "platform/kits/KitSettings.h"
#include "platform/core/Scheduler.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace rwa {

namespace {

// The app of a platform (a sign-in or a share target), as the member knows it.
QString displayName(SocialKit::Platform p)
{
    // Chats and moments give the same name, as do QQ and Qzone, because the texts built from it
    // speak of the app and not of the place inside it. shareTargetName keeps them apart.
    switch (p) {
    case SocialKit::Platform::WeChatSession:
    case SocialKit::Platform::WeChatTimeline:
        return QStringLiteral("微信");
    case SocialKit::Platform::QQ:
    case SocialKit::Platform::Qzone:
        return QStringLiteral("QQ");
    case SocialKit::Platform::SinaWeibo:
        return QStringLiteral("微博");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enum switches can point out a platform added later.
    return QString();
}

// A share target as the sheet names it.
QString shareTargetName(SocialKit::Platform p)
{
    switch (p) {
    case SocialKit::Platform::WeChatSession:
        return QStringLiteral("微信好友");
    case SocialKit::Platform::WeChatTimeline:
        return QStringLiteral("微信朋友圈");
    case SocialKit::Platform::QQ:
        return QStringLiteral("QQ");
    case SocialKit::Platform::Qzone:
        return QStringLiteral("QQ空间");
    case SocialKit::Platform::SinaWeibo:
        return QStringLiteral("新浪微博");
    }
    return QString();
}

// The chooser's dimmed full-window backdrop. Escape on the window presses its way out
// (the chooser's cancel, the outcome's "知道了").
class ChooserBackdrop : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setEscapeButton(QAbstractButton* button) { m_escape = button; }
    // Clicks the real button, so Escape takes the same path as a tap and the answer handling
    // exists once. False tells the caller that nothing was pressed, because the button is unset,
    // destroyed or disabled.
    Q_INVOKABLE bool closeByEscape()
    {
        if (!m_escape || !m_escape->isEnabled()) return false;
        m_escape->click();
        return true;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Black at alpha 128 of 255, about half. The card is a child widget, so it paints after
        // this and stays undimmed.
        p.fillRect(rect(), QColor(0, 0, 0, 128));
    }

private:
    // A QPointer because the button is a separate widget that may be destroyed first; it then
    // reads as null and closeByEscape returns false.
    QPointer<QAbstractButton> m_escape;
};

// A white card centred on a dimmed backdrop over the whole window: a bold title, then a
// column of buttons. The chooser and the share sheet are both built from it.
struct OverlayCard {
    // These are plain pointers into one widget tree: the window owns the backdrop and the backdrop
    // owns the rest. Copies of the struct are cheap, but none may be used after the backdrop is
    // deleted.
    ChooserBackdrop* backdrop = nullptr;
    QWidget* card = nullptr;
    QVBoxLayout* layout = nullptr;
    QLabel* title = nullptr;
};

// Builds the tree without showing it. Callers add their buttons and texts to the layout and then
// call showOverlayCard, which needs the finished content to work out the height.
OverlayCard makeOverlayCard(Window* window, const QString& backdropName, const QString& cardName, const QString& titleName,
                            const QString& titleText)
{
    OverlayCard c;
    c.backdrop = new ChooserBackdrop(window);
    c.backdrop->setObjectName(backdropName);
    c.backdrop->setProperty("rwaOverlay", true);
    c.backdrop->setProperty("rwaFillsWindow", true);
    // Taken once from the window's present size; nothing here follows a later resize.
    c.backdrop->setGeometry(window->rect());

    c.card = new QWidget(c.backdrop);
    c.card->setObjectName(cardName);
    c.card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the card by its object name, so the white background and rounded corners
    // do not spread to the labels and buttons inside. It must match the name set above.
    c.card->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 8px; }").arg(cardName));
    c.layout = new QVBoxLayout(c.card);
    c.layout->setContentsMargins(16, 16, 16, 12);
    c.layout->setSpacing(8);
    c.title = new QLabel(titleText, c.card);
    c.title->setObjectName(titleName);
    c.title->setAlignment(Qt::AlignCenter);
    QFont f = c.title->font();
    f.setPixelSize(16);
    f.setBold(true);
    c.title->setFont(f);
    c.layout->addWidget(c.title);
    return c;
}

QPushButton* addCardButton(const OverlayCard& c, const QString& text, const QString& name)
{
    auto* b = new QPushButton(text, c.card);
    b->setObjectName(name);
    b->setMinimumHeight(40);
    c.layout->addWidget(b);
    return b;
}

// Sizes the card to its buttons, centres it and shows it above the window's content.
void showOverlayCard(Window* window, const OverlayCard& c)
{
    // At most 280 wide, with at least 20 left free on each side: a 375 wide window gives 280, a
    // 300 wide one gives 260.
    const int width = std::min(280, window->width() - 40);
    // The width is fixed before adjustSize, since the height of wrapped text depends on it, and
    // the height must be known before the card can be centred.
    c.card->setFixedWidth(width);
    c.card->adjustSize();
    c.card->move((window->width() - width) / 2, (window->height() - c.card->height()) / 2);
    // A child added to a window that is already visible stays hidden until shown; raise then puts
    // it above its siblings.
    c.backdrop->show();
    c.backdrop->raise();
}

// One overlay of a kind at a time: an earlier one ends as cancelled.
void cancelEarlier(QPointer<QWidget>& shown, const QString& cancelName)
{
    if (!shown) return;
    // The member is cleared before the click because the cancel handler runs inside click() and
    // works on the same member. The local pointer keeps the old overlay reachable.
    QWidget* old = shown;
    shown = nullptr;
    if (auto cancel = old->findChild<QPushButton*>(cancelName)) cancel->click();
}

// Takes an answered overlay away (once it is still there) and forgets it as the shown one.
void dismissOverlay(QPointer<QWidget>& shown, const QPointer<QWidget>& overlay)
{
    if (!overlay) return;
    // Cleared only if it still points to this overlay, so the record of a newer one is left alone.
    if (shown == overlay) shown = nullptr;
    overlay->hide();
    // Called from the click of a button inside the overlay, so deletion waits for the event loop;
    // deleting at once would destroy the button while its signal is still being delivered.
    overlay->deleteLater();
}

} // namespace

namespace {
// Not owned: whoever installs an implementation must keep it alive until another one, or nullptr,
// is installed.
SocialKit* g_installed = nullptr;
}

SocialKit& SocialKit::shared()
{
    // Looked up on every call, so an install takes effect at the next shared(). A reference kept
    // from before still points to the earlier implementation.
    return g_installed ? *g_installed : LocalSocialKit::instance();
}

void SocialKit::install(SocialKit* impl)
{
    g_installed = impl;
}

LocalSocialKit& LocalSocialKit::instance()
{
    // Created on first use and never deleted, so its destructor does not run during static
    // destruction at exit.
    static LocalSocialKit* kit = new LocalSocialKit();
    return *kit;
}

LocalSocialKit::~LocalSocialKit()
{
    // The chooser's buttons call back into this kit, so it cannot be left on the window after the
    // kit is gone. The pointer is already null if the window took the chooser with it. The pending
    // sign-in gets no answer here.
    if (m_chooser) delete m_chooser.data();
}

// These names also go into the share sheet's button names and into shareChoices, so a change here
// changes both.
QString SocialKit::platformName(Platform p)
{
    switch (p) {
    case Platform::WeChatSession:
        return QStringLiteral("wxsession");
    case Platform::WeChatTimeline:
        return QStringLiteral("wxtimeline");
    case Platform::QQ:
        return QStringLiteral("qq");
    case Platform::Qzone:
        return QStringLiteral("qzone");
    case Platform::SinaWeibo:
        return QStringLiteral("sina");
    }
    return QString();
}

// Gives the key under which configurations and accounts are stored. Registering Qzone, for
// example, writes the QQ entry, and asking for either one finds it.
SocialKit::Platform SocialKit::accountPlatformOf(Platform p)
{
    if (p == Platform::WeChatTimeline) return Platform::WeChatSession;
    if (p == Platform::Qzone) return Platform::QQ;
    return p;
}

void LocalSocialKit::registerPlatform(Platform p, const PlatformConfig& config)
{
    // Insert replaces an earlier entry: the last registration wins, also between two targets that
    // share a key.
    m_configs.insert(int(accountPlatformOf(p)), config);
}

bool LocalSocialKit::isRegistered(Platform p) const
{
    return m_configs.contains(int(accountPlatformOf(p)));
}

QString LocalSocialKit::registeredAppId(Platform p) const
{
    // An unregistered platform yields a default PlatformConfig, so the id comes back empty. The
    // getters below rely on the same default and need no isRegistered check.
    return m_configs.value(int(accountPlatformOf(p))).appId;
}

bool LocalSocialKit::hasSecret(Platform p) const
{
    return !m_configs.value(int(accountPlatformOf(p))).appSecret.isEmpty();
}

QString LocalSocialKit::redirectUrl(Platform p) const
{
    return m_configs.value(int(accountPlatformOf(p))).redirectUrl;
}

bool LocalSocialKit::webViewSupport(Platform p) const
{
    return m_configs.value(int(accountPlatformOf(p))).webViewSupport;
}

void SocialKit::registerFromSettings()
{
    // A virtual call, like registerPlatform below, so the values land in whichever implementation
    // this runs on.
    setAppKey(KitSettings::require(KitSettings::StatsAppKey, QStringLiteral("Sharing")));
    const struct {
        Platform platform;
        const char* id;
        const char* secret;
        const char* callback;
        bool webView;
        const char* what;
    } handlers[] = {
        {Platform::WeChatSession, KitSettings::WxAppId, KitSettings::WxAppSecret, KitSettings::SocialCallbackUrl, false,
         "WeChat sign-in and sharing"},
        {Platform::QQ, KitSettings::QqAppId, KitSettings::QqAppKey, KitSettings::SocialCallbackUrl, true,
         "QQ sign-in and sharing"},
        {Platform::SinaWeibo, KitSettings::WbAppKey, KitSettings::WbAppSecret, KitSettings::WbRedirectUrl, false,
         "Weibo sign-in and sharing"},
    };
    // Three entries cover all five targets, since WeChatTimeline and Qzone resolve to the
    // WeChatSession and QQ registrations.
    for (const auto& h : handlers) {
        const QString what = QString::fromLatin1(h.what);
        const QString id = KitSettings::require(h.id, what);
        // The local forms reach no platform: they work without its secret.
        const bool secretNeeded = !KitSettings::localFormsOnly();
        // With local forms only, the secret is read without being required, so an empty one still
        // registers the platform and hasSecret then answers false.
        const QString secret = secretNeeded ? KitSettings::require(h.secret, what) : KitSettings::value(h.secret);
        // A platform without its id or secret stays unregistered: its sign-in fails.
        if (id.isEmpty() || (secretNeeded && secret.isEmpty())) continue;
        // The callback address is read with value and not checked, so an empty one does not hold
        // back the registration.
        registerPlatform(h.platform, {id, secret, KitSettings::value(h.callback), h.webView});
    }
}

// ---- sign-in --------------------------------------------------------------------------

QList<SocialKit::Account> LocalSocialKit::testAccounts(Platform p)
{
    // Percent-escaped UTF-8, as the platforms hand over place names.
    const QString guangdong = QStringLiteral("%E5%B9%BF%E4%B8%9C");
    const QString guangzhou = QStringLiteral("%E5%B9%BF%E5%B7%9E");
    const QString zhejiang = QStringLiteral("%E6%B5%99%E6%B1%9F");
    const QString hangzhou = QStringLiteral("%E6%9D%AD%E5%B7%9E");
    QList<Account> out;
    // WeChatTimeline and Qzone offer the accounts of WeChatSession and QQ, matching the key under
    // which a chosen one is stored.
    switch (accountPlatformOf(p)) {
    case Platform::WeChatSession:
        // The sex is held twice, as text in the account and as a number in the profile, because
        // readers of the profile expect the platform's own form.
        out << Account{
            QStringLiteral("oLocalWx0001"),
            QStringLiteral("local-wx-token-0001"),
            QStringLiteral("微信会员小林"),
            QString(),
            QStringLiteral("1"),
            guangdong,
            guangzhou,
            {{QStringLiteral("sex"), 1}, {QStringLiteral("province"), guangdong}, {QStringLiteral("city"), guangzhou}}};
        out << Account{QStringLiteral("oLocalWx0002"),
                       QStringLiteral("local-wx-token-0002"),
                       QStringLiteral("微信新朋友"),
                       QString(),
                       QStringLiteral("2"),
                       zhejiang,
                       hangzhou,
                       {{QStringLiteral("sex"), 2}, {QStringLiteral("province"), zhejiang}, {QStringLiteral("city"), hangzhou}}};
        break;
    case Platform::QQ:
        out << Account{QStringLiteral("LOCALQQ0001"),
                       QStringLiteral("local-qq-token-0001"),
                       QStringLiteral("QQ会员阿杰"),
                       QString(),
                       QStringLiteral("男"),
                       guangdong,
                       guangzhou,
                       {{QStringLiteral("gender"), QStringLiteral("男")},
                        {QStringLiteral("province"), guangdong},
                        {QStringLiteral("city"), guangzhou}}};
        out << Account{QStringLiteral("LOCALQQ0002"),
                       QStringLiteral("local-qq-token-0002"),
                       QStringLiteral("QQ新朋友"),
                       QString(),
                       QStringLiteral("女"),
                       zhejiang,
                       hangzhou,
                       {{QStringLiteral("gender"), QStringLiteral("女")},
                        {QStringLiteral("province"), zhejiang},
                        {QStringLiteral("city"), hangzhou}}};
        break;
    case Platform::SinaWeibo:
        // Province and city stay empty here: the place is given only as one location text in the
        // profile.
        out << Account{
            QStringLiteral("5000000001"),
            QStringLiteral("local-wb-token-0001"),
            QStringLiteral("微博会员小周"),
            QString(),
            QStringLiteral("f"),
            QString(),
            QString(),
            {{QStringLiteral("gender"), QStringLiteral("f")}, {QStringLiteral("location"), QStringLiteral("广东 广州")}}};
        out << Account{
            QStringLiteral("5000000002"),
            QStringLiteral("local-wb-token-0002"),
            QStringLiteral("微博新朋友"),
            QString(),
            QStringLiteral("m"),
            QString(),
            QString(),
            {{QStringLiteral("gender"), QStringLiteral("m")}, {QStringLiteral("location"), QStringLiteral("浙江 杭州")}}};
        break;
    default:
        break;
    }
    return out;
}

void LocalSocialKit::finishSignIn(Platform p, int code, const Account& account, const SignInCallback& callback)
{
    // An account is kept only for a success with a non-empty openId, under the shared key. It is
    // stored before the callback runs, so the callback can already read it through account().
    if (code == kResponseSuccess && account.isValid()) m_accounts.insert(int(accountPlatformOf(p)), account);
    // Any code but success hands over an empty account, whatever was passed in.
    if (callback) callback(code, code == kResponseSuccess ? account : Account{});
}

void LocalSocialKit::finishSignInLater(Platform p, int code, const Account& account, const SignInCallback& callback)
{
    // Everything is captured by copy, because the chooser that held the callback may be deleted
    // before this runs.
    Scheduler::shared().async([this, p, code, account, callback] { finishSignIn(p, code, account, callback); }, this);
}

void LocalSocialKit::signIn(Platform p, QObject* presenter, SignInCallback callback)
{
    // Even this immediate refusal is answered later, so a caller sees the same order of events
    // whether or not a chooser appears.
    if (!isRegistered(p)) {
        finishSignInLater(p, kResponseFailed, {}, callback);
        return;
    }
    showChooser(p, presenter, std::move(callback));
}

void LocalSocialKit::showChooser(Platform p, QObject* presenter, SignInCallback callback)
{
    // Done before a window is looked for, so the earlier sign-in is answered as cancelled even if
    // this one then fails.
    cancelEarlier(m_chooser, QStringLiteral("socialCancel"));
    Window* window = nullptr;
    // A null presenter, one that is not a widget, or one whose top-level widget is not a Window
    // leaves this null, and the key window is used.
    if (auto* w = qobject_cast<QWidget*>(presenter)) window = qobject_cast<Window*>(w->window());
    if (!window) window = Application::shared().keyWindow();
    if (!window) {
        finishSignInLater(p, kResponseFailed, {}, callback);
        return;
    }

    const OverlayCard c =
        makeOverlayCard(window, QStringLiteral("socialSignInChooser"), QStringLiteral("socialChooserCard"),
                        QStringLiteral("socialChooserTitle"), QStringLiteral("%1登录（本地测试账号）").arg(displayName(p)));

    // Shared by the copies of the handler held by all the buttons, so that the first answer stops
    // the others.
    auto done = std::make_shared<bool>(false);
    // The handler keeps a QPointer and not the bare backdrop, which the window may destroy on its
    // own.
    QPointer<QWidget> guard(c.backdrop);
    auto answer = [this, p, callback, done, guard](int code, const Account& account) {
        if (*done) return;
        *done = true;
        // The overlay goes first and the callback is queued after it, so the chooser is already
        // out of the way when the caller acts on the answer.
        dismissOverlay(m_chooser, guard);
        finishSignInLater(p, code, account, callback);
    };

    const QList<Account> accounts = testAccounts(p);
    for (int i = 0; i < accounts.size(); ++i) {
        auto* b = addCardButton(c, accounts[i].userName, QStringLiteral("socialAccount%1").arg(i));
        // Each button holds its own copy, since the list is gone by the time it is clicked.
        const Account a = accounts[i];
        QObject::connect(b, &QPushButton::clicked, b, [answer, a] { answer(kResponseSuccess, a); });
    }
    auto* cancel = addCardButton(c, QStringLiteral("取消"), QStringLiteral("socialCancel"));
    QObject::connect(cancel, &QPushButton::clicked, cancel, [answer] { answer(kResponseCancelled, {}); });

    showOverlayCard(window, c);
    // Escape presses cancel, so it ends the sign-in with kResponseCancelled like a tap on that
    // button.
    c.backdrop->setEscapeButton(cancel);
    m_chooser = c.backdrop;
}

std::optional<SocialKit::Account> LocalSocialKit::account(Platform p) const
{
    auto it = m_accounts.constFind(int(accountPlatformOf(p)));
    // An empty optional means that no sign-in is kept; hasAuthorized is built on this.
    if (it == m_accounts.constEnd()) return std::nullopt;
    return *it;
}

void LocalSocialKit::cancelAuthorization(Platform p, std::function<void(int)> done)
{
    // Removing an absent account does nothing, and done still gets the success code. Cancelling
    // Qzone also drops the QQ account, as they share one entry.
    m_accounts.remove(int(accountPlatformOf(p)));
    if (done) Scheduler::shared().async([done] { done(kResponseSuccess); });
}

void LocalSocialKit::forgetAllAuthorizations()
{
    // Registrations and the application key stay, so a member can sign in again without a new
    // set-up.
    m_accounts.clear();
}

// ---- sharing --------------------------------------------------------------------------

void LocalSocialKit::share(const ShareRequest& request, ShareCallback callback)
{
    cancelEarlier(m_shareSheet, QStringLiteral("shareCancel"));
    Window* window = nullptr;
    // Unlike sign-in, a share also accepts a view controller as presenter. Its view is asked for
    // only when already loaded, so the lookup does not cause it to load.
    if (auto* w = qobject_cast<QWidget*>(request.presenter.data())) window = qobject_cast<Window*>(w->window());
    if (!window)
        if (auto* vc = qobject_cast<ViewController*>(request.presenter.data()))
            if (vc->isViewLoaded()) window = qobject_cast<Window*>(vc->view()->window());
    if (!window) window = Application::shared().keyWindow();
    if (!window) {
        // Nothing was shown, so nothing is added to shareChoices.
        if (callback) Scheduler::shared().async([callback] { callback(kResponseFailed); });
        return;
    }

    // The sheet is the app's own action sheet: the targets in the request's order, then
    // "取消", sliding up from the bottom over the dimmed window.
    QStringList names;
    for (Platform p : request.targets) names << shareTargetName(p);
    auto done = std::make_shared<bool>(false);
    // The window may be destroyed while the sheet is up; the outcome card is then left out, but
    // the callback still runs.
    QPointer<Window> shownOn(window);
    // Copied out of the request, which is only a reference and may be gone when the member
    // answers.
    const QList<Platform> targets = request.targets;
    const QString link = request.url;
    auto* sheet =
        new ActionSheet(request.title.isEmpty() ? QStringLiteral("分享到") : request.title, QStringLiteral("取消"), QString(),
                        names, [this, callback, done, shownOn, targets, link](ActionSheet& shown, int index) {
                            if (*done) return;
                            *done = true;
                            // Gone at once, as it came: the screen under it takes the member's next tap.
                            shown.hide();
                            m_shareSheet = nullptr;
                            // Buttons follow the order of targets, so the index is also the
                            // position in that list. With three targets, 0 to 2 pick one and any
                            // other index counts as cancelled.
                            const bool picked = index >= 0 && index < targets.size();
                            m_shareChoices << (picked ? platformName(targets.at(index)) : QStringLiteral("cancel"));
                            // A pick answers kResponseFailed because nothing was sent; only
                            // leaving the sheet answers kResponseCancelled. Callers must not read
                            // a failure here as the member backing out.
                            const int code = picked ? kResponseFailed : kResponseCancelled;
                            if (callback) Scheduler::shared().async([callback, code] { callback(code); });
                            // No platform app runs here: a picked target does not go out, and the kit says so.
                            if (picked && shownOn) showShareOutcome(shownOn, targets.at(index), link);
                        });
    sheet->setObjectName(QStringLiteral("socialShareSheet"));
    for (int i = 0; i < targets.size(); ++i)
        sheet->button(i)->setObjectName(QStringLiteral("shareTarget_") + platformName(targets.at(i)));
    // cancelEarlier finds the button by exactly this name, so the two must change together. The
    // index is asked from the sheet and not assumed.
    sheet->button(sheet->cancelButtonIndex())->setObjectName(QStringLiteral("shareCancel"));
    // At once, as the kit's sheet always came: what the member taps stands where it shows.
    sheet->showInView(window, false);
    m_shareSheet = sheet;
}

void LocalSocialKit::showShareOutcome(Window* window, Platform p, const QString& link)
{
    dismissOverlay(m_shareOutcome, m_shareOutcome);
    const OverlayCard c =
        makeOverlayCard(window, QStringLiteral("socialShareOutcome"), QStringLiteral("socialShareOutcomeCard"),
                        QStringLiteral("socialShareOutcomeTitle"), QStringLiteral("无法分享到") + shareTargetName(p));
    const QString app = displayName(p);
    // Without a link the text leaves out the advice to copy it, and the copy button below is left
    // out too. Both values are filled in one pass, so an escape such as %20 inside the link stays
    // as it is.
    auto* text = new QLabel(
        link.isEmpty() ? QStringLiteral("这台电脑上没有%1，没有分享出去。").arg(app)
                       : QStringLiteral("这台电脑上没有%1，没有分享出去。可以复制链接，在手机上发给好友：\n%2").arg(app, link),
        c.card);
    text->setObjectName(QStringLiteral("socialShareOutcomeText"));
    // Plain text keeps characters in the link from being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    c.layout->addWidget(text);
    // Both buttons capture this pointer, so a click acts on the card it belongs to, not on
    // whichever one m_shareOutcome holds by then.
    QPointer<QWidget> guard(c.backdrop);
    if (!link.isEmpty()) {
        auto* copy = addCardButton(c, QStringLiteral("复制链接"), QStringLiteral("shareOutcomeCopy"));
        QObject::connect(copy, &QPushButton::clicked, copy, [this, guard, link] {
            // The card closes even when there is no clipboard to write to.
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(link);
            dismissOverlay(m_shareOutcome, guard);
        });
    }
    auto* ok = addCardButton(c, QStringLiteral("知道了"), QStringLiteral("shareOutcomeDismiss"));
    QObject::connect(ok, &QPushButton::clicked, ok, [this, guard] { dismissOverlay(m_shareOutcome, guard); });
    // Escape only closes the card; the link is not copied. The share's callback does not depend on
    // either button, as its code was queued when the target was picked.
    c.backdrop->setEscapeButton(ok);
    showOverlayCard(window, c);
    m_shareOutcome = c.backdrop;
}

// ---- URLs -----------------------------------------------------------------------------

bool LocalSocialKit::handleOpenURL(const QUrl& url)
{
    // Only the scheme decides. The rest of the URL is not read and no sign-in is finished from
    // here; the result just tells the caller whether the URL belongs to the kit.
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty()) return false;
    bool claimed = false;
    // Both sides are lowered because schemes ignore case while an application id may hold
    // capitals.
    if (isRegistered(Platform::WeChatSession) && scheme == registeredAppId(Platform::WeChatSession).toLower()) claimed = true;
    // An id of 100 claims the scheme tencent100. The registration check matters: an unregistered
    // platform has an empty id, and the bare prefix would otherwise match. The wb test below works
    // the same way.
    if (isRegistered(Platform::QQ) && scheme == QStringLiteral("tencent") + registeredAppId(Platform::QQ).toLower())
        claimed = true;
    if (isRegistered(Platform::SinaWeibo) && scheme == QStringLiteral("wb") + registeredAppId(Platform::SinaWeibo).toLower())
        claimed = true;
    return claimed;
}

} // namespace rwa

#include "SocialKit.moc"
