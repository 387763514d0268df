#pragma once
// Where the app keeps its files. RWA_DATA_DIR overrides the folder (tests and demos
// point it at a temporary folder); otherwise the user's application data folder.
#include <QString>

namespace rwa {

struct AppPaths {
    static QString dataDir();                           // created on first use, owner-only
    static QString documentsDir();                      // "Documents": the local databases
    static QString cacheDir();                          // image caches
    static void setDataDirOverride(const QString& dir); // empty: back to the default
    // Creates `path` (and its parents) with owner-only permissions on the leaf.
    static bool ensurePrivateDir(const QString& path);
};

} // namespace rwa
