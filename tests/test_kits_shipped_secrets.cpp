// No kit secret ships with the app: neither the built executable nor any file of the
// bundle compiled into it holds a secret's name with a value. Secrets come where the
// app is deployed (the environment or the data folder's kits.ini).
#include "platform/kits/KitSettings.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace rwa;

namespace {

// "name=value", "name: value" or "name = value" for any secret, in text or in bytes.
QList<QByteArray> secretsWithValues(const QByteArray& bytes)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    QList<QByteArray> found;
    for (const QString& name : KitSettings::secretNames()) {
        const QByteArray needle = name.toLatin1();
        for (qsizetype at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, at + 1)) {
            qsizetype i = at + needle.size();
            while (i < bytes.size() && blank(bytes[i])) ++i;
            if (i >= bytes.size() || (bytes[i] != '=' && bytes[i] != ':')) continue;
            ++i;
            while (i < bytes.size() && blank(bytes[i])) ++i;
            // A value: a printable character that does not end the entry.
            if (i < bytes.size() && bytes[i] > ' ' && bytes[i] < 127 && !QByteArray(";#,\"'").contains(bytes[i]))
                found << bytes.mid(at, i + 1 - at + 8);
        }
    }
    return found;
}

} // namespace

TEST(ShippedSecrets, TheExecutableAndTheBundleHoldNoSecretWithAValue)
{
    ASSERT_FALSE(KitSettings::secretNames().isEmpty());
    // The search finds what it looks for.
    EXPECT_EQ(secretsWithValues("x\nwx_app_secret=9f3c\n").size(), 1);
    EXPECT_EQ(secretsWithValues(QByteArray("\0qq_app_key = abc", 17)).size(), 1);
    EXPECT_TRUE(secretsWithValues(QByteArray("wx_app_secret\0wb_app_secret=\n", 29)).isEmpty());

    // Every file of the bundle, as the app reads it.
    int files = 0;
    for (QDirIterator it(QStringLiteral(":/bundle"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QList<QByteArray> found = secretsWithValues(file.readAll());
        EXPECT_TRUE(found.isEmpty()) << path.toStdString() << ": " << found.join(", ").toStdString();
        ++files;
    }
    EXPECT_GT(files, 0) << "the bundle is compiled in";
    EXPECT_TRUE(QFile::exists(KitSettings::bundledSettingsPath()));

    // The built executable, byte for byte.
    QFile app(QStringLiteral(RWA_APP_BINARY));
    ASSERT_TRUE(app.open(QIODevice::ReadOnly)) << RWA_APP_BINARY;
    const QByteArray bytes = app.readAll();
    ASSERT_GT(bytes.size(), 0);
    const QList<QByteArray> found = secretsWithValues(bytes);
    EXPECT_TRUE(found.isEmpty()) << found.join(", ").toStdString();
}
