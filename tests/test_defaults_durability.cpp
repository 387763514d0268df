// The user defaults survive the app being killed right after a write returns (one
// value's or a batch's): this test runs a second copy of its own binary that writes and
// kills itself at once (a child entry, no test case of its own), then reads what that
// copy left in the file.
#include "tests/support/ChildEntry.h"
#include "tests/support/DefaultsFile.h"
#include "tests/support/TestEnv.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace rwa;
using namespace rwa::test;

namespace {

const char* const kChildDirVariable = "RWA_DEFAULTS_CHILD_DIR";

// The values the child writes, one call each, in this order.
QVariantMap childValues()
{
    return QVariantMap{
        {QStringLiteral("MemberID"), 10042},
        {QStringLiteral("user"), QVariantMap{{QStringLiteral("PhotoNo"), 3}, {QStringLiteral("validateSatus"), 1}}},
        {QStringLiteral("displayName"), QStringLiteral("会员42")}};
}

// Then these, in one call.
QVariantMap childBatch()
{
    return QVariantMap{{QStringLiteral("Progress"), 4}, {QStringLiteral("JPushID"), QStringLiteral("push-42")}};
}

QVariantMap allChildValues()
{
    QVariantMap all = childValues();
    all.insert(childBatch());
    return all;
}

} // namespace

// The child: writes each value on the real clock and is killed the moment the last
// write returns.
RWA_TEST_CHILD_ENTRY(DefaultsChildWritesAndIsKilled)
{
    const QString dir = qEnvironmentVariable(kChildDirVariable);
    if (dir.isEmpty()) return 2;
    Scheduler::shared().setVirtual(false);
    AppPaths::setDataDirOverride(dir);
    UserDefaults& d = UserDefaults::standard();
    d.reload();
    const QVariantMap values = childValues();
    for (auto it = values.begin(); it != values.end(); ++it) d.setObject(it.key(), it.value());
    QList<std::pair<QString, QVariant>> batch;
    for (auto [key, value] : childBatch().asKeyValueRange()) batch.append({key, value});
    d.setObjects(batch);
    std::raise(SIGKILL);
    return 1;
}

TEST(DefaultsDurability, KilledRightAfterAWriteLosesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess child;
    QProcessEnvironment env = childEntryEnvironment("DefaultsChildWritesAndIsKilled");
    env.insert(QString::fromLatin1(kChildDirVariable), dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();

    // The file the child's store wrote, read as a new start of the app reads it.
    const QString previous = testDataDir();
    AppPaths::setDataDirOverride(dir.path());
    const QString path = UserDefaults::standard().filePath();
    const std::optional<QVariantMap> onDisk = readDefaultsFile(path);
    UserDefaults::standard().reload();
    QVariantMap read;
    for (const QString& key : allChildValues().keys()) read.insert(key, UserDefaults::standard().objectForKey(key));
    AppPaths::setDataDirOverride(previous);
    UserDefaults::standard().reload();

    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(*onDisk, allChildValues());
    EXPECT_EQ(read, allChildValues());
}
