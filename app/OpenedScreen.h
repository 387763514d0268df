#pragma once
// How the run command's `--open <class>` shows a screen over the signed-in member's tabs.

namespace rwa {

class TabBarController;
class ViewController;

// Shows `screen` over `tabs` as the app itself shows it: a registration step presented
// full-page over the tabs, guest browsing presented in the guest stack, any other screen
// pushed on the selected tab's stack. Takes
// `screen`; false (and the screen deleted) when it cannot be shown.
bool showOpenedScreen(TabBarController* tabs, ViewController* screen);

} // namespace rwa
