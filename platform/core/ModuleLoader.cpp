#include "platform/core/ModuleLoader.h"
#include "platform/core/LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QSet>
#include <QThread>

#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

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

// The thread each loaded module was loaded on, by name (guarded by the load lock).
QHash<QString, Qt::HANDLE>& loadingThreads()
{
    static auto* threads = new QHash<QString, Qt::HANDLE>();
    return *threads;
}

QString& fallbackFolder()
{
    static auto* folder = new QString();
    return *folder;
}

// Why `path` (a file or a folder) may be changed by someone other than this user or root.
QString ownershipProblem(const QString& path, const char* what)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("the %1 %2 cannot be examined").arg(QLatin1String(what), path);
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("the %1 %2 belongs to another user (uid %3)").arg(QLatin1String(what), path).arg(st.st_uid);
    // Writable by others, even with the sticky bit (as /tmp), a folder lets them add a module.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("the %1 %2 is writable by other users").arg(QLatin1String(what), path);
    return QString();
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
        if (const QString refused = ModuleLoader::untrustedReason(path); !refused.isNull()) {
            reasons << QStringLiteral("module %1 refused: %2").arg(path, refused);
            continue;
        }
        auto* library = new QLibrary(path);
        if (library->load()) {
            loaded().insert(name, library);
            loadingThreads().insert(name, QThread::currentThreadId());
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
            qCWarning(lcModules, "%s (%s)", unavailable, qPrintable(error));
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
    const QString fallback = fallbackFolder();
    if (!fallback.isEmpty() && !folders.contains(fallback)) folders << fallback;
    return folders;
}

Qt::HANDLE ModuleLoader::loadingThread(const QString& name)
{
    std::lock_guard guard(loadLock());
    return loadingThreads().value(name, nullptr);
}

void ModuleLoader::setFallbackFolder(const QString& folder)
{
    std::lock_guard guard(loadLock());
    fallbackFolder() = folder;
}

QString ModuleLoader::untrustedReason(const QString& path)
{
    const QFileInfo file(path);
    QStringList places{file.absoluteFilePath(), file.absolutePath()};
    // A link is followed: the file it names and that file's folder count as well.
    const QString real = file.canonicalFilePath();
    if (real.isEmpty()) return QStringLiteral("the file %1 cannot be resolved").arg(path);
    if (real != file.absoluteFilePath()) places << real << QFileInfo(real).absolutePath();
    for (int i = 0; i < places.size(); ++i) {
        const QString problem = ownershipProblem(places[i], i % 2 == 0 ? "file" : "folder");
        if (!problem.isNull()) return problem;
    }
    return QString();
}

QString ModuleLoader::untrustedExecutableReason()
{
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (executable.isEmpty()) return QStringLiteral("the running executable cannot be found");
    return untrustedReason(executable);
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
