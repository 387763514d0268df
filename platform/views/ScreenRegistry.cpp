#include "platform/views/ScreenRegistry.h"

#include "platform/views/ViewController.h"

#include <QHash>
#include <QMetaProperty>

#include <utility>

namespace rwa {

namespace {
QHash<QString, ScreenRegistry::Factory>& factories()
{
    static QHash<QString, ScreenRegistry::Factory> f;
    return f;
}
std::function<void()>& catalogue()
{
    static std::function<void()> c;
    return c;
}
void ensureCatalogue()
{
    if (!catalogue()) return;
    // Taken out before it runs: a screen made while registering finds the catalogue done.
    const std::function<void()> run = std::exchange(catalogue(), nullptr);
    run();
}
} // namespace

void ScreenRegistry::setCatalogue(std::function<void()> c)
{
    catalogue() = std::move(c);
}

// The catalogue runs first, so a screen registered by hand stands over the catalogue's.
void ScreenRegistry::registerScreen(const QString& className, Factory factory)
{
    ensureCatalogue();
    factories().insert(className, std::move(factory));
}

ViewController* ScreenRegistry::create(const QString& className)
{
    ensureCatalogue();
    auto it = factories().constFind(className);
    if (it == factories().constEnd() || !*it) return nullptr;
    return (*it)();
}

ViewController* ScreenRegistry::create(const QString& className, const QVariantMap& properties)
{
    ViewController* screen = create(className);
    if (!screen) return nullptr;
    const QMetaObject* meta = screen->metaObject();
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        const QByteArray name = it.key().toLatin1();
        // Only declared properties: a misspelt name would otherwise become a dynamic
        // property the screen never reads.
        const int at = meta->indexOfProperty(name.constData());
        if (at < 0 || !meta->property(at).write(screen, it.value())) {
            qWarning("%s has no writable property %s", qPrintable(className), name.constData());
            delete screen;
            return nullptr;
        }
    }
    return screen;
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
