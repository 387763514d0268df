// The device kits the screens reach through: phone calls and web addresses handed to
// the desktop, the image picker (driver and the local form's offscreen pick), the
// saved-photos album and the notification permission.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include <sys/stat.h>

#include "platform/core/Scheduler.h"
#include "platform/kits/ExternalUrlKitDriver.h"
#include "platform/kits/ImagePickerKitDriver.h"
#include "platform/kits/NotificationPermissionKitDriver.h"
#include "platform/kits/PhotoAlbumKitDriver.h"
#include "tests/support/TestEnv.h"

// Exercises the device kits in two forms: recording drivers installed behind a kit's shared()
// accessor, and the local forms called directly. Driver tests script or switch the driver, go
// through shared() as the app does, then read back what was recorded; install(nullptr) must
// follow, because the driver dies with its test. Picker answers come by way of a VirtualClock, so
// results are looked at after a flush. Pictures and records written through the local forms go to
// temporary folders. PrintTo lets gtest show a QUrl as text when a comparison fails.
inline void PrintTo(const QUrl& u, std::ostream* os)
{
    *os << u.toString().toStdString();
}

using namespace rwa;
using Source = ImagePickerKit::Source;
using Result = ImagePickerKit::Result;

namespace {

// ---- phone calls and web addresses ----------------------------------------------------

class ExternalUrlTest : public ::testing::Test {
protected:
    // From here until TearDown, shared() leads to this fixture's driver. The driver is a member
    // and is destroyed after TearDown, so it has to be uninstalled there first.
    void SetUp() override { ExternalUrlKit::install(&driver); }
    void TearDown() override { ExternalUrlKit::install(nullptr); }
    ExternalUrlKitDriver driver;
};

TEST_F(ExternalUrlTest, OnlyPhoneAndWebAddressesAreHandedOn)
{
    const struct {
        const char* url;
        bool handedOn;
    } cases[] = {
        {"tel:4008123456", true},
        {"tel:+86 400-812-3456", true},
        {"http://www.kewei-dating.cn/app", true},
        {"HTTPS://www.kewei-dating.cn/v5/rwainfo/about?RWAInformation=6", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:service@kewei-dating.cn", false},
        {"prefs:root=NOTIFICATIONS_ID", false},
        {"weixin://app/wx5e2d8c41a7b3f960", false},
        {"ftp://www.kewei-dating.cn/", false},
        {"tel:", false},
        {"tel:call-me", false},
        {"tel:4008123456%0A", false}, // a line break after the number
        {"http:///no-host", false},
        {"", false},
    };
    // The spy counts from its construction on, so it has to exist before the first open().
    QSignalSpy refused(&driver, &ExternalUrlKit::refused);
    QList<QUrl> expected;
    int refusals = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(ExternalUrlKit::shared().open(url), c.handedOn);
        if (c.handedOn) expected << url;
        else ++refusals;
    }
    // The table gives 4 accepted and 11 refused addresses. The accepted ones must be recorded in
    // table order and unchanged, and a refused one must give exactly one signal and leave no trace
    // in opened().
    EXPECT_EQ(driver.opened(), expected);
    EXPECT_EQ(refused.count(), refusals);
}

TEST_F(ExternalUrlTest, PhoneCallsAreMadeOnlyFromNumbers)
{
    // The spaces around the number are trimmed but the hyphens inside it stay, so the recorded
    // address is "tel:400-812-3456".
    EXPECT_TRUE(ExternalUrlKit::shared().callPhone(QStringLiteral(" 400-812-3456 ")));
    EXPECT_TRUE(ExternalUrlKit::shared().callPhone(QStringLiteral("+8613800138000")));
    // Reply text that is not a number never becomes an address.
    for (const char* text :
         {"", "   ", "4008123456?x=1", "10086/../../etc", "10086\nhttp://evil.example", "javascript:alert(1)", "一二三"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ExternalUrlKit::shared().callPhone(QString::fromUtf8(text)));
    }
    // Of the nine texts tried, the two numbers are recorded, both in calls() and in opened(); the
    // seven others appear in neither.
    EXPECT_EQ(driver.calls(),
              (QList<QUrl>{QUrl(QStringLiteral("tel:400-812-3456")), QUrl(QStringLiteral("tel:+8613800138000"))}));
    EXPECT_EQ(driver.opened().size(), 2);
}

TEST_F(ExternalUrlTest, APhoneAddressGoesOnAsItsNumberAlone)
{
    // What a page or a reply may hang on a "tel:" address stays behind: the desktop
    // gets the address rebuilt from the checked number.
    const struct {
        const char* url;
        const char* handedOn;
    } cases[] = {
        {"tel:10086", "tel:10086"},
        {"tel:10086?x=1", "tel:10086"},
        {"tel:10086#call", "tel:10086"},
        {"tel:+86 400-812-3456?open=file:///etc/passwd#top", "tel:+86 400-812-3456"},
        {"TEL:10086?", "tel:10086"},
        {"tel:%31%30%30%38%36?q", "tel:10086"},
        {"tel:10086,,2#;?body=x", "tel:10086,,2"},
        {"tel: 10086 #x", "tel:10086"},
    };
    // The number is percent-decoded before it is checked, so "%31%30%30%38%36" goes on as 10086.
    // Cutting happens at the first "?" or "#": "10086,,2#;?body=x" keeps its commas and becomes
    // "10086,,2". Outer spaces go, while those inside "+86 400-812-3456" stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Empties the record of the previous row, so that size 1 and front() below speak of this
        // row alone.
        driver.clear();
        ASSERT_TRUE(ExternalUrlKit::shared().open(QUrl(QString::fromUtf8(c.url))));
        ASSERT_EQ(driver.opened().size(), 1);
        const QUrl got = driver.opened().front();
        // Both sides are compared in encoded form, where the space in "+86 400" is %20 on either
        // side.
        EXPECT_EQ(got.toString(QUrl::FullyEncoded), QUrl(QString::fromUtf8(c.handedOn)).toString(QUrl::FullyEncoded));
        EXPECT_FALSE(got.hasQuery());
        EXPECT_FALSE(got.hasFragment());
        EXPECT_TRUE(got.host().isEmpty());
    }
}

