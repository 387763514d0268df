#pragma once
// The service's hosts. Defaults are fixed at build time; each can be overridden
// at run time by the environment (RWA_API_ROOT, RWA_BACKUP_ROOT, RWA_IMAGE_ROOT)
// or by code (tests and the demo point them at the local service double).
#include <QString>

namespace rwa {

struct ServiceConfig {
    static QString apiRoot();        // e.g. "https://api.example.com"
    static QString backupRoot();
    static QString imageRoot();      // prefix of every image path
    static QString primaryBase();    // apiRoot() + "/v5"
    static QString backupBase();     // backupRoot() + "/v5"
    static QString shortVersion();   // the app's short version, e.g. "5.0.0"

    static void setApiRoot(const QString& root);   // empty: back to environment/build default
    static void setBackupRoot(const QString& root);
    static void setImageRoot(const QString& root);
};

} // namespace rwa
