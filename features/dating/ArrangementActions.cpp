/*
 * Small helpers around the arrangement requests: they turn stored and received values into text,
 * read the phone check from AppState and confirm a call before it is dialled. Each works on its
 * own and keeps no state here.
 */
#include "features/dating/ArrangementActions.h"

#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDHelper.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/ExternalUrlKit.h"
#include "platform/views/ViewController.h"

namespace rwa {

QString memberIdText() { return UserDefaults::standard().formattedForKey(QStringLiteral("MemberID")); }

void showWrongShape() { HUDHelper::showError(QStringLiteral("网络异常")); }

// The number 7 gives "7", while a list, a map or an absent value gives an empty text.
QString replyText(const QVariant& value)
{
    if (isText(value)) return value.toString();
    if (isNumber(value)) return QString::number(readInteger(value));
    return QString();
}

void showVerificationPopup(ViewController* screen, int type, const QString& tell)
{
    Q_UNUSED(screen);
    Q_UNUSED(type);
    Q_UNUSED(tell);
}

bool phoneVerificationGate(ViewController* screen, const QString& tell)
{
    AppState* app = AppState::shared();
    if (readInteger(app->PhoneVerifyStatus) == 1) return true;
    const bool noPhone = app->mobile.isEmpty() || app->mobile == QStringLiteral("(null)");
    showVerificationPopup(screen, noPhone ? 0 : 1, tell);
    return false;
}

void openIdentityVerification(ViewController* screen) { Q_UNUSED(screen); }

void placeServiceCall(ViewController* screen, const QString& number)
{
    Q_UNUSED(screen);
    // A number that yields no phone address raises no alert at all.
    if (ExternalUrlKit::phoneUrl(number).isEmpty()) return;
    auto* alert = new Alert(QStringLiteral("呼叫"), number, nullptr, QStringLiteral("取消"), {QStringLiteral("呼叫")});
    // The number is captured by value because the block runs after this function has returned.
    // Index 1 is the call button; other indexes do nothing.
    alert->setClickBlock([number](Alert*, qint64 index) {
        if (index == 1) ExternalUrlKit::shared().callPhone(number);
    });
    alert->show();
}

} // namespace rwa
