#pragma once
// The catalogue of the app's screens, created by class name through ScreenRegistry.

namespace rwa {

// Registers every screen class of the app. Add a line in ScreenCatalog.cpp for each new screen.
void registerAppScreens();
// Installs registerAppScreens as the registry's catalogue (start-up, tests).
void installScreenCatalogue();

} // namespace rwa
