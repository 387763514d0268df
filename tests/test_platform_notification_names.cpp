// Every notification name lives in platform/core/NotificationNames.h: the sources of
// the app post and observe through its constants, never through a literal; each
// constant names a string of its own and is used somewhere besides its definition.
#include "platform/core/NotificationNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace {

const QString kHeader = QStringLiteral("platform/core/NotificationNames.h");

// Every source file of the layers and tools, relative path -> text.
std::map<QString, QString> sources()
{
    std::map<QString, QString> out;
    const QDir root(QStringLiteral(RWA_SOURCE_ROOT));
    for (const char* area : {"app", "features", "foundation", "platform", "modules", "tools"}) {
        QDirIterator it(root.filePath(QLatin1String(area)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) out[root.relativeFilePath(file)] = QString::fromUtf8(f.readAll());
        }
    }
    return out;
}

// "file:line: text" of each post or observer call whose name is a literal.
QStringList literalNames(const QString& file, const QString& text)
{
    // The name is the first argument of post(), the second of the observer calls.
    static const QRegularExpression call(
        QStringLiteral(R"((?:\bpost|addObserver|removeObserver|isObserving)\((?:\s*[\w:>.\-]+\s*,)?\s*)"
                       R"re((?:QStringLiteral\(|QLatin1String\(|QString::fromLatin1\(|u?"))re"));
    QStringList found;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        if (call.match(lines[i]).hasMatch()) found << QStringLiteral("%1:%2: %3").arg(file).arg(i + 1).arg(lines[i].trimmed());
    return found;
}

} // namespace

TEST(NotificationNames, EveryPostAndObserverInTheSourcesNamesAConstant)
{
    const auto files = sources();
    ASSERT_TRUE(files.count(kHeader)) << "sources not found under " << RWA_SOURCE_ROOT;

    // The search finds what it looks for, and lets the constants and other calls pass.
    EXPECT_EQ(literalNames(QStringLiteral("x"), QStringLiteral("nc.post(QStringLiteral(\"getData\"));")).size(), 1);
    EXPECT_EQ(literalNames(QStringLiteral("x"), QStringLiteral("post(\"buyfresh\");")).size(), 1);
    EXPECT_EQ(literalNames(QStringLiteral("x"), QStringLiteral("nc.addObserver(this, QStringLiteral(\"LoData\"), f);")).size(),
              1);
    EXPECT_TRUE(
        literalNames(QStringLiteral("x"), QStringLiteral("nc.addObserver(this, notify::kArrangementReload, f);")).isEmpty());
    EXPECT_TRUE(literalNames(QStringLiteral("x"), QStringLiteral("network().post(request, body);")).isEmpty());

    QStringList literal;
    int throughConstants = 0;
    static const QRegularExpression constantCall(QStringLiteral(
        R"((?:\bpost|addObserver|removeObserver|isObserving)\((?:\s*[\w:>.\-]+\s*,)?\s*(?:[\w.]+\s*\?\s*)?notify::k)"));
    for (const auto& [file, text] : files) {
        if (file.startsWith(QLatin1String("tools/servicedouble/"))) continue; // the double's HTTP library posts requests
        literal << literalNames(file, text);
        throughConstants += int(text.count(constantCall));
    }
    EXPECT_TRUE(literal.isEmpty()) << "names given as literals (use platform/core/NotificationNames.h):\n"
                                   << literal.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(throughConstants, 50) << "the posts and observers were not found";
}

TEST(NotificationNames, EachConstantNamesAStringOfItsOwnAndIsUsed)
{
    const auto files = sources();
    ASSERT_TRUE(files.count(kHeader));
    static const QRegularExpression definition(
        QStringLiteral(R"re(inline const QString (k\w+) = QStringLiteral\("([^"]+)"\);)re"));

    std::map<QString, QString> nameOf; // string -> constant
    QStringList repeated;
    QStringList constants;
    for (auto it = definition.globalMatch(files.at(kHeader)); it.hasNext();) {
        const auto m = it.next();
        constants << m.captured(1);
        if (!nameOf.emplace(m.captured(2), m.captured(1)).second)
            repeated << QStringLiteral("%1 and %2: \"%3\"").arg(nameOf[m.captured(2)], m.captured(1), m.captured(2));
    }
    ASSERT_GT(constants.size(), 30) << "no constants found in " << kHeader.toStdString();
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(QLatin1Char('\n')).toStdString();

    // Used: named once more anywhere besides its definition (the header's own helpers count).
    QStringList unused;
    for (const QString& constant : constants) {
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(constant));
        int uses = 0;
        for (const auto& [file, text] : files) uses += int(text.count(word));
        if (uses < 2) unused << constant;
    }
    EXPECT_TRUE(unused.isEmpty()) << "constants nothing posts or observes: " << unused.join(QStringLiteral(", ")).toStdString();

    // The header's helper: the reachability name of each screen code, none for the others.
    EXPECT_EQ(rwa::notify::reachableOnScreen(0), QStringLiteral("AFNetworkisConnectionAvailableZero"));
    EXPECT_EQ(rwa::notify::reachableOnScreen(3), QStringLiteral("AFNetworkisConnectionAvailableThree"));
    EXPECT_TRUE(rwa::notify::reachableOnScreen(4).isEmpty());
    EXPECT_TRUE(rwa::notify::reachableOnScreen(-1).isEmpty());
}
