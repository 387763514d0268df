// Test entry: a QApplication (offscreen in CI) around GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/core/ModuleLoader.h"
#include "platform/core/SystemThreads.h"
#include "tests/support/ChildEntry.h"
#include "tests/support/TestEnv.h"

int main(int argc, char** argv)
{
    // No thread Qt ended is still ending when the leak checker looks (SystemThreads.h).
    rwa::systemthreads::waitForEndingThreadsAtExit();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("RWA_CREDENTIALS")) qputenv("RWA_CREDENTIALS", "memory");
    // The web engine runs as root here, without a GPU; it needs shared GL contexts
    // requested before the application exists.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    rwa::ModuleLoader::setFallbackFolder(QStringLiteral(RWA_MODULE_BUILD_DIR));
    rwa::test::prepareTestEnvironment();
    // A copy started by a test to run a part of it (tests/support/ChildEntry.h).
    if (int code = 0; rwa::test::runChildEntryIfNamed(&code)) return code;
    return RUN_ALL_TESTS();
}
