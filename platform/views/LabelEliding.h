#pragma once
// Labels end a line that does not fit with "…" instead of cutting a glyph at their
// edge. It holds for every QLabel of the app (and its subclasses that draw as a
// label does) once install() has run (every Window runs it): a one-line plain text
// wider than the label is drawn elided at the right, in the label's font, colours,
// alignment, margin and indent; the label's text() stays the whole text. Labels
// that wrap, show rich text, several lines, a picture or selectable text draw as
// Qt draws them.
#include <QString>

class QLabel;

namespace rwa {

namespace LabelEliding {

// Watches the application's label paints (once; later calls do nothing).
void install();
// The text `label` draws: its text, elided when it is one line too wide for it.
QString shownText(const QLabel* label);

} // namespace LabelEliding

} // namespace rwa
