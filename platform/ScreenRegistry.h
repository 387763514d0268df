#pragma once
// Screens created from their class name (the bundle's tab list, openers that name
// a screen by its class). The catalogue of the app's screens is registered once,
// on first use, by registerAppScreens() (app/ScreenCatalog.cpp).
#include <QString>
#include <QStringList>
#include <functional>

namespace rwa {

class ViewController;

class ScreenRegistry {
public:
    using Factory = std::function<ViewController*()>;
    static void registerScreen(const QString& className, Factory factory);
    // A new screen of that class, or nullptr when the name is unknown.
    static ViewController* create(const QString& className);
    static bool knows(const QString& className);
    static QStringList classNames();
};

// Defined in app/ScreenCatalog.cpp: registers every screen class of the app.
void registerAppScreens();

template <class T>
void registerScreenClass(const QString& className)
{
    ScreenRegistry::registerScreen(className, [] { return static_cast<ViewController*>(new T()); });
}

} // namespace rwa
