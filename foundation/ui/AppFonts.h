#pragma once
// The app's text faces. The screens' texts are Simplified Chinese; the CJK font
// collections installed on Linux hold one face per region, and without a Chinese
// locale the system picks the Japanese one for Han characters, which draws many of
// them differently. The app therefore asks for the Simplified Chinese face itself.
#include <QString>

namespace rwa {

// The face the app draws Han characters with, when it is installed.
inline constexpr const char* kSimplifiedChineseFamily = "Noto Sans CJK SC";

// Adds the Simplified Chinese face behind the application font's own family, so that
// Latin text keeps its face and every Han character resolves to the Chinese one,
// whatever the locale. Without the face installed nothing changes. Returns whether
// the face is in use. Called at start-up, after the application object exists.
bool preferSimplifiedChineseFace();

} // namespace rwa
