/*
 * Keeps a table from class name to factory; create, knows and classNames have the app's screens
 * registered before they read it.
 */
#include "platform/ScreenRegistry.h"

#include <QHash>

namespace rwa {

namespace {
QHash<QString, ScreenRegistry::Factory>& factories()
{
    // A local static is built on first use, so registering during static initialisation works too.
    static QHash<QString, ScreenRegistry::Factory> f;
    return f;
}
void ensureCatalogue()
{
    static bool done = false;
    if (done) return;
    // Set before the call, so a lookup made while registering does not start over.
    done = true;
    registerAppScreens();
}
} // namespace

void ScreenRegistry::registerScreen(const QString& className, Factory factory) { factories().insert(className, std::move(factory)); }

ViewController* ScreenRegistry::create(const QString& className)
{
    ensureCatalogue();
    auto it = factories().constFind(className);
    if (it == factories().constEnd() || !*it) return nullptr;
    return (*it)();
}

bool ScreenRegistry::knows(const QString& className)
{
    ensureCatalogue();
    return factories().contains(className);
}

QStringList ScreenRegistry::classNames()
{
    ensureCatalogue();
    return factories().keys();
}

} // namespace rwa
