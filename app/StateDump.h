// The app's own account of what its window shows, for checks run from outside the
// process (the desktop smoke test): `rwa_app --dump-state <file>` hands the request to
// the running app, which writes the account to that file as JSON.
//
//   "top"     the class of the screen on top (presented, else the selected tab's top)
//   "tab"     the selected tab's index (-1 without a tab bar)
//   "focus"   the class and object name of the widget with the keyboard focus
//   "widgets" every widget on screen: its class, object name, text (labels, buttons,
//             fields with their placeholder; a field that hides what is typed, such
//             as a password, gives "masked" and the text's "length" only), rectangle
//             on the screen, whether it has the focus, "shown", the share of its
//             rectangle that no other widget covers (1 when nothing covers it), and
//             "in", the object names of the widgets it lies in, outermost first
#pragma once

#include <QJsonObject>
#include <QString>

class QWidget;

namespace rwa {

QJsonObject stateDump(QWidget* window);
// Writes stateDump(window) to `path` (written beside it, then moved in place, so a
// reader never sees half a file), readable by the owner only (0600); false with the reason.
bool writeStateDump(QWidget* window, const QString& path, QString* error = nullptr);

} // namespace rwa
