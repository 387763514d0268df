#pragma once
// The service's hosts. Defaults are fixed at build time; each can be overridden
// at run time by the environment (RWA_API_ROOT, RWA_BACKUP_ROOT, RWA_IMAGE_ROOT)
// or by code (tests and the demo point them at the local service double). A backup or
// image root that is neither set nor given in the environment follows a named API root
// (the backup is the API root itself, the images its "/img"); the build's defaults hold
// only when no root is named.
#include <QString>

namespace rwa {

struct ServiceConfig {
    static QString apiRoot(); // e.g. "https://api.example.com"
    static QString backupRoot();
    static QString imageRoot();    // prefix of every image path
    static QString primaryBase();  // apiRoot() + "/v5"
    static QString backupBase();   // backupRoot() + "/v5"
    static QString shortVersion(); // the app's short version, e.g. "5.0.0"

    // Why the configured roots cannot be used, or a null text when they can: the API,
    // backup and image roots must be https, or http on the loopback (127.0.0.0/8,
    // "localhost", ::1) only; any other scheme, a missing host or a plain-HTTP remote
    // host is refused. Plain http on the loopback holds only when all three roots are on
    // this machine (a service run here); beside a remote root every root must be https.
    // The app checks this at start-up and stops when it is not null.
    static QString problem();
    // The same check for one root; `name` is how the message calls it.
    static QString problemWithRoot(const QString& root, const QString& name);

    static void setApiRoot(const QString& root); // empty: back to environment/build default
    static void setBackupRoot(const QString& root);
    static void setImageRoot(const QString& root);
};

} // namespace rwa
