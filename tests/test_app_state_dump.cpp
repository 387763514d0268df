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

namespace {

using namespace rwa;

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
        new QLabel(QStringLiteral("行内"), row);
        // A list's viewport: of what lies in it, only its own part shows.
        auto* clip = new QWidget(view());
        clip->setObjectName(QStringLiteral("clip"));
        clip->setGeometry(150, 300, 100, 40);
        auto* above = new QLabel(QStringLiteral("上方"), clip);
        above->setObjectName(QStringLiteral("parkedAbove"));
        above->setGeometry(0, -40, 100, 40);
        auto* half = new QLabel(QStringLiteral("一半"), clip);
        half->setObjectName(QStringLiteral("halfInside"));
        half->setGeometry(0, 20, 100, 40);
        // Laid over the left half of the tip, as a bar over content would be.
        auto* cover = new QWidget(view());
        cover->setObjectName(QStringLiteral("cover"));
        cover->setGeometry(0, 200, 50, 40);
    }
};

QJsonObject widgetNamed(const QJsonObject& dump, const QString& name)
{
    for (const QJsonValue& w : dump.value("widgets").toArray())
        if (w.toObject().value("name").toString() == name) return w.toObject();
    return {};
}

TEST(StateDump, TellsTheTopScreenTheWidgetsTheirTextsPlacesFocusAndCover)
{
    rwa::test::resetSharedState();
    auto window = std::make_unique<Window>();
    auto* screen = new Sample();
    window->setRootViewController(new NavigationController(screen));
    window->makeKeyAndVisible();
    rwa::test::processEvents();
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("nameField"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Zhang"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.json"));
    ASSERT_TRUE(writeStateDump(window.get(), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject dump = QJsonDocument::fromJson(file.readAll()).object();

    EXPECT_EQ(dump.value("top").toString(), QString::fromUtf8(screen->metaObject()->className()));
    EXPECT_EQ(dump.value("tab").toInt(), -1);

    const QJsonObject f = widgetNamed(dump, QStringLiteral("nameField"));
    EXPECT_EQ(f.value("text").toString(), QStringLiteral("Zhang"));
    EXPECT_EQ(f.value("placeholder").toString(), QStringLiteral("请输入真实姓名"));
    const QPoint at = field->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(f.value("x").toInt(), at.x());
    EXPECT_EQ(f.value("y").toInt(), at.y());
    EXPECT_EQ(f.value("w").toInt(), 200);
    EXPECT_EQ(f.value("h").toInt(), 40);
    EXPECT_EQ(f.value("focus").toBool(), field->hasFocus());

    struct Cover {
        const char* name;
        double shown;
    };
    const Cover cases[] = {{"nameField", 1.0}, {"tip", 0.5}, {"cover", 1.0}, {"parkedAbove", 0.0}, {"halfInside", 0.5}};
    for (const Cover& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(widgetNamed(dump, QString::fromUtf8(c.name)).value("shown").toDouble(-1), c.shown, 0.01);
    }
    // A widget inside another names it among the widgets it lies in.
    bool inRow = false;
    for (const QJsonValue& w : dump.value("widgets").toArray()) {
        const QJsonObject o = w.toObject();
        if (o.value("text").toString() == QStringLiteral("行内"))
            inRow = o.value("in").toArray().contains(QStringLiteral("row"));
    }
    EXPECT_TRUE(inRow);
    // A hidden widget is not on screen.
    window->findChild<QWidget*>(QStringLiteral("cover"))->hide();
    const QJsonObject after = stateDump(window.get());
    EXPECT_TRUE(widgetNamed(after, QStringLiteral("cover")).isEmpty());
    EXPECT_NEAR(widgetNamed(after, QStringLiteral("tip")).value("shown").toDouble(), 1.0, 0.01);
}

TEST(StateDump, ANamedFileThatCannotBeWrittenIsReported)
{
    Window window;
    QString error;
    EXPECT_FALSE(writeStateDump(&window, QStringLiteral("/nonexistent-folder/for/state.json"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
