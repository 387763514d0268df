#pragma once
// A part of a test that runs in a second copy of its test program, started by the test
// itself (a process to kill, to read from outside): registered by name, and run by the
// test main in place of the tests when RWA_TEST_CHILD names it. It is no test case of
// its own, so a run of the tests never lists or skips it.
#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace rwa::test {

// The variable that names the child entry a copy of the test program runs.
inline constexpr const char* kChildEntryVariable = "RWA_TEST_CHILD";

// Registers `entry` under `name` (at static initialisation; returns true).
bool registerChildEntry(const char* name, std::function<int()> entry);
// Runs the entry RWA_TEST_CHILD names, if any: true, with its exit code in `code`.
// An unknown name ends with code 2 and a line on the error output.
bool runChildEntryIfNamed(int* code);
// The environment a copy of this program runs the child entry `name` with.
QProcessEnvironment childEntryEnvironment(const char* name);

} // namespace rwa::test

// Defines the child entry `name`: RWA_TEST_CHILD_ENTRY(Name) { ...; return code; }
#define RWA_TEST_CHILD_ENTRY(name)                                                                                               \
    static int rwaChildEntry_##name();                                                                                           \
    [[maybe_unused]] static const bool rwaChildEntryRegistered_##name =                                                          \
        ::rwa::test::registerChildEntry(#name, &rwaChildEntry_##name);                                                           \
    static int rwaChildEntry_##name()