TEST_F(ExternalUrlTest, DesktopRefusalIsReported)
{
    // The number itself is valid, so the false below comes from the desktop's answer. The attempt
    // is still recorded in calls().
    driver.setDesktopTakes(false);
    EXPECT_FALSE(ExternalUrlKit::shared().callPhone(QStringLiteral("10086")));
    EXPECT_EQ(driver.calls().size(), 1);
}

TEST(LocalExternalUrl, RefusesOtherSchemesBeforeTheDesktop)
{
    // The local form answers refusals itself: nothing reaches the desktop.
    LocalExternalUrlKit local;
    QSignalSpy refused(&local, &ExternalUrlKit::refused);
    EXPECT_FALSE(local.open(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(local.open(QUrl(QStringLiteral("smb://host/share"))));
    EXPECT_FALSE(local.callPhone(QStringLiteral("not a number")));
    // Two addresses and one text that is no number: callPhone reports its refusal through the same
    // signal as open.
    EXPECT_EQ(refused.count(), 3);
}

// ---- image picker -----------------------------------------------------------------------

QImage solid(QColor colour, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    // A QImage made from a size starts with uninitialised pixels. Filling it makes two pictures of
    // the same colour and size compare equal, which the album driver's test relies on.
    image.fill(colour);
    return image;
}

// Picks made through the shared accessor are answered by the driver, and the answers gather in
// `results` in order of arrival. Several picks in one test therefore add up, and the size checks
// count from the start of the test.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override { ImagePickerKit::install(&driver); }
    void TearDown() override { ImagePickerKit::install(nullptr); }

    // Starts a pick whose answers land in `results`.
    bool pick(Source source, QObject* context = nullptr)
    {
        return ImagePickerKit::shared().pick(source, nullptr, context, [this](const Result& r) { results << r; });
    }

    // Declared before the driver, so it is built first and destroyed last.
    VirtualClock clock;
    ImagePickerKitDriver driver;
    QList<Result> results;
};

// Answers scripted ahead are queued and used up one per pick: red goes to the camera request, the
// cancel to the library request. A cancelled result still names its source but carries a null
// image.
TEST_F(PickerTest, ScriptedAnswersArriveInOrderOnTheNextTurn)
{
    const QImage red = solid(Qt::red);
    driver.scriptPick(red);
    driver.scriptCancel();

    ASSERT_TRUE(pick(Source::Camera));
    EXPECT_TRUE(results.isEmpty()) << "never inside the call";
    clock.flush();
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].cancelled);
    EXPECT_EQ(results[0].source, Source::Camera);
    EXPECT_EQ(results[0].image, red);

    ASSERT_TRUE(pick(Source::PhotoLibrary));
    clock.flush();
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[1].cancelled);
    EXPECT_TRUE(results[1].image.isNull());
    EXPECT_EQ(results[1].source, Source::PhotoLibrary);
    EXPECT_EQ(driver.requests(), (QList<Source>{Source::Camera, Source::PhotoLibrary}));
}

