/*
 * Keeps one process-wide table of named functions, filled during static initialisation; a copy of
 * the program started with the environment built here looks up its name and runs that function.
 */
#include "tests/support/ChildEntry.h"

#include <QHash>

#include <cstdio>

namespace rwa::test {

namespace {
QHash<QString, std::function<int()>>& entries()
{
    // Built on first use: registrations run from other source files' static initialisers, in no
    // fixed order, so a namespace-scope table might not exist yet.
    static QHash<QString, std::function<int()>> all;
    return all;
}
} // namespace

bool registerChildEntry(const char* name, std::function<int()> entry)
{
    // A repeated name silently replaces the earlier entry.
    entries().insert(QString::fromLatin1(name), std::move(entry));
    return true;
}

bool runChildEntryIfNamed(int* code)
{
    const QString name = qEnvironmentVariable(kChildEntryVariable);
    if (name.isEmpty()) return false;
    const auto it = entries().constFind(name);
    if (it == entries().cend()) {
        std::fprintf(stderr, "no child entry named %s in this test program\n", qPrintable(name));
        *code = 2;
        // True although nothing ran, so a mistyped name isn't taken for an ordinary test run.
        return true;
    }
    *code = it.value()();
    return true;
}

QProcessEnvironment childEntryEnvironment(const char* name)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildEntryVariable), QString::fromLatin1(name));
    // The copy runs no test: it writes no test report over its parent's.
    env.remove(QStringLiteral("GTEST_OUTPUT"));
    return env;
}

} // namespace rwa::test
