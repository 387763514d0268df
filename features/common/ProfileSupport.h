#pragma once
// Small helpers the "我的" tab and its screens share: the signed-in member's id as the
// requests carry it, opening a screen by class name, the
// disclosure arrow of a menu row, and the code lists of the own-data editors.
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace rwa {

class ViewController;

// Creates the screen of that class name from the app's catalogue and pushes it on
// the stack of `from`, without animation. Null (and nothing pushed) when the class is
// unknown or `from` is on no stack.
ViewController* pushScreenNamed(ViewController* from, const QString& className, const QString& title = QString());
// Pushes `screen` on the stack of `from` without animation; frees it when there is no stack.
bool pushScreen(ViewController* from, ViewController* screen);
// The grey disclosure arrow at the right of a row.
QLabel* disclosureArrow(QWidget* parent);
// The glyph button at the left of an editor's row ("image"): flat, never focused, and
// touches go through it to the row.
QPushButton* rowGlyphButton(QWidget* parent);
// A plain-text label of a row, named, in the system font at that size.
QLabel* rowLabel(QWidget* parent, const QString& name, double fontSize);
// Shows the glyph in "iconfont" at that size in that colour on a row's glyph button.
void showRowGlyph(QPushButton* image, const QString& glyph, double size, const QColor& colour);

// Whether a save reply counts as done: an object whose "Status" reads true (the
// boolean true, a number other than 0, or the text "true").
bool replyStatusTrue(const QVariant& reply);
// The "Message" of a reply object as text ("" when there is none).
QString replyMessage(const QVariant& reply);

// Code lists: entries {"SetDtlKind", "SetDtlName"}.
// The name of the first entry whose code equals `kind` (compared as text); null when none.
QString codeName(const QVariantList& list, const QVariant& kind);
// The code of the first entry whose name equals `name`; nullopt when none.
std::optional<QVariant> codeKind(const QVariantList& list, const QString& name);
// The names of a list, in order.
QStringList codeNames(const QVariantList& list);
// The income bounds a code stands for: "5000-8000" gives 5000 and 8000, "8000" gives 0 and 8000.
std::pair<qint64, qint64> incomeBounds(const QString& code);
// Stores a choice from a code list under `key`: its code, or 0 for a name in no entry.
// The income ("Income") stores its bounds too ("IncomeMin", "IncomeMax"; 0 and 0 without a code).
void storeCodeChoice(QVariantMap& dict, const QString& key, const std::optional<QVariant>& kind);
// The model an editor saves: the stored "MemberID" and, of `keys`, each one `dict` has
// (a key the loaded record lacks is left out).
QVariantMap savedModel(const QVariantMap& dict, const QStringList& keys);
// Tells the outcome of a save reply in a toast at `y`: an object without "Status",
// `refusedText`; refused ("Status" false), the reply's "Message" (else `refusedText`);
// saved, `savedText`. Nothing for a reply that is no object.
// True when saved.
bool toastSaveOutcome(const QVariant& reply, const QString& refusedText, const QString& savedText, double y);
// A value read as a text to show: empty for an absent or null value.
QString shownText(const QVariant& v);

} // namespace rwa
