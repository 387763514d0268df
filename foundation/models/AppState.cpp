/*
 * Creates the app's one shared state object and puts it back to known values, either as a whole or
 * for the member alone. The constructor runs the full reset, which in turn runs the member reset,
 * so a member field has to be listed in the latter to be cleared at log-out too. The two push
 * delegates are raw pointers, each paired with a guarded pointer to a lifetime object: the setters
 * store both or neither, and the getters hand out the delegate only while that object lives.
 */
#include "foundation/models/AppState.h"

#include "foundation/api/ServiceConfig.h"
#include "platform/core/LogCategories.h"
#include "platform/core/UserDefaults.h"

#include <QDebug>

namespace rwa {

QString memberIdText()
{
    return UserDefaults::standard().formattedForKey(QStringLiteral("MemberID"));
}

AppState* AppState::shared()
{
    // Set up once, on the first call, and never deleted, so the pointer stays valid to the end of
    // the process.
    static AppState* instance = new AppState();
    return instance;
}

AppState::AppState()
{
    resetToLaunchValues();
}

AppState::~AppState() = default;

void AppState::resetToLaunchValues()
{
    // member and session
    imgdomain = ServiceConfig::imageRoot();
    resetMemberFields();
    // Cleared here and not in resetMemberFields, so a log-out keeps the token.
    deviceToken11.clear();

    // screen and network
    AFNetWorkNumber = 5;
    AFNetWork = false;

    // launch and hand-over flags
    onTapchange = false;
    pushtypebool2 = false;
    activitiChange = false;
    changebtn = false;
    miaoyimiao = false;
    xieyiBool = false;
    toiuxiangBool = false;
    zeOutiaojianbool = false;
    payOnclick = false;
    payActivityID = 0;
    ToIDNoStr.clear();
    ToMberIDStr.clear();
    isShowOne = false;

    // push routing
    m_delegate = nullptr;
    m_delegateLife = nullptr;
    m_delegate2 = nullptr;
    m_delegate2Life = nullptr;
    launchOptionsDic.clear();
    stateBackground = 0;
    extras.clear();
    // The header's initialisers repeat these start values, but the constructor's reset has the
    // last word; change both places together.
    pushNumber = 88;
    datingNoNumber = 88;
    sendPushMemberNumber = 0;
    notiMessBool = false;
    notiChatBool = false;
    notiLookBool = false;
    choozeBool = false;
    zidingyiBool = false;
    safetyBool = false;
    liaotianBool = false;
    noticeArray.clear();
    notReaderString.clear();
    isDating = false;
    isConfirm = false;
    change1.clear();
    change2.clear();
    change3.clear();
    change4.clear();
    nav1 = nullptr;
    nav2 = nullptr;
    nav3 = nullptr;
    nav4 = nullptr;
    nav5 = nullptr;
}

void AppState::resetMemberFields()
{
    // What one member's session taught the app about that member; the next member
    // (or the login screen's gates) must not see any of it.
    Photo1.clear();
    mobile.clear();
    PhoneVerifyStatus.clear();
    dic.clear();
    MatchmakerCount = 0;
    PhotoNo = 0;
    dataLoatDict.clear();
    // Counts, texts and pushes addressed to that member.
    change1.clear();
    change2.clear();
    change3.clear();
    change4.clear();
    noticeArray.clear();
    ToIDNoStr.clear();
    ToMberIDStr.clear();
    extras.clear();
    sendPushMemberNumber = 0;
    notReaderString.clear();
}

Window* AppState::window() const
{
    // m_window turns null when its window is destroyed, and the key window then takes over.
    if (m_window) return m_window;
    return Application::shared().keyWindow();
}

void AppState::setWindow(Window* w)
{
    m_window = w;
}

namespace {
// The lifetime object of a weak delegate: the one given, else the delegate itself
// when it is a QObject.
template <typename D>
QObject* lifetimeOf(D* d, QObject* lifetime)
{
    if (lifetime) return lifetime;
    // A cross-cast: the delegate interfaces do not derive from QObject, but the object behind one
    // may. It works because they have virtual methods, and gives null for an object that is no
    // QObject.
    return dynamic_cast<QObject*>(d);
}
} // namespace

AppJumeDelegate* AppState::delegate() const
{
    // The raw pointer is not cleared when its object dies, so the lifetime object is what must be
    // tested.
    return m_delegateLife ? m_delegate : nullptr;
}

void AppState::setDelegate(AppJumeDelegate* d, QObject* lifetime)
{
    QObject* life = d ? lifetimeOf(d, lifetime) : nullptr;
    if (d && !life) qCWarning(lcModels, "AppState: a push-routing delegate needs a lifetime object; ignored");
    // A delegate without a lifetime object is not stored, and the one set before is dropped as
    // well. Passing null clears both members, whatever the lifetime argument.
    m_delegate = life ? d : nullptr;
    m_delegateLife = life;
}

AppJumeDelegate2* AppState::delegate2() const
{
    return m_delegate2Life ? m_delegate2 : nullptr;
}

void AppState::setDelegate2(AppJumeDelegate2* d, QObject* lifetime)
{
    QObject* life = d ? lifetimeOf(d, lifetime) : nullptr;
    if (d && !life) qCWarning(lcModels, "AppState: a chat delegate needs a lifetime object; ignored");
    m_delegate2 = life ? d : nullptr;
    m_delegate2Life = life;
}

} // namespace rwa
