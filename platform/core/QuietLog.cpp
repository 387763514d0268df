#include "platform/core/QuietLog.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <cstdio>
#include <cstring>

namespace rwa {

Q_LOGGING_CATEGORY(lcLauncher, "rwa.launcher", QtCriticalMsg)

const QLoggingCategory& launcherLog() { return lcLauncher(); }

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

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isLauncherLine(type, context, message) && !lcLauncher().isWarningEnabled()) return;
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
