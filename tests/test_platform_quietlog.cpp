// The terminal stays quiet in normal use: the web engine's start-up block, its GL
// set-up lines and Qt's "no web browser" lines show only when QT_LOGGING_RULES
// asks for them; everything else shows as before.
#include "platform/core/QuietLog.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// At file level because Qt takes its message handler as a plain function pointer, which cannot
// carry a list of its own.
QStringList g_seen;
// Drops the type and context, so a case is judged by its text alone.
void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_seen << message;
}

struct LogCase {
    const char* what;
    const char* category; // null: Qt's default category
    // Read only when a category is named: QtInfoMsg goes out as information, anything else as a
    // warning. With a null category the message is a warning whatever stands here.
    QtMsgType type;
    const char* message;
    const char* rules; // QT_LOGGING_RULES, "" for none
    bool shown;
};

void emitMessage(const LogCase& c)
{
    if (!c.category) {
        qWarning("%s", c.message);
        return;
    }
    // Made anew for each case, after the rules are set, so that the category takes up the rules of
    // its own case.
    QLoggingCategory category(c.category);
    if (c.type == QtInfoMsg) qCInfo(category, "%s", c.message);
    else qCWarning(category, "%s", c.message);
}

TEST(QuietTerminal, LibraryChatterShowsOnlyWhenTheRulesAskForIt)
{
    // Qt holds one message handler at a time: installed after the next call, capture would replace
    // any handler that call sets.
    const QtMessageHandler before = qInstallMessageHandler(&capture);
    // Called once, before any case sets its rules, so rules set later must still decide what
    // shows.
    rwa::quietLibraryChatter();
    // Quiet lines come with no rules and, for several, again with the rule that brings them back.
    // The last four rows guard against hiding too much: AA_UseSoftwareOpenGL differs from a hidden
    // line only in the attribute's name, and "context lost" shares its category with the hidden
    // start-up block.
    const LogCase cases[] = {
        {"the web engine's start-up block", "qt.webenginecontext", QtInfoMsg, "GL Type: disabled", "", false},
        {"the web engine's block, asked for", "qt.webenginecontext", QtInfoMsg, "GL Type: disabled",
         "qt.webenginecontext.info=true", true},
        {"no web browser for a link", nullptr, QtWarningMsg, "Unable to detect a web browser to launch 'tel:4008205200'", "",
         false},
        {"no launcher for a file", nullptr, QtWarningMsg, "Unable to detect a launcher for 'file:///tmp/x'", "", false},
        {"no web browser, asked for", nullptr, QtWarningMsg, "Unable to detect a web browser to launch 'tel:1'",
         "rwa.launcher.warning=true", true},
        {"the web engine loaded after the application", nullptr, QtWarningMsg,
         "Qt WebEngine seems to be initialized from a plugin. Please set Qt::AA_ShareOpenGLContexts using "
         "QCoreApplication::setAttribute and QSGRendererInterface::OpenGLRhi using QQuickWindow::setGraphicsApi "
         "before constructing QGuiApplication.",
         "", false},
        {"the shared contexts asked for as the engine starts", nullptr, QtWarningMsg,
         "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.", "", false},
        {"the shared contexts' line, asked for", nullptr, QtWarningMsg,
         "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.", "rwa.webengine.gl.warning=true",
         true},
        {"offscreen, the engine without a GL surface", nullptr, QtWarningMsg, "No suitable graphics backend found\n", "", false},
        {"the engine without a GL surface, asked for", nullptr, QtWarningMsg, "No suitable graphics backend found\n",
         "rwa.webengine.gl.warning=true", true},
        {"another attribute set too late", nullptr, QtWarningMsg,
         "Attribute Qt::AA_UseSoftwareOpenGL must be set before QCoreApplication is created.", "", true},
        {"any other warning", nullptr, QtWarningMsg, "something else went wrong", "", true},
        {"the web engine's warnings", "qt.webenginecontext", QtWarningMsg, "context lost", "", true},
        {"another category's information", "rwa.quietlog.test", QtInfoMsg, "hello", "", true},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The environment's rules, as the app reads them at start-up.
        qputenv("QT_LOGGING_RULES", c.rules);
        // Qt parses the variable only once itself, so each case hands it the rules again, one per
        // line instead of split by semicolons. An empty string drops those of the case before.
        QLoggingCategory::setFilterRules(QString::fromUtf8(c.rules).replace(QLatin1Char(';'), QLatin1Char('\n')));
        g_seen.clear();
        emitMessage(c);
        // Matches a whole message, a trailing newline included; other lines seen meanwhile do not
        // count. A failed EXPECT lets the later cases and the clean-up below still run.
        EXPECT_EQ(g_seen.contains(QString::fromUtf8(c.message)), c.shown) << g_seen.join(QLatin1Char('|')).toStdString();
    }
    qunsetenv("QT_LOGGING_RULES");
    // The last case's rules and the capturing handler would otherwise reach later tests in the
    // same process.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(before);
}

} // namespace
