#pragma once
// A one-line text field holds no line break, as a phone's or a browser's one-line
// field does: "13800000000" copied with the end of its line comes in as the number
// alone, not with a break the field does not show and the form's checks then refuse.
// What is pasted, dropped or set into the field loses its breaks (a run of them between
// two words becomes one blank, as a browser's one-line field pastes lines), and the
// cursor keeps its place in what is left. It holds for every QLineEdit of the app that has no
// validator of its own, once install() has run (every Window runs it). A field that
// asks for the number pad (Qt::ImhDigitsOnly) takes digits only from the member, as
// the phone's number pad types nothing else.

namespace rwa::SingleLineFields {

// Watches the application's line edits as they are made ready to show (once; later
// calls do nothing).
void install();

} // namespace rwa::SingleLineFields
