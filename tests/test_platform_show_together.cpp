// Widgets shown together under one parent come on screen within the parent's one show
// (the window system is asked where the pointer is once, for the parent, not for each),
// and are shown one by one wherever hiding the parent a moment could disturb the member.
#include "platform/views/ShowTogether.h"
#include "tests/support/UserInput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace rwa;
using namespace rwa::test;

namespace {

// "name:show" and "name:hide" for every named widget, in order.
struct ShowLog : QObject {
    QStringList events;
    ShowLog() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShowLog() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o->isWidgetType() && !o->objectName().isEmpty() && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
            events << o->objectName() + (e->type() == QEvent::Show ? QStringLiteral(":show") : QStringLiteral(":hide"));
        return false;
    }
};

struct Scene {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* parent = nullptr;
    QLineEdit* field = nullptr;
    QList<QWidget*> labels;
};

// A window with a shown parent holding a field, and `n` labels made under it since.
Scene makeScene(int n, bool parentInLayout = false)
{
    Scene s;
    s.window->resize(375, 667);
    s.parent = new QWidget(s.window.get());
    s.parent->setObjectName(QStringLiteral("parent"));
    if (parentInLayout) {
        auto* layout = new QVBoxLayout(s.window.get());
        layout->addWidget(s.parent);
    } else {
        s.parent->setGeometry(0, 0, 375, 667);
    }
    s.field = new QLineEdit(s.parent);
    s.field->setObjectName(QStringLiteral("field"));
    s.field->setGeometry(10, 600, 200, 30);
    s.window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(s.window.get()));
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    for (int i = 0; i < n; ++i) {
        auto* label = new QLabel(QStringLiteral("label %1").arg(i), s.parent);
        label->setObjectName(QStringLiteral("label%1").arg(i));
        label->setGeometry(10, 10 + 40 * i, 200, 30);
        s.labels << label;
    }
    return s;
}

TEST(ShowTogether, NewWidgetsComeOnScreenWithinTheParentsOneShow)
{
    Scene s = makeScene(3);
    ShowLog log;
    showTogether(s.parent, s.labels);
    // Hidden a moment and shown once, last; the labels and the field shown within.
    ASSERT_FALSE(log.events.isEmpty());
    EXPECT_EQ(log.events.first(), QStringLiteral("parent:hide")) << qPrintable(log.events.join(' '));
    EXPECT_EQ(log.events.last(), QStringLiteral("parent:show")) << qPrintable(log.events.join(' '));
    EXPECT_EQ(log.events.count(QStringLiteral("parent:show")), 1);
    for (const char* shown : {"label0:show", "label1:show", "label2:show", "field:show"})
        EXPECT_EQ(log.events.count(QLatin1String(shown)), 1) << shown << ": " << qPrintable(log.events.join(' '));
    for (QWidget* label : s.labels) {
        EXPECT_TRUE(label->isVisible()) << qPrintable(label->objectName());
        EXPECT_EQ(label->geometry().width(), 200);
    }
    EXPECT_TRUE(s.parent->isVisible());
    EXPECT_TRUE(s.field->isVisible());
    // A widget made under the parent and never shown stays hidden.
    auto* unshown = new QLabel(QStringLiteral("not yet"), s.parent);
    auto* more = new QLabel(QStringLiteral("more"), s.parent);
    auto* another = new QLabel(QStringLiteral("another"), s.parent);
    showTogether(s.parent, {more, another});
    EXPECT_FALSE(unshown->isVisible());
    EXPECT_TRUE(more->isVisible() && another->isVisible());
}

struct OneByOneCase {
    const char* name;
    int labels;
    bool inLayout;
    std::function<void(Scene&)> before; // what the member is doing
    std::function<void(Scene&)> after;  // checks that it is undisturbed, and ends it
    bool holdsToo = true;               // a hold leaves the parent as it is too
};

std::vector<OneByOneCase> oneByOneCases()
{
    return {
        {"a single widget", 1, false, nullptr, nullptr, false},
        {"the parent placed by a layout", 3, true, nullptr, nullptr},
        {"no more widgets coming than the parent shows", 3, false,
         [](Scene& s) {
             for (int i = 0; i < 3; ++i) (new QLabel(QStringLiteral("there"), s.parent))->show();
         },
         nullptr, false},
        {"the focus in the parent", 3, false,
         [](Scene& s) {
             userClick(s.field);
             ASSERT_TRUE(s.field->hasFocus());
         },
         [](Scene& s) { EXPECT_TRUE(s.field->hasFocus()); }},
        {"a mouse button held over the parent", 3, false,
         [](Scene& s) {
             QTest::mousePress(windowOf(s.parent), Qt::LeftButton, {}, pointInWindow(s.parent, QPoint(300, 300)));
             ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);
         },
         [](Scene& s) {
             QTest::mouseRelease(windowOf(s.parent), Qt::LeftButton, {}, pointInWindow(s.parent, QPoint(300, 300)));
         }},
    };
}

