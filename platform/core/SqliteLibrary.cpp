#include "platform/core/SqliteLibrary.h"
#include "platform/core/LogCategories.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace rwa::sqlitelib {

namespace {
// The library's file name as the system's loader knows it (its soname).
constexpr const char kLibraryFile[] = "libsqlite3.so.0";
} // namespace

const Functions* load(const char* file, QString* why)
{
    // A name with a slash would be read as a path, from the working folder when relative.
    if (!file || !*file || std::strchr(file, '/')) {
        if (why) *why = QStringLiteral("the SQLite library is named by its file name alone");
        return nullptr;
    }
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (why) *why = QStringLiteral("the SQLite library cannot be loaded: %1").arg(QString::fromLocal8Bit(::dlerror()));
        return nullptr;
    }
    auto* functions = new Functions();
    bool complete = true;
#define RWA_SQLITE_RESOLVE(name)                                                                                                 \
    functions->name = reinterpret_cast<decltype(functions->name)>(::dlsym(handle, "sqlite3_" #name));                            \
    if (!functions->name && complete) {                                                                                          \
        complete = false;                                                                                                        \
        if (why)                                                                                                                 \
            *why = QStringLiteral("the SQLite library %1 has no sqlite3_%2").arg(QLatin1String(file), QLatin1String(#name));     \
    }
    RWA_SQLITE_FUNCTIONS(RWA_SQLITE_RESOLVE)
#undef RWA_SQLITE_RESOLVE
    if (!complete) {
        delete functions;
        ::dlclose(handle);
        return nullptr;
    }
    // Kept for the rest of the run, as the library is.
    return functions;
}

const Functions* shared(QString* why)
{
    static std::once_flag once;
    static const Functions* functions = nullptr;
    static QString problem;
    std::call_once(once, [] {
        functions = load(kLibraryFile, &problem);
        // Said once: every database of the run then fails to open, and the app goes on
        // without its local stores.
        if (!functions) qCWarning(lcDb, "no local database can be opened: %s", qPrintable(problem));
    });
    if (!functions && why) *why = problem;
    return functions;
}

} // namespace rwa::sqlitelib
