// The app's state dump (rwa_app --dump-state): what the window shows, as a check from
// outside the process reads it: the screen on top, the widgets with their texts and
// rectangles, the focus, and how much of each widget nothing covers.
#include "app/StateDump.h"

#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

using namespace rwa;

// A screen whose places are chosen so that the visible share of each widget can be worked out by
// hand. The names and rectangles set here are what the tests look up and compare, so a change of
// one needs a change of the other.
class Sample : public ViewController {
protected:
    void viewDidLoad() override
    {
        auto* field = new QLineEdit(view());
        field->setObjectName(QStringLiteral("nameField"));
        field->setPlaceholderText(QStringLiteral("请输入真实姓名"));
        field->setGeometry(20, 100, 200, 40);
        auto* tip = new QLabel(QStringLiteral("以下是提示"), view());
        tip->setObjectName(QStringLiteral("tip"));
        tip->setGeometry(0, 200, 100, 40);
        auto* row = new QWidget(view());
        row->setObjectName(QStringLiteral("row"));
        row->setGeometry(0, 300, 100, 40);
        // Has no object name, so the test finds it by its text and then checks that its row is
        // listed around it.
        new QLabel(QStringLiteral("行内"), row);
        // A list's viewport: of what lies in it, only its own part shows.
        auto* clip = new QWidget(view());
        clip->setObjectName(QStringLiteral("clip"));
        clip->setGeometry(150, 300, 100, 40);
        auto* above = new QLabel(QStringLiteral("上方"), clip);
        above->setObjectName(QStringLiteral("parkedAbove"));
        // Spans -40 to 0 in a clip that begins at 0, so none of it shows and its share is 0.
        above->setGeometry(0, -40, 100, 40);
        auto* half = new QLabel(QStringLiteral("一半"), clip);
        half->setObjectName(QStringLiteral("halfInside"));
        // Spans 20 to 60 in a clip 40 high, so 20 of its 40 rows show: a share of 0.5.
        half->setGeometry(0, 20, 100, 40);
        // Laid over the left half of the tip, as a bar over content would be.
        auto* cover = new QWidget(view());
        cover->setObjectName(QStringLiteral("cover"));
        // Made after the tip, so Qt stacks it above: it hides 0 to 50 of the tip's 0 to 100 over
        // the full height and leaves 0.5.
        cover->setGeometry(0, 200, 50, 40);
    }
};

// Gives the first widget of that name, or an empty object when there is none, so callers must tell
// a missing widget from one that lacks a key.
QJsonObject widgetNamed(const QJsonObject& dump, const QString& name)
{
    for (const QJsonValue& w : dump.value("widgets").toArray())
        if (w.toObject().value("name").toString() == name) return w.toObject();
    return {};
}

// A fresh app state and a key window showing the sample screen.
std::unique_ptr<Window> shownSample(Sample** screen)
{
    rwa::test::resetSharedState();
    auto window = std::make_unique<Window>();
    *screen = new Sample();
    window->setRootViewController(new NavigationController(*screen));
    window->makeKeyAndVisible();
    rwa::test::processEvents();
    return window;
}