TEST_F(PickerTest, PickWaitsForTheMemberAndIsDroppedWithItsScreen)
{
    // This object is the pick's context: its life decides whether an answer may still be
    // delivered.
    auto screen = std::make_unique<QObject>();
    ASSERT_TRUE(pick(Source::PhotoLibrary, screen.get()));
    clock.flush();
    // With nothing scripted, the flush has no answer to deliver and the request stays open. A
    // script given later answers it, without a second pick.
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(driver.isWaiting());
    driver.scriptPick(solid(Qt::blue));
    clock.flush();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].image.pixelColor(0, 0), QColor(Qt::blue));

    // The screen goes while the member is choosing: the answer goes nowhere.
    ASSERT_TRUE(pick(Source::PhotoLibrary, screen.get()));
    screen.reset();
    // The answer is scripted after the context is gone, so the green picture has to be dropped at
    // delivery. The count stays at 1, the blue one from before.
    driver.scriptPick(solid(Qt::green));
    clock.flush();
    EXPECT_EQ(results.size(), 1);
}

TEST_F(PickerTest, UnavailableSourceStartsNothing)
{
    driver.setSourceAvailable(Source::Camera, false);
    EXPECT_FALSE(ImagePickerKit::shared().isSourceAvailable(Source::Camera));
    EXPECT_FALSE(pick(Source::Camera));
    EXPECT_TRUE(driver.requests().isEmpty());
    // A refused pick must leave nothing pending: a request left open would take this red picture
    // at the flush and show up in results.
    driver.scriptPick(solid(Qt::red));
    clock.flush();
    EXPECT_TRUE(results.isEmpty());
}

TEST(LocalPicker, OffscreenPicksDifferentSamplePictures)
{
    VirtualClock clock;
    // The sample pictures looked at below belong to a run without a display, so the test stops
    // here if there is one.
    ASSERT_FALSE(LocalImagePickerKit::hasDisplay()) << "the tests run offscreen";
    LocalImagePickerKit local;
    QList<Result> results;
    for (Source source : {Source::PhotoLibrary, Source::Camera}) {
        EXPECT_TRUE(local.isSourceAvailable(source));
        ASSERT_TRUE(local.pick(source, nullptr, nullptr, [&](const Result& r) { results << r; }));
    }
    // Both picks are outstanding at once here. The flush then delivers them in the order they were
    // asked for, which the source checks below depend on.
    EXPECT_TRUE(results.isEmpty());
    clock.flush();
    ASSERT_EQ(results.size(), 2);
    for (const Result& r : results) {
        EXPECT_FALSE(r.cancelled);
        EXPECT_FALSE(r.image.isNull());
        EXPECT_GT(r.image.width(), 100);
    }
    EXPECT_EQ(results[0].source, Source::PhotoLibrary);
    EXPECT_EQ(results[1].source, Source::Camera);
    EXPECT_NE(results[0].image, results[1].image);

    // Dropped when the caller has gone.
    auto screen = std::make_unique<QObject>();
    ASSERT_TRUE(local.pick(Source::PhotoLibrary, nullptr, screen.get(), [&](const Result& r) { results << r; }));
    screen.reset();
    clock.flush();
    EXPECT_EQ(results.size(), 2);
}

