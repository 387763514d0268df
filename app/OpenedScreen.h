#pragma once
// How the run command's `--open <class>` shows a screen over the signed-in member's tabs.

namespace rwa {

class TabBarController;
class ViewController;

// Shows `screen` over `tabs` as the app itself shows it: a tab's root by selecting its
// tab (the tab bar itself is on view already), a registration step, the launch
// advertisement, the landing and the login screen presented full-page over the tabs, the guest entry and guest browsing presented in the guest stack (browsing
// for the entry's guest identity when it has none), the password reset, the follow-up after a date,
// the choice after a first social sign-in and the QR reader each presented in a stack of its
// own, any other screen pushed on the selected tab's stack. Takes
// `screen` (deleted where nothing new is shown); false (and the screen deleted) when it
// cannot be shown.
bool showOpenedScreen(TabBarController* tabs, ViewController* screen);

} // namespace rwa
