#pragma once
// Screens created from their class name (the bundle's tab list, openers that name
// a screen by its class). The app installs its catalogue (a function that
// registers every screen class) at start-up; it runs once, on first use.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace rwa {

class ViewController;

class ScreenRegistry {
public:
    using Factory = std::function<ViewController*()>;
    static void registerScreen(const QString& className, Factory factory);
    // A new screen of that class, or nullptr when the name is unknown.
    static ViewController* create(const QString& className);
    // A new screen of that class with the given properties set (each the name of a
    // property the class declares), or nullptr when the name is unknown or a property
    // can not be set: a screen of another area opened by name gets its settings so.
    static ViewController* create(const QString& className, const QVariantMap& properties);
    static bool knows(const QString& className);
    static QStringList classNames();
    // The function that registers the app's screens, run once before the first look-up.
    static void setCatalogue(std::function<void()> catalogue);
};

template <class T>
void registerScreenClass(const QString& className)
{
    ScreenRegistry::registerScreen(className, [] { return static_cast<ViewController*>(new T()); });
}

} // namespace rwa