TEST(LocalPicker, TheFileChooserOpensOverTheWindowAndAScreenClosedMeanwhileIsAnsweredNothing)
{
    VirtualClock clock;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(LocalImagePickerKit::samplePicture(0).save(file));
    LocalImagePickerKit local;
    QList<Result> results;
    QWidget window;
    // The view is a child of the window, while the screen has no parent. Both are deleted by hand
    // inside the chooser below, so neither may be touched after the flush.
    auto* view = new QWidget(&window); // the asking screen's view
    auto* screen = new QObject();

    // While the dialog is up, a push takes the screen away.
    QWidget* dialogParent = nullptr;
    bool dialogSurvived = false;
    // Takes the place of the real dialog and does its harm while the kit is still waiting for the
    // file name. It returns a valid file, so an empty result afterwards can only mean the answer
    // was dropped.
    local.setFileChooser([&](QWidget* parent, const QString&, const QString&, const QString&) {
        dialogParent = parent;
        auto* dialog = new QWidget(parent, Qt::Dialog);
        QPointer<QWidget> alive(dialog);
        delete view;
        delete screen;
        // Has to be read before the test's own delete. A dialog parented to the view would have
        // been destroyed along with it, which sets the QPointer to null.
        dialogSurvived = !alive.isNull();
        delete dialog;
        return file;
    });
    ASSERT_TRUE(local.pick(Source::PhotoLibrary, view, screen, [&](const Result& r) { results << r; }));
    clock.flush();
    // pick was given the view, yet the chooser receives the top-level window, which outlives the
    // screen.
    EXPECT_EQ(dialogParent, &window);
    EXPECT_TRUE(dialogSurvived) << "the dialog is not a child of the screen it was asked from";
    EXPECT_TRUE(results.isEmpty()) << "nobody is left to take the picture";

    // A screen that stays gets the chosen file's picture, or a cancel for no file.
    auto* kept = new QWidget(&window);
    // The first round chooses the file saved above. The second returns an empty name, which counts
    // as a cancel.
    for (const QString& chosen : {file, QString()}) {
        local.setFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
        ASSERT_TRUE(local.pick(Source::PhotoLibrary, kept, kept, [&](const Result& r) { results << r; }));
        // The chooser holds `chosen` by reference, so it has to run before the loop moves on to
        // the next name.
        clock.flush();
    }
    ASSERT_EQ(results.size(), 2);
    EXPECT_FALSE(results[0].cancelled);
    EXPECT_EQ(results[0].image.size(), LocalImagePickerKit::samplePicture(0).size());
    EXPECT_TRUE(results[1].cancelled);
}

TEST(LocalPicker, ReadsPictureFilesAndRefusesOthers)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(solid(Qt::magenta, QSize(64, 48)).save(good));
    const QImage read = LocalImagePickerKit::readPicture(good);
    EXPECT_EQ(read.size(), QSize(64, 48));

    const QString corrupt = dir.filePath(QStringLiteral("corrupt.png"));
    QFile f(corrupt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has a PNG name and a PNG signature but no valid content behind it, so neither of
    // the two is enough to have it accepted.
    f.write(QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(200, '\x7f'));
    // Closing writes the buffered bytes out, so that the read below meets the whole file.
    f.close();
    EXPECT_TRUE(LocalImagePickerKit::readPicture(corrupt).isNull());
    EXPECT_TRUE(LocalImagePickerKit::readPicture(dir.filePath(QStringLiteral("missing.jpg"))).isNull());
}

// ---- saved-photos album -----------------------------------------------------------------

