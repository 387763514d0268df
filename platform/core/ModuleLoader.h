#pragma once
// Parts of the platform that pull in large libraries (the web engine, the multimedia
// stack) live in modules of their own, loaded the first time they are needed, so the
// app starts without loading or relocating those libraries.
//
// A module "NAME" is the file libNAME.so, looked up in this order:
//   - the folder in RWA_MODULE_DIR, when that is set (and then only there);
//   - the folder of the running executable;
//   - a folder the test programs add (the build's output folder); the app has none.
// A module whose file or folder may be changed by another user (writable by group or
// others, or owned by anyone but this user or root) is refused, with the reason.
// A module that loads stays loaded; one that fails is looked up again at the next use.
// Any thread may load a module.
#include <QString>
#include <QtGlobal>
#include <QStringList>

namespace rwa {

class ModuleLoader {
public:
    // The entry `symbol` of the module `name`, or nullptr when the module cannot be
    // loaded or has no such entry (`error` then says why).
    static void* resolve(const QString& name, const char* symbol, QString* error = nullptr);
    // The same for a feature that works without its module: the first failure of the
    // run is logged once, with `unavailable` saying what the run goes without.
    static void* resolveOptional(const QString& name, const char* symbol, const char* unavailable);
    // The thread that loaded the module `name` (QThread::currentThreadId() there), or
    // nullptr while it is not loaded.
    static Qt::HANDLE loadingThread(const QString& name);
    // The folders searched for modules, in order.
    static QStringList searchFolders();
    // A last folder to search (test programs: the build's output folder); empty: none.
    static void setFallbackFolder(const QString& folder);
    // Why the module file at `path` may not be loaded, or a null text when it may: the
    // file and its folder (and, for a link, the file it names and that one's folder)
    // belong to this user or root and are writable by nobody else.
    static QString untrustedReason(const QString& path);
    // The same check for the running executable and its folder, which Qt searches for
    // its own plugins (and its qt.conf) as this loader searches it for modules: why they
    // may not be trusted, or a null text. Needs no application object (main() asks this
    // before Qt looks anywhere).
    static QString untrustedExecutableReason();
};

} // namespace rwa