TEST(StateDump, TellsTheTopScreenTheWidgetsTheirTextsPlacesFocusAndCover)
{
    Sample* screen = nullptr;
    auto window = shownSample(&screen);
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("nameField"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Zhang"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.json"));
    ASSERT_TRUE(writeStateDump(window.get(), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject dump = QJsonDocument::fromJson(file.readAll()).object();

    // Sample has no Q_OBJECT, so its meta object carries a base class's name; the expected name is
    // therefore read from the screen and not written out as "Sample".
    EXPECT_EQ(dump.value("top").toString(), QString::fromUtf8(screen->metaObject()->className()));
    // The root is a navigation controller with no tab bar. A missing key would read as 0, so the
    // -1 has to be in the dump.
    EXPECT_EQ(dump.value("tab").toInt(), -1);

    const QJsonObject f = widgetNamed(dump, QStringLiteral("nameField"));
    EXPECT_EQ(f.value("text").toString(), QStringLiteral("Zhang"));
    EXPECT_EQ(f.value("placeholder").toString(), QStringLiteral("请输入真实姓名"));
    // The dump gives places on the whole screen, not within the parent, so the field's own 20, 100
    // must be mapped before comparing.
    const QPoint at = field->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(f.value("x").toInt(), at.x());
    EXPECT_EQ(f.value("y").toInt(), at.y());
    EXPECT_EQ(f.value("w").toInt(), 200);
    EXPECT_EQ(f.value("h").toInt(), 40);
    // Whether the field gets the focus is left open here; the dump only has to agree with the
    // widget.
    EXPECT_EQ(f.value("focus").toBool(), field->hasFocus());

    struct Cover {
        const char* name;
        double shown;
    };
    const Cover cases[] = {{"nameField", 1.0}, {"tip", 0.5}, {"cover", 1.0}, {"parkedAbove", 0.0}, {"halfInside", 0.5}};
    for (const Cover& c : cases) {
        SCOPED_TRACE(c.name);
        // The default of -1 keeps a widget missing from the dump from passing as parkedAbove,
        // whose expected share is 0.
        EXPECT_NEAR(widgetNamed(dump, QString::fromUtf8(c.name)).value("shown").toDouble(-1), c.shown, 0.01);
    }
    // A widget inside another names it among the widgets it lies in.
    bool inRow = false;
    for (const QJsonValue& w : dump.value("widgets").toArray()) {
        const QJsonObject o = w.toObject();
        if (o.value("text").toString() == QStringLiteral("行内")) inRow = o.value("in").toArray().contains(QStringLiteral("row"));
    }
    EXPECT_TRUE(inRow);
    // A hidden widget is not on screen.
    window->findChild<QWidget*>(QStringLiteral("cover"))->hide();
    // Taken straight from the window with no file between and no events run: the hidden cover is
    // gone at once, and the tip's share rises from 0.5 to 1.
    const QJsonObject after = stateDump(window.get());
    EXPECT_TRUE(widgetNamed(after, QStringLiteral("cover")).isEmpty());
    EXPECT_NEAR(widgetNamed(after, QStringLiteral("tip")).value("shown").toDouble(), 1.0, 0.01);
}

TEST(StateDump, HiddenFieldsGiveTheirLengthOnlyAndTheFileIsTheOwnersAlone)
{
    Sample* screen = nullptr;
    auto window = shownSample(&screen);
    const struct {
        const char* name;
        QLineEdit::EchoMode mode;
        const char* typed;
    } fields[] = {
        {"passwordField", QLineEdit::Password, "s3cret-Pa55"},
        {"onEditField", QLineEdit::PasswordEchoOnEdit, "另一个密码xyz"},
        {"noEchoField", QLineEdit::NoEcho, "quiet-pin-0420"},
    };
    // Below the sample's lowest widgets, which end at 340; steps of 40 with a height of 30 keep
    // the fields from covering one another.
    int y = 400;
    for (const auto& f : fields) {
        auto* field = new QLineEdit(screen->view());
        field->setObjectName(QString::fromUtf8(f.name));
        field->setEchoMode(f.mode);
        field->setText(QString::fromUtf8(f.typed));
        field->setGeometry(20, y, 200, 30);
        // The screen is already on view, and Qt does not show a child added to a visible parent by
        // itself.
        field->show();
        y += 40;
    }
    window->findChild<QLineEdit*>(QStringLiteral("nameField"))->setText(QStringLiteral("Zhang"));
    rwa::test::processEvents();

    // Under the usual mask (files 0644), both into a new file and over an open one.
    const mode_t oldMask = ::umask(022);
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("state.json"));
    const QString over = dir.filePath(QStringLiteral("there-before.json"));
    {
        QFile before(over);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("{}");
    }
    // Sets the wide mode outright, so the 0600 expected below must come from the dump narrowing a
    // file that was already there.
    ASSERT_EQ(::chmod(QFile::encodeName(over).constData(), 0644), 0);
    for (const QString& path : {fresh, over}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(writeStateDump(window.get(), path));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type and keeps the permission bits with the set-id and sticky
        // ones, so none of those may be set either.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QJsonObject dump = QJsonDocument::fromJson(bytes).object();
        for (const auto& f : fields) {
            SCOPED_TRACE(f.name);
            const QString typed = QString::fromUtf8(f.typed);
            // Searched for in the entire file, so the typed text is also found under another key
            // or another widget.
            EXPECT_FALSE(bytes.contains(QByteArray(f.typed)));
            EXPECT_FALSE(QString::fromUtf8(bytes).contains(typed));
            const QJsonObject w = widgetNamed(dump, QString::fromUtf8(f.name));
            // Without this an absent field would pass the next check, since an empty object has no
            // text either.
            ASSERT_FALSE(w.isEmpty());
            EXPECT_FALSE(w.contains("text"));
            EXPECT_TRUE(w.value("masked").toBool());
            // Counted in QString units, not in bytes: the second field's text is 8 long, though it
            // takes 18 bytes in UTF-8.
            EXPECT_EQ(w.value("length").toInt(-1), typed.size());
        }
        // A field that shows what is typed still gives its text.
        const QJsonObject name = widgetNamed(dump, QStringLiteral("nameField"));
        EXPECT_EQ(name.value("text").toString(), QStringLiteral("Zhang"));
        // For a plain field the key is left out altogether, not written as false.
        EXPECT_FALSE(name.contains("masked"));
    }
    ::umask(oldMask);
}

TEST(StateDump, ANamedFileThatCannotBeWrittenIsReported)
{
    Window window;
    QString error;
    // A missing folder stops the write for any user, while a file merely lacking write permission
    // would still open for root.
    EXPECT_FALSE(writeStateDump(&window, QStringLiteral("/nonexistent-folder/for/state.json"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
