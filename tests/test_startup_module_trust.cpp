// Modules are loaded only from places no other user can change: a module file or folder
// that is writable by group or others, or that belongs to another user than this one or
// root, is refused with the reason, and nothing of it is loaded.
#include "platform/core/ModuleLoader.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace rwa;

namespace {

constexpr uid_t kOtherUser = 65534; // "nobody"

// Points the module search at one folder for the life of the object.
class ModuleDir {
public:
    explicit ModuleDir(const QString& folder) : m_saved(qgetenv("RWA_MODULE_DIR")) { qputenv("RWA_MODULE_DIR", folder.toUtf8()); }
    ~ModuleDir()
    {
        if (m_saved.isNull()) qunsetenv("RWA_MODULE_DIR");
        else qputenv("RWA_MODULE_DIR", m_saved);
    }

private:
    QByteArray m_saved;
};

// The QR module as the build wrote it.
QString builtQrModule()
{
    for (const QString& folder : ModuleLoader::searchFolders()) {
        const QString path = QDir(folder).filePath(QStringLiteral("librwa_zxing.so"));
        if (QFile::exists(path)) return path;
    }
    return QString();
}

} // namespace

TEST(ModuleTrust, AModuleOthersCouldChangeIsRefusedWithTheReason)
{
    const QString built = builtQrModule();
    ASSERT_FALSE(built.isEmpty()) << "the QR module is built with the tests";
    const bool root = ::geteuid() == 0;

    const struct {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        bool folderOther; // owned by another user
        bool fileOther;
        bool throughLink; // the module is a link to a file in a second folder with these modes
        bool loads;
        const char* says; // part of the reason a refused module gives
    } cases[] = {
        {"a private folder and file", 0700, 0644, false, false, false, true, ""},
        {"a folder others can read", 0755, 0755, false, false, false, true, ""},
        {"a folder its group can write", 0775, 0644, false, false, false, false, "is writable by other users"},
        {"a folder everyone can write", 0777, 0644, false, false, false, false, "is writable by other users"},
        {"a sticky folder everyone can write", 01777, 0644, false, false, false, false, "is writable by other users"},
        {"a file its group can write", 0755, 0664, false, false, false, false, "is writable by other users"},
        {"a file everyone can write", 0755, 0646, false, false, false, false, "is writable by other users"},
        {"a file of another user", 0755, 0644, false, true, false, false, "belongs to another user"},
        {"a folder of another user", 0755, 0644, true, false, false, false, "belongs to another user"},
        {"a link to a module in a folder everyone can write", 0777, 0644, false, false, true, false,
         "is writable by other users"},
        {"a link to a module in a private folder", 0700, 0644, false, false, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.folderOther || c.fileOther) && !root) {
            std::printf("skipped \"%s\": only root can give a file to another user here\n", c.what);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString searched = dir.filePath(QStringLiteral("modules"));
        const QString other = dir.filePath(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkpath(searched));
        ASSERT_TRUE(QDir().mkpath(other));
        // A name of its own: a module that loads stays loaded under its name.
        const QString name = QStringLiteral("rwa_trust_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        const QString fileName = QStringLiteral("lib%1.so").arg(name);
        const QString moduleFolder = c.throughLink ? other : searched;
        const QString file = QDir(moduleFolder).filePath(fileName);
        ASSERT_TRUE(QFile::copy(built, file));
        if (c.throughLink) ASSERT_TRUE(QFile::link(file, QDir(searched).filePath(fileName)));
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(moduleFolder).constData(), c.folderMode), 0);
        if (c.fileOther) ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kOtherUser, kOtherUser), 0);
        if (c.folderOther) ASSERT_EQ(::chown(QFile::encodeName(moduleFolder).constData(), kOtherUser, kOtherUser), 0);

        ModuleDir only(searched);
        QString error;
        void* entry = ModuleLoader::resolve(name, "rwa_zxing_read_qr", &error);
        EXPECT_EQ(entry != nullptr, c.loads) << error.toStdString();
        if (!c.loads) {
            EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
            EXPECT_TRUE(error.contains(fileName)) << "the message names the module: " << error.toStdString();
            EXPECT_TRUE(ModuleLoader::untrustedReason(QDir(searched).filePath(fileName)).contains(QLatin1String(c.says)));
        } else {
            EXPECT_TRUE(ModuleLoader::untrustedReason(QDir(searched).filePath(fileName)).isNull());
        }
        ::chmod(QFile::encodeName(moduleFolder).constData(), 0700); // so the folder can be removed
    }
}