TEST(LocalPhotoAlbum, WritesUnderTheAlbumFolderWithNamesOfItsOwn)
{
    QTemporaryDir pictures;
    LocalPhotoAlbumKit album(pictures.path());
    const QString albumDir = QDir(pictures.path()).filePath(QStringLiteral("RWA"));
    EXPECT_EQ(album.albumDir(), albumDir);

    const QImage first = solid(Qt::red, QSize(120, 90));
    const QImage second = solid(Qt::blue, QSize(60, 80));
    ASSERT_TRUE(album.saveImage(first));
    // The next save replaces this path, so it is taken between the two saves.
    const QString firstPath = album.lastSavedPath();
    ASSERT_TRUE(album.saveImage(second));
    const QString secondPath = album.lastSavedPath();

    // saveImage receives no name, so the file name is the kit's own: eight digits, six digits and
    // a further number of any length.
    const QRegularExpression madeName(QStringLiteral("^RWA_\\d{8}_\\d{6}_\\d+\\.jpg$"));
    for (const QString& path : {firstPath, secondPath}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(albumDir).absoluteFilePath());
        EXPECT_TRUE(madeName.match(QFileInfo(path).fileName()).hasMatch());
    }
    // Two saves in the same second: two files, the first one kept as it was.
    EXPECT_NE(firstPath, secondPath);
    EXPECT_EQ(QDir(albumDir).entryList(QDir::Files).size(), 2);
    const QImage firstBack(firstPath);
    const QImage secondBack(secondPath);
    EXPECT_EQ(firstBack.size(), first.size());
    EXPECT_EQ(secondBack.size(), second.size());
    // JPEG is lossy, so the colour is checked loosely, above 200 rather than exactly 255, and in
    // the middle of the picture: (60,45) of 120 by 90. The differing sizes above would show up a
    // mix-up of the two files.
    EXPECT_GT(qRed(firstBack.pixel(60, 45)), 200);
    EXPECT_GT(qBlue(secondBack.pixel(30, 40)), 200);
}

TEST(LocalPhotoAlbum, TheFolderAndItsPicturesAreTheOwnersAlone)
{
    // Under the usual mask (files 0644, folders 0755), in a home others may read: the
    // album folder is 0700, a folder an older version left open included, and each
    // picture 0600.
    const auto modeOf = [](const QString& path) {
        // lstat looks at the entry itself and does not follow a link. The mask 07777 keeps the
        // set-id and sticky bits as well, so an unexpected one fails the comparison, and -1 for a
        // missing file can equal no mode.
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    // The mask belongs to the whole process, so the old one is put back after the loop. Under 022
    // a plain create gives 0666 & ~022 = 0644, and a plain mkdir 0777 & ~022 = 0755; modes of 0600
    // and 0700 therefore have to be set by the kit.
    const mode_t oldMask = ::umask(022);
    for (const bool folderThere : {false, true}) {
        SCOPED_TRACE(folderThere ? "an open album folder there before" : "no album folder yet");
        QTemporaryDir pictures;
        LocalPhotoAlbumKit album(pictures.path());
        if (folderThere) {
            ASSERT_TRUE(QDir().mkpath(album.albumDir()));
            // Sets the starting mode outright, so that this round does not depend on what mkpath
            // gave the folder.
            ASSERT_EQ(::chmod(QFile::encodeName(album.albumDir()).constData(), 0755), 0);
        }
        ASSERT_TRUE(album.saveImage(solid(Qt::red)));
        const QString first = album.lastSavedPath();
        ASSERT_TRUE(album.saveImage(solid(Qt::blue)));
        EXPECT_EQ(modeOf(album.albumDir()), 0700);
        for (const QString& file : {first, album.lastSavedPath()}) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_EQ(modeOf(file), 0600);
            // The tightened mode must still let the owner read the picture back.
            EXPECT_FALSE(QImage(file).isNull());
        }
    }
    ::umask(oldMask);
}

