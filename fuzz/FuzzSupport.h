#pragma once
// What every fuzz target starts with (from LLVMFuzzerInitialize): the Qt application
// object on the offscreen platform, so no display is needed; a data folder of the run's
// own; the session kept in memory; and Qt's messages kept off the output (a fatal one
// still ends the run, as a finding).
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace rwa::fuzz {

enum class AppKind { Core, Gui };

inline void startApp(int* argc, char*** argv, AppKind kind)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("RWA_CREDENTIALS", "memory");
    // Held for the run and never torn down: it outlives the process's last call.
    static QTemporaryDir* data = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/rwa-fuzz-XXXXXX"));
    qputenv("RWA_DATA_DIR", data->path().toUtf8());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QCoreApplication* app = kind == AppKind::Gui ? new QGuiApplication(*argc, *argv) : new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
}

// Keeps a reading from being optimised away (unsigned: any value may come).
inline void keep(quint64 value)
{
    static volatile quint64 sink = 0;
    sink = sink ^ value;
}

// A broken promise of the code under test: a finding like any crash.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

} // namespace rwa::fuzz
