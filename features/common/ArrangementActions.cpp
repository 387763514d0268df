/*
 * Stateless helpers that turn loosely typed replies into maps or text and open the next step for a
 * screen. Replies are sorted into missing, wrong shape and usable, and only the wrong shape raises
 * an error message.
 */
#include "features/common/ArrangementActions.h"

#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/PhoneCallConfirm.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewController.h"

#include <QGuiApplication>
#include <QStringList>

namespace rwa {

void showWrongShape()
{
    HUDHelper::showError(QStringLiteral("网络异常"));
}

std::optional<QVariantMap> replyDictionary(const QVariant& reply)
{
    // This test comes first so that a missing reply stays silent instead of reaching the error
    // below.
    if (!reply.isValid() || isAbsent(reply)) return std::nullopt;
    if (!isDictionary(reply)) {
        showWrongShape();
        return std::nullopt;
    }
    return reply.toMap();
}

QString replyText(const QVariant& value)
{
    if (isText(value)) return value.toString();
    // The number is read as an integer, so the text has no fractional part.
    if (isNumber(value)) return QString::number(readInteger(value));
    return QString();
}

QFont iconTextFont(qreal size)
{
    // The text faces first: they have no glyph in the private-use area, so glyphs fall to the icon font.
    return textWithIconsFont(size);
}

void openIdentityVerification(ViewController* screen)
{
    // Without a screen or a navigation stack, nothing is created; an unknown name in the registry
    // pushes nothing.
    if (NavigationController* nav = screen ? screen->navigationController() : nullptr)
        if (ViewController* verification = ScreenRegistry::create(QStringLiteral("AuthentiController")))
            nav->pushViewController(verification, false);
}

void placeServiceCall(ViewController* screen, const QString& number)
{
    Q_UNUSED(screen);
    PhoneCallConfirm::confirmCall(number);
}

} // namespace rwa