TEST(LocalPhotoAlbum, NullPictureWritesNothing)
{
    QTemporaryDir pictures;
    LocalPhotoAlbumKit album(pictures.path());
    EXPECT_FALSE(album.saveImage(QImage()));
    EXPECT_TRUE(album.lastSavedPath().isEmpty());
    // A folder that does not exist lists as empty too, so this holds whether or not the refused
    // save made the album folder.
    EXPECT_TRUE(QDir(album.albumDir()).entryList(QDir::Files).isEmpty());
}

TEST(LocalPhotoAlbum, DefaultFolderIsUnderTheUsersPictures)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt returns an empty string when it knows no such place, and the path built from it would
    // mean nothing. The test compares paths and saves nothing there.
    ASSERT_FALSE(pictures.isEmpty());
    EXPECT_EQ(LocalPhotoAlbumKit().albumDir(), QDir(pictures).filePath(QStringLiteral("RWA")));
}

TEST(PhotoAlbumDriver, RecordsWhatTheAppSaves)
{
    PhotoAlbumKitDriver driver;
    PhotoAlbumKit::install(&driver);
    EXPECT_TRUE(PhotoAlbumKit::shared().saveImage(solid(Qt::red)));
    EXPECT_FALSE(PhotoAlbumKit::shared().saveImage(QImage()));
    // Uninstalled before the checks: the driver is a local object and keeps its record, which is
    // read from it directly below.
    PhotoAlbumKit::install(nullptr);
    // Two saves were tried, and the null picture is refused without being recorded.
    ASSERT_EQ(driver.saved().size(), 1);
    EXPECT_EQ(driver.saved().front(), solid(Qt::red));
    // After install(nullptr), shared() still returns a kit, but no longer this driver.
    EXPECT_NE(&PhotoAlbumKit::shared(), &driver);
}

// ---- notification permission -------------------------------------------------------------

using Types = NotificationPermissionKit::Types;

