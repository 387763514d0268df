#pragma once
// What a screen asks of the application shell, which lives in a layer above the
// screens: the shell installs itself at start-up. Without a shell (a screen shown
// on its own, a test of one screen) every request does nothing.
#include <QString>

namespace rwa {

class AppShell {
public:
    virtual ~AppShell() = default;

    // The installed shell, or null.
    static AppShell* current();
    // Installs `shell` (null removes it); the shell outlives every screen.
    static void install(AppShell* shell);

    // Presents a new login screen, animated, over the window's root screen.
    virtual void showWindowHome() = 0;
    // Selects a tab of the tab bar (a TabIndex) when the tab bar is the root.
    virtual void selectTab(int index) = 0;
};

// The same requests, doing nothing when no shell is installed.
void shellShowWindowHome();
void shellSelectTab(int index);

} // namespace rwa
