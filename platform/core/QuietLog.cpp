#include "platform/core/QuietLog.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QString>

#include <cstdio>
#include <cstring>

namespace rwa {

Q_LOGGING_CATEGORY(lcLauncher, "rwa.launcher", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcEngineGl, "rwa.webengine.gl", QtCriticalMsg)

namespace {

constexpr const char* kWebEngineContext = "qt.webenginecontext";

QLoggingCategory::CategoryFilter g_previousFilter = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// True when QT_LOGGING_RULES names the category: then its rules alone decide.
bool rulesName(const char* category)
{
    return qgetenv("QT_LOGGING_RULES").contains(category);
}

void filter(QLoggingCategory* category)
{
    if (g_previousFilter) g_previousFilter(category);
    if (std::strcmp(category->categoryName(), kWebEngineContext) == 0 && !rulesName(kWebEngineContext)) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
    }
}

bool isLauncherLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool defaultCategory = !context.category || std::strcmp(context.category, "default") == 0;
    return type == QtWarningMsg && defaultCategory
           && (message.startsWith(QLatin1String("Unable to detect a web browser"))
               || message.startsWith(QLatin1String("Unable to detect a launcher")));
}

// The web engine's lines about its GL set-up that say what the app does on purpose:
// - Qt's two lines when the engine's module sets up the shared GL context as the engine
//   starts, after the application exists (asking for shared contexts before it would
//   load the GL stack at every start);
// - where the app has no GL at all (offscreen, or on X with the platform's GL left out,
//   as the app starts when its pages are drawn in software) and the engine runs without
//   a GPU and draws in software, the engine's line that it found no GL surface.
bool isEngineGlLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool defaultCategory = !context.category || std::strcmp(context.category, "default") == 0;
    if (type != QtWarningMsg || !defaultCategory) return false;
    if (message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin."))
        || message == QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created."))
        return true;
    return message.trimmed() == QLatin1String("No suitable graphics backend found")
           && (QGuiApplication::platformName() == QLatin1String("offscreen")
               || qEnvironmentVariable("QT_XCB_GL_INTEGRATION") == QLatin1String("none"));
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isLauncherLine(type, context, message) && !lcLauncher().isWarningEnabled()) return;
    if (isEngineGlLine(type, context, message) && !lcEngineGl().isWarningEnabled()) return;
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
        return;
    }
    const QString line = qFormatLogMessage(type, context, message);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

void quietLibraryChatter()
{
    static const bool once = [] {
        g_previousHandler = qInstallMessageHandler(&handler);
        g_previousFilter = QLoggingCategory::installFilter(&filter);
        return true;
    }();
    (void)once;
}

} // namespace rwa