// The members depend on their order: the path is built from the folder and the kit from the path,
// so moving one above what it uses would read an unbuilt member.
class PermissionRecordTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("notifications.ini"));
    LocalNotificationPermissionKit kit{path};

    void writeRecord(const QByteArray& text)
    {
        QFile f(path);
        // Truncate matters when a shorter record replaces a longer one, since the old tail would
        // otherwise stay. The file is closed as `f` goes out of scope, so the kit's next query
        // finds the whole text.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

TEST_F(PermissionRecordTest, NoRecordAllowsEveryWay)
{
    // The record file has not been written at this point; a missing one counts as all three ways
    // switched on.
    EXPECT_EQ(kit.allowedTypes(),
              Types(NotificationPermissionKit::Alert | NotificationPermissionKit::Badge | NotificationPermissionKit::Sound));
    EXPECT_TRUE(kit.isAllowed());
}

TEST_F(PermissionRecordTest, SwitchesAreReadOnEveryQuery)
{
    ASSERT_TRUE(kit.setAllowed(NotificationPermissionKit::Alert, false));
    ASSERT_TRUE(kit.setAllowed(NotificationPermissionKit::Sound, false));
    // Only the badge left: still allowed.
    EXPECT_EQ(kit.allowedTypes(), Types(NotificationPermissionKit::Badge));
    // One way left is enough for isAllowed(); it turns false once the last one is off, as below.
    EXPECT_TRUE(kit.isAllowed());

    ASSERT_TRUE(kit.setAllowed(NotificationPermissionKit::Badge, false));
    EXPECT_EQ(kit.allowedTypes(), Types(NotificationPermissionKit::NoType));
    EXPECT_FALSE(kit.isAllowed());

    // Changed outside the app while it runs.
    writeRecord("[General]\nsound=true\n");
    // The new record names sound alone, and the missing alert and badge count as on, although
    // setAllowed had switched both off. A kit answering from memory would still report them off.
    EXPECT_EQ(kit.allowedTypes(),
              Types(NotificationPermissionKit::Alert | NotificationPermissionKit::Badge | NotificationPermissionKit::Sound));
    // The three spellings "false", "0" and "FALSE" all switch a way off.
    writeRecord("[General]\nalert=false\nbadge=0\nsound=FALSE\n");
    EXPECT_FALSE(kit.isAllowed());
}

TEST_F(PermissionRecordTest, UnreadableRecordsCountAsOn)
{
    // Values that are neither on nor off, bytes that are no settings file, and a block of zeros.
    // The second record is given its length because it contains a zero byte, where a plain C
    // string would end.
    const QByteArray records[] = {
        QByteArray("[General]\nalert=maybe\nbadge=\nsound=@Invalid()\n"),
        QByteArray("\xff\xfe\x00garbage\n[[[\n=\n", 16),
        QByteArray(4096, '\0'),
    };
    for (const QByteArray& record : records) {
        writeRecord(record);
        EXPECT_TRUE(kit.allowedTypes().testFlag(NotificationPermissionKit::Alert));
        EXPECT_TRUE(kit.isAllowed());
    }
}

TEST(LocalPermission, TheSettingsPageOpensBesideTheAppsWindow)
{
    struct Case {
        const char* what;
        // Distance from the screen's left edge, read only when onTheRight is set.
        int windowX;
        bool onTheRight;
    };
    const Case cases[] = {
        {"room on the right", 60, true}, {"window near the right edge", 0, false}, // placed from the screen's right edge below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget app;
        app.resize(375, 480);
        app.show();
        const QRect area = app.screen()->availableGeometry();
        // QRect::right() is the last column inside, hence the + 1. With an area 800 wide starting
        // at 0, x is 799 + 1 - 375 - 40 = 385: the window covers columns 385 to 759 and leaves 40
        // on its right, too few for the page, which has to go to the left.
        const int x = c.onTheRight ? area.left() + c.windowX : area.right() + 1 - 375 - 40;
        app.move(x, area.top() + 30);
        app.activateWindow();
        // Lets the show and the move take effect before the page is placed relative to the window.
        QApplication::processEvents();

        QTemporaryDir dir;
        LocalNotificationPermissionKit kit{dir.filePath(QStringLiteral("notifications.ini"))};
        kit.openSettings();
        QWidget* page = kit.settingsPage();
        ASSERT_NE(page, nullptr);
        QApplication::processEvents();
        const QRect window = app.frameGeometry();
        const QRect shown = page->frameGeometry();
        EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y();
        EXPECT_FALSE(shown.intersects(window));
        EXPECT_EQ(shown.top(), window.top());
        // Next to the window, on the side that has room: a small gap, not the far edge.
        const int gap = c.onTheRight ? shown.left() - window.right() : window.left() - shown.right();
        // As right() is the last column inside, frames that just touch give a gap of 1. Gaps from
        // 1 to 39 pass.
        EXPECT_GT(gap, 0);
        EXPECT_LT(gap, 40);
        // Closed in each round, so that the page of one case is not left on the screen during the
        // next.
        page->close();
        QApplication::processEvents();
    }
}

TEST(LocalPermission, RecordIsKeptWithTheAppsData)
{
    LocalNotificationPermissionKit kit;
    // Only the folder part of the path is compared, so the record need not exist yet.
    EXPECT_EQ(QFileInfo(kit.recordPath()).absolutePath(), QFileInfo(rwa::test::testDataDir()).absoluteFilePath());
}

TEST(PermissionDriver, AnswersTheScriptedWays)
{
    NotificationPermissionKitDriver driver;
    NotificationPermissionKit::install(&driver);
    driver.setAllowedTypes(NotificationPermissionKit::NoType);
    EXPECT_FALSE(NotificationPermissionKit::shared().isAllowed());
    driver.setAllowedTypes(NotificationPermissionKit::Badge);
    EXPECT_TRUE(NotificationPermissionKit::shared().isAllowed());
    NotificationPermissionKit::shared().openSettings();
    NotificationPermissionKit::install(nullptr);
    // The two isAllowed() calls count as one query each, and openSettings() adds none. The counts
    // are read from the driver itself, after it has been uninstalled.
    EXPECT_EQ(driver.queryCount(), 2);
    EXPECT_EQ(driver.settingsOpenedCount(), 1);
}

} // namespace
