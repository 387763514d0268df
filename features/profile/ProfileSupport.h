#pragma once
// Small helpers the "我的" tab and its screens share: the signed-in member's id as the
// requests carry it, the statistics event, opening a screen by class name, the
// disclosure arrow of a menu row, and the code lists of the own-data editors.
#include <QLabel>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace rwa {

class ViewController;

// The stored "MemberID" as text ("%@" of the stored value).
QString storedMemberId();
// The usage event "function" with that label.
void logFunctionEvent(const QString& label);
// Creates the screen of that class name from the app's catalogue and pushes it on
// the stack of `from`, without animation. Null (and nothing pushed) when the class is
// unknown or `from` is on no stack.
ViewController* pushScreenNamed(ViewController* from, const QString& className, const QString& title = QString());
// Pushes `screen` on the stack of `from` without animation; frees it when there is no stack.
bool pushScreen(ViewController* from, ViewController* screen);
// The grey disclosure arrow at the right of a row.
QLabel* disclosureArrow(QWidget* parent);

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
// A value read as a text to show: empty for an absent or null value.
QString shownText(const QVariant& v);

} // namespace rwa
