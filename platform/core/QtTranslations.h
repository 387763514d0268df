// Qt's own texts in Chinese: the buttons, labels and menus Qt makes itself (the file
// dialog, a text field's context menu, standard dialog buttons) follow the app's
// language, not the desktop's. The app's own strings are not translated.
#pragma once

namespace rwa {

// Loads Qt's Simplified Chinese catalogue for the running application (once; later
// calls do nothing). Returns false when the catalogue is not installed, in which case
// Qt's texts stay in English.
bool installQtChineseTranslations();

} // namespace rwa
