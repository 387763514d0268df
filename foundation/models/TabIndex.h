#pragma once
// The order of the five tabs. The bundle's tab list follows it, the push routing
// selects tabs by it, and each tab root reports it as its screen code
// (AppState::AFNetWorkNumber) while it is on view.
#include <QtGlobal>

namespace rwa {

enum TabIndex : int {
    TabProposals = 0,   // DatingController, stack nav1
    TabArrangement = 1, // DatingArrangeController, stack nav2
    TabConfirmed = 2,   // DatingConfirmController, stack nav3
    TabMessages = 3,    // MessageViewController, stack nav4
    TabMine = 4,        // MineViewController ("我的"), stack nav5
};

inline constexpr int kTabCount = 5;

// Screen codes of AppState::AFNetWorkNumber beyond the five tab roots.
enum ScreenCode : qint64 {
    ScreenCodeNone = 5,                 // none of the coded screens is on view
    ScreenCodeDateDetail = 6,           // DeterDetailViewController
    ScreenCodeIdentityVerification = 7, // AuthentiController, CertificationViewController
    ScreenCodeLogin = 8,                // LoginViewController
};

} // namespace rwa