TEST(ShowTogether, WidgetsAreShownOneByOneWhereHidingTheParentCouldBeFelt)
{
    for (const OneByOneCase& c : oneByOneCases()) {
        SCOPED_TRACE(c.name);
        Scene s = makeScene(c.labels, c.inLayout);
        if (c.before) c.before(s);
        ShowLog log;
        showTogether(s.parent, s.labels);
        QStringList expected;
        for (int i = 0; i < c.labels; ++i) expected << QStringLiteral("label%1:show").arg(i);
        EXPECT_EQ(log.events.join(' '), expected.join(' '));
        for (QWidget* label : s.labels) EXPECT_TRUE(label->isVisible());
        if (c.after) c.after(s);
    }
}

// What a fill shows here and there under a held parent comes on screen within the
// parent's one show at the hold's end; what it made and did not show, or hid, stays hidden.
TEST(ShowsHeld, WhatIsShownWhileHeldComesWithTheParentsOneShow)
{
    Scene s = makeScene(3);
    auto* box = new QWidget(s.parent);
    box->setObjectName(QStringLiteral("box"));
    box->setGeometry(0, 300, 375, 200);
    box->show();
    ShowLog log;
    QLabel *madeShown = nullptr, *madeUnshown = nullptr, *inBox = nullptr, *inMadeBox = nullptr;
    {
        const ShowsHeld held(s.parent);
        EXPECT_FALSE(s.parent->isVisible());
        s.labels[0]->show();
        s.labels[1]->show();
        s.field->hide();
        madeShown = new QLabel(QStringLiteral("made and shown"), s.parent);
        madeShown->setObjectName(QStringLiteral("madeShown"));
        madeShown->show();
        madeUnshown = new QLabel(QStringLiteral("made"), s.parent);
        madeUnshown->setObjectName(QStringLiteral("madeUnshown"));
        inBox = new QLabel(QStringLiteral("made in a box"), box);
        inBox->setObjectName(QStringLiteral("inBox"));
        // A box made meanwhile, its label made before the box is shown: that shows with it.
        auto* madeBox = new QWidget(s.parent);
        madeBox->setObjectName(QStringLiteral("madeBox"));
        inMadeBox = new QLabel(QStringLiteral("made in a new box"), madeBox);
        inMadeBox->setObjectName(QStringLiteral("inMadeBox"));
        madeBox->show();
        EXPECT_EQ(log.events.value(0), QStringLiteral("parent:hide"));
        EXPECT_FALSE(log.events.join(' ').contains(QStringLiteral(":show")))
            << "nothing came on screen on its own: " << qPrintable(log.events.join(' '));
    }
    EXPECT_EQ(log.events.first(), QStringLiteral("parent:hide"));
    EXPECT_EQ(log.events.last(), QStringLiteral("parent:show")) << qPrintable(log.events.join(' '));
    EXPECT_EQ(log.events.count(QStringLiteral("parent:show")), 1);
    EXPECT_TRUE(s.parent->isVisible());
    EXPECT_TRUE(s.labels[0]->isVisible() && s.labels[1]->isVisible() && madeShown->isVisible() && box->isVisible());
    EXPECT_TRUE(inMadeBox->isVisible()) << "made under a box not yet shown";
    EXPECT_FALSE(s.labels[2]->isVisible()) << "never shown";
    EXPECT_FALSE(madeUnshown->isVisible()) << "made and never shown";
    EXPECT_FALSE(inBox->isVisible()) << "made and never shown";
    EXPECT_FALSE(s.field->isVisible()) << "hidden";
    // Shown later, each comes as it would have.
    madeUnshown->show();
    EXPECT_TRUE(madeUnshown->isVisible());
}

TEST(ShowsHeld, AHoldLeavesTheParentAsItIsWhereHidingItCouldBeFelt)
{
    for (const OneByOneCase& c : oneByOneCases()) {
        if (!c.holdsToo) continue;
        SCOPED_TRACE(c.name);
        Scene s = makeScene(c.labels, c.inLayout);
        if (c.before) c.before(s);
        ShowLog log;
        {
            const ShowsHeld held(s.parent);
            for (QWidget* label : s.labels) label->show();
        }
        QStringList expected;
        for (int i = 0; i < c.labels; ++i) expected << QStringLiteral("label%1:show").arg(i);
        EXPECT_EQ(log.events.join(' '), expected.join(' '));
        if (c.after) c.after(s);
    }
}

TEST(ShowTogether, UnderAHiddenParentTheWidgetsWaitForIt)
{
    Scene s = makeScene(3);
    s.parent->hide();
    ShowLog log;
    showTogether(s.parent, s.labels);
    EXPECT_TRUE(log.events.isEmpty()) << qPrintable(log.events.join(' '));
    EXPECT_FALSE(s.parent->isVisible());
    for (QWidget* label : s.labels) EXPECT_FALSE(label->isHidden());
    s.parent->show();
    for (QWidget* label : s.labels) EXPECT_TRUE(label->isVisible());
}

} // namespace
