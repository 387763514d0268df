/*
 * Pushes screens, builds the parts of editor rows, and turns loosely typed service values into
 * texts, codes and save outcomes. A chosen name can go through codeKind() to storeCodeChoice(),
 * which files its code in the record; savedModel() then picks the fields to send, and
 * toastSaveOutcome() judges the reply. Lookups compare codes as text rather than by type, and
 * entries that are not objects are skipped.
 */
#include "features/common/ProfileSupport.h"

#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"

namespace rwa {

// After a false result the pointer must not be used: it was null or has been deleted.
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
    // Checked before the screen is created, so none is built just to be freed by pushScreen().
    if (!from || !from->navigationController()) return nullptr;
    ViewController* screen = ScreenRegistry::create(className);
    if (!screen) return nullptr;
    // A null title leaves the screen's own in place; an empty title that is not null is still
    // applied.
    if (!title.isNull()) screen->setTitle(title);
    return pushScreen(from, screen) ? screen : nullptr;
}

QLabel* disclosureArrow(QWidget* parent)
{
    auto* arrow = new QLabel(glyphText(0xE62F), parent);
    arrow->setObjectName(QStringLiteral("disclosure"));
    arrow->setFont(iconFont(16));
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = arrow->palette();
    p.setColor(QPalette::WindowText, QColor(180, 180, 180));
    arrow->setPalette(p);
    // Sized now: a row may place it by its width before it is first shown (a label not yet
    // sized is 100 wide, and takes its own size only when it shows, where it was put).
    arrow->adjustSize();
    return arrow;
}

QPushButton* rowGlyphButton(QWidget* parent)
{
    auto* image = new QPushButton(parent);
    image->setObjectName(QStringLiteral("image"));
    image->setFlat(true);
    image->setFocusPolicy(Qt::NoFocus);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return image;
}

QLabel* rowLabel(QWidget* parent, const QString& name, double fontSize)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Keeps a value that looks like markup from being drawn as rich text, which a label would
    // otherwise detect by itself.
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFontOfSize(fontSize));
    return label;
}

void showRowGlyph(QPushButton* image, const QString& glyph, double size, const QColor& colour)
{
    image->setText(glyph);
    image->setFont(iconFont(size));
    // name() gives "#rrggbb", so an alpha value in `colour` has no effect.
    image->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }").arg(colour.name()));
}

bool replyStatusTrue(const QVariant& reply)
{
    if (!isDictionary(reply)) return false;
    const QVariant status = reply.toMap().value(QStringLiteral("Status"));
    // The type decides the test: true, 1 and " True " pass, while false, 0, "false" and a missing
    // "Status" do not.
    if (status.typeId() == QMetaType::Bool) return status.toBool();
    if (isNumber(status)) return status.toDouble() != 0;
    if (isText(status)) return status.toString().trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return false;
}

QString replyMessage(const QVariant& reply)
{
    if (!isDictionary(reply)) return QString();
    const QVariant m = reply.toMap().value(QStringLiteral("Message"));
    // A nested object or list is no message to show; the empty result lets toastSaveOutcome() fall
    // back to its own text.
    return isAbsent(m) || isDictionary(m) || isList(m) ? QString() : describe(m);
}

void storeCodeChoice(QVariantMap& dict, const QString& key, const std::optional<QVariant>& kind)
{
    dict.insert(key, kind ? *kind : QVariant(qint64(0)));
    // Both bounds are rewritten with every income choice, so those of an earlier choice never
    // remain beside a new code.
    if (key != QLatin1String("Income")) return;
    const auto [low, high] = kind ? incomeBounds(describe(*kind)) : std::pair<qint64, qint64>(0, 0);
    dict.insert(QStringLiteral("IncomeMin"), low);
    dict.insert(QStringLiteral("IncomeMax"), high);
}

QVariantMap savedModel(const QVariantMap& dict, const QStringList& keys)
{
    QVariantMap model;
    model.insert(QStringLiteral("MemberID"), memberIdText());
    // The stored id goes in first, so "MemberID" among `keys` would replace it with the value in
    // `dict`.
    for (const QString& key : keys)
        if (dict.contains(key)) model.insert(key, dict.value(key));
    return model;
}

bool toastSaveOutcome(const QVariant& reply, const QString& refusedText, const QString& savedText, double y)
{
    // This false comes without a toast, unlike the two below, so a caller cannot take false to
    // mean that the member was told something.
    if (!isDictionary(reply)) return false;
    // Without "Status" the save did not go through: the screen's own failure text, whatever
    // else the reply says.
    if (!reply.toMap().contains(QStringLiteral("Status"))) {
        Alert::showMessage(refusedText, y);
        return false;
    }
    if (!replyStatusTrue(reply)) {
        const QString message = replyMessage(reply);
        Alert::showMessage(message.isEmpty() ? refusedText : message, y);
        return false;
    }
    Alert::showMessage(savedText, y);
    return true;
}

QString shownText(const QVariant& v)
{
    if (isAbsent(v) || isDictionary(v) || isList(v)) return QString();
    return describe(v);
}

QString codeName(const QVariantList& list, const QVariant& kind)
{
    if (isAbsent(kind)) return QString();
    const QString wanted = describe(kind);
    for (const QVariant& e : list) {
        if (!isDictionary(e)) continue;
        const QVariantMap m = e.toMap();
        // The first match wins when several entries share a code.
        if (shownText(m.value(QStringLiteral("SetDtlKind"))) == wanted) return shownText(m.value(QStringLiteral("SetDtlName")));
    }
    return QString();
}

std::optional<QVariant> codeKind(const QVariantList& list, const QString& name)
{
    for (const QVariant& e : list) {
        if (!isDictionary(e)) continue;
        const QVariantMap m = e.toMap();
        // An entry with this name but no "SetDtlKind" gives an optional that holds an invalid
        // value, not nullopt; storeCodeChoice() would then store that value instead of 0.
        if (shownText(m.value(QStringLiteral("SetDtlName"))) == name) return m.value(QStringLiteral("SetDtlKind"));
    }
    return std::nullopt;
}

QStringList codeNames(const QVariantList& list)
{
    QStringList out;
    // Skipped entries leave no gap, so a position in the result can differ from the one in `list`;
    // codeKind() finds the code by name instead. An entry without a name adds an empty text.
    for (const QVariant& e : list)
        if (isDictionary(e)) out << shownText(e.toMap().value(QStringLiteral("SetDtlName")));
    return out;
}

std::pair<qint64, qint64> incomeBounds(const QString& code)
{
    const QStringList parts = code.split(QLatin1Char('-'));
    // Parts after the second are ignored: "5000-8000-9000" gives 5000 and 8000. A code without "-"
    // is read as the upper bound alone.
    if (parts.size() >= 2) return {readInteger(parts.at(0)), readInteger(parts.at(1))};
    return {0, readInteger(code)};
}

} // namespace rwa
