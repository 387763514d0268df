#include "platform/core/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QSet>

#include <mutex>

namespace rwa {

namespace {

// Loaded modules, by name; never unloaded (their objects live until the app ends), so
// the table is never destroyed either.
QHash<QString, QLibrary*>& loaded()
{
    static auto* modules = new QHash<QString, QLibrary*>();
    return *modules;
}

// Modules may be loaded from a worker (the embedded service) and the main thread at once.
std::mutex& loadLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

QLibrary* load(const QString& name, QString* error)
{
    std::lock_guard guard(loadLock());
    if (QLibrary* library = loaded().value(name)) return library;
    QStringList reasons;
    const QString fileName = QStringLiteral("lib%1.so").arg(name);
    for (const QString& folder : ModuleLoader::searchFolders()) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path)) continue;
        auto* library = new QLibrary(path);
        if (library->load()) {
            loaded().insert(name, library);
            return library;
        }
        reasons << library->errorString();
        delete library;
    }
    if (error)
        *error = reasons.isEmpty() ? QStringLiteral("module %1 not found in %2")
                                         .arg(fileName, ModuleLoader::searchFolders().join(QLatin1String(", ")))
                                   : reasons.join(QLatin1String("; "));
    return nullptr;
}

} // namespace

void* ModuleLoader::resolveOptional(const QString& name, const char* symbol, const char* unavailable)
{
    QString error;
    void* entry = resolve(name, symbol, &error);
    static auto* reported = new QSet<QString>(); // guarded by the load lock
    if (!entry) {
        std::lock_guard guard(loadLock());
        if (!reported->contains(name)) {
            reported->insert(name);
            qWarning("%s (%s)", unavailable, qPrintable(error));
        }
    }
    return entry;
}

QStringList ModuleLoader::searchFolders()
{
    const QString override = qEnvironmentVariable("RWA_MODULE_DIR");
    if (!override.isEmpty()) return {override};
    QStringList folders;
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
#ifdef RWA_MODULE_BUILD_DIR
    const QString buildDir = QStringLiteral(RWA_MODULE_BUILD_DIR);
    if (!folders.contains(buildDir)) folders << buildDir;
#endif
    return folders;
}

void* ModuleLoader::resolve(const QString& name, const char* symbol, QString* error)
{
    QLibrary* library = load(name, error);
    if (!library) return nullptr;
    QFunctionPointer entry = library->resolve(symbol);
    if (!entry && error) *error = library->errorString();
    return reinterpret_cast<void*>(entry);
}

} // namespace rwa
