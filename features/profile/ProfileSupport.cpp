/*
 * Helpers without state of their own: they read the stored member id, report usage events, push
 * screens, and read service replies and code lists. The readers accept loosely typed values and
 * answer with an empty or false result instead of failing. Code lists are searched in both
 * directions, from code to name for showing and from name to code for saving.
 */
#include "features/profile/ProfileSupport.h"

#include "foundation/ui/IconFont.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"

namespace rwa {

QString storedMemberId() { return UserDefaults::standard().formattedForKey(QStringLiteral("MemberID")); }

void logFunctionEvent(const QString& label) { UsageStats::shared().event(QStringLiteral("function"), label); }

// Takes over `screen` in each case: the stack gets it, or it is deleted here. After false the
// caller must not use the pointer again.
bool pushScreen(ViewController* from, ViewController* screen)
{
    if (!screen) return false;
    NavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav) {
        delete screen;
        return false;
    }
    nav->pushViewController(screen, false);
    return true;
}

ViewController* pushScreenNamed(ViewController* from, const QString& className, const QString& title)
{
    // Checked before creating, so no screen is built just to be thrown away.
    if (!from || !from->navigationController()) return nullptr;
    ViewController* screen = ScreenRegistry::create(className);
    if (!screen) return nullptr;
    // Null, not empty, means "keep the screen's own title"; passing "" sets an empty one.
    if (!title.isNull()) screen->setTitle(title);
    return pushScreen(from, screen) ? screen : nullptr;
}

QLabel* disclosureArrow(QWidget* parent)
{
    auto* arrow = new QLabel(glyphText(0xE62F), parent);
    arrow->setObjectName(QStringLiteral("disclosure"));
    arrow->setFont(iconFont(16));
    arrow->setAlignment(Qt::AlignCenter);
    // Clicks on the arrow fall through to the row beneath it.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = arrow->palette();
    p.setColor(QPalette::WindowText, QColor(180, 180, 180));
    arrow->setPalette(p);
    return arrow;
}

bool replyStatusTrue(const QVariant& reply)
{
    if (!isDictionary(reply)) return false;
    const QVariant status = reply.toMap().value(QStringLiteral("Status"));
    if (status.typeId() == QMetaType::Bool) return status.toBool();
    if (isNumber(status)) return status.toDouble() != 0;
    // Case and outer blanks do not matter: " True " counts as true. A missing status falls through
    // to false.
    if (isText(status)) return status.toString().trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return false;
}

QString replyMessage(const QVariant& reply)
{
    if (!isDictionary(reply)) return QString();
    const QVariant m = reply.toMap().value(QStringLiteral("Message"));
    // Nested objects and lists are not messages and give an empty text.
    return isAbsent(m) || isDictionary(m) || isList(m) ? QString() : describe(m);
}

QString shownText(const QVariant& v)
{
    if (isAbsent(v) || isDictionary(v) || isList(v)) return QString();
    return describe(v);
}

QString codeName(const QVariantList& list, const QVariant& kind)
{
    if (isAbsent(kind)) return QString();
    // Comparing as text lets the number 3 match an entry whose code is "3".
    const QString wanted = describe(kind);
    for (const QVariant& e : list) {
        if (!isDictionary(e)) continue;
        const QVariantMap m = e.toMap();
        if (shownText(m.value(QStringLiteral("SetDtlKind"))) == wanted) return shownText(m.value(QStringLiteral("SetDtlName")));
    }
    return QString();
}

std::optional<QVariant> codeKind(const QVariantList& list, const QString& name)
{
    for (const QVariant& e : list) {
        if (!isDictionary(e)) continue;
        const QVariantMap m = e.toMap();
        // The code keeps its stored type. A found entry without a code gives an invalid variant,
        // which differs from nullopt.
        if (shownText(m.value(QStringLiteral("SetDtlName"))) == name) return m.value(QStringLiteral("SetDtlKind"));
    }
    return std::nullopt;
}

QStringList codeNames(const QVariantList& list)
{
    QStringList out;
    // An entry without a name still adds an empty text.
    for (const QVariant& e : list)
        if (isDictionary(e)) out << shownText(e.toMap().value(QStringLiteral("SetDtlName")));
    return out;
}

std::pair<qint64, qint64> incomeBounds(const QString& code)
{
    const QStringList parts = code.split(QLatin1Char('-'));
    // Further parts are ignored: "1-2-3" gives 1 and 2.
    if (parts.size() >= 2) return {readInteger(parts.at(0)), readInteger(parts.at(1))};
    return {0, readInteger(code)};
}

} // namespace rwa
