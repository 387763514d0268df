// The app as a desktop program: the window's size, its name and icon, one running
// app per user (a real second start of rwa_app hands over its arguments), and the
// desktop's keys on real screens offscreen, with the sign-in through the real API
// client against the service double.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/ShownWidgets.h"
#include "tests/support/UserInput.h"

#include "app/DesktopShell.h"
#include "features/account/LoginViewController.h"
#include "foundation/ui/Alert.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PrivateSocket.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SingleInstance.h"
#include "platform/kits/PushKit.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/DesktopKeys.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"
#include "servicedouble/SampleData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QTest>

#include <chrono>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace rwa;
using namespace rwa::test;

namespace {

// A socket name no other test (or running app) uses.
// A socket path of its own in the user's runtime folder.
QString uniqueSocketName()
{
    return PrivateSocket::pathFor(
        QStringLiteral("rwa-test-instance-%1-%2").arg(::getpid()).arg(QRandomGenerator::global()->generate()), nullptr);
}

// A screen with text fields at the given heights (in creation order), and optionally a
// button named "backButton" that dismisses it and a main button.
class FormScreen : public ViewController {
public:
    explicit FormScreen(QList<int> fieldYs = {}, bool backButton = false, bool mainButton = false)
        : m_ys(std::move(fieldYs)), m_back(backButton), m_main(mainButton)
    {}

    QList<QLineEdit*> fields;
    QPushButton* main = nullptr;
    int mainClicks = 0;

protected:
    void viewDidLoad() override
    {
        for (int y : m_ys) {
            auto* f = new QLineEdit(view());
            f->setGeometry(20, y, 200, 30);
            fields << f;
        }
        if (m_back) {
            auto* back = new QPushButton(QStringLiteral("<"), view());
            back->setObjectName(QStringLiteral("backButton"));
            back->setGeometry(10, 20, 30, 30);
            QObject::connect(back, &QPushButton::clicked, this, [this] { dismissViewControllerAnimated(false); });
        }
        if (m_main) {
            main = new QPushButton(QStringLiteral("OK"), view());
            main->setGeometry(20, 400, 200, 40);
            QObject::connect(main, &QPushButton::clicked, this, [this] { ++mainClicks; });
            setMainButton(main);
        }
    }

private:
    QList<int> m_ys;
    bool m_back, m_main;
};

class DesktopTest : public ApiFixture {
protected:
    void escape()
    {
        QTest::keyClick(window.get(), Qt::Key_Escape);
        processEvents(2);
    }
    void enter(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Return);
        processEvents(2);
    }
    QWidget* focused() const { return window->focusWidget(); }
    // A form with fields at the heights `ys`, presented over the root.
    FormScreen* presentForm(QList<int> ys)
    {
        auto* form = new FormScreen(std::move(ys));
        root->presentViewController(form, false);
        processEvents(2);
        return form;
    }
    // `field`, holding `text`, has it as it was: nothing selected, the next key adds to it.
    void expectTypingGoesOn(QLineEdit* field, const QString& text)
    {
        EXPECT_TRUE(field->selectedText().isEmpty()) << "the whole text selected: the next key wipes it";
        typeIntoWindow("x");
        EXPECT_EQ(field->text(), text + QStringLiteral("x"));
    }
    // Keys as the system delivers them: to the window, which hands them to its focus.
    void typeIntoWindow(const char* keys)
    {
        for (const char* k = keys; *k; ++k) QTest::keyClick(window->windowHandle(), *k);
        processEvents(2);
    }
};

} // namespace

// ---- the window ---------------------------------------------------------------------

TEST(DesktopWindow, KeepsThePhonesSizeWhateverIsAsked)
{
    const QSize sizes[] = {QSize(375, 667), QSize(320, 568)};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        Application::setMainScreenSize(size);
        Window w;
        w.makeKeyAndVisible();
        EXPECT_EQ(w.size(), size);
        w.resize(size * 2);
        EXPECT_EQ(w.size(), size);
        w.showMaximized();
        processEvents(2);
        EXPECT_EQ(w.size(), size);
        EXPECT_EQ(w.minimumSize(), size);
        EXPECT_EQ(w.maximumSize(), size);
    }
    Application::setMainScreenSize(QSize());
}

TEST(DesktopWindow, ShowsTheAppsNameAndIcon)
{
    Window w;
    shell::applyIdentity(&w);
    EXPECT_EQ(w.windowTitle(), shell::appName());
    EXPECT_FALSE(shell::appName().isEmpty());
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_GE(w.windowIcon().pixmap(64, 64).width(), 64);
}

TEST(DesktopWindow, TheTitleAndIconComeAfterTheLaunchScreensFirstFrame)
{
    // At launch the work the first frame does not need is held: the window is made and
    // mapped with the app's name as the application's display name (what the title bar
    // shows of a window without a title) and without its icon and own title, which it
    // gets once that frame is out.
    QApplication::setWindowIcon(QIcon());
    QApplication::setApplicationDisplayName(QString());
    LaunchPhase::holdUntilFirstFrame();
    Window w;
    shell::applyIdentity(&w);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), shell::appName());
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_TRUE(w.windowIcon().isNull());
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    LaunchPhase::markFirstFrame();
    processEvents(2);
    EXPECT_EQ(w.windowTitle(), shell::appName());
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_GE(w.windowIcon().pixmap(64, 64).width(), 64);
}

TEST(DesktopWindow, TheLaunchWorkWaitsForTheFirstFrameToBeOnScreen)
{
    // Held at launch, the work the first frame does not need begins a frame after the
    // window's first paint, not beside it.
    LaunchPhase::holdUntilFirstFrame();
    bool ran = false;
    LaunchPhase::afterFirstFrame([&] { ran = true; });
    Window w;
    shell::releaseLaunchWorkAfterFirstFrame(&w);
    processEvents(2);
    EXPECT_FALSE(ran) << "nothing painted yet";
    struct FirstPaint : QObject {
        qint64 at = -1;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && at < 0) at = Scheduler::shared().nowMs();
            return false;
        }
    } paint;
    w.installEventFilter(&paint);
    w.show();
    qint64 ranAt = -1;
    ASSERT_TRUE(waitFor([&] {
        if (ran && ranAt < 0) ranAt = Scheduler::shared().nowMs();
        return ran;
    }));
    ASSERT_GE(paint.at, 0);
    EXPECT_GE(ranAt - paint.at, 16);
    EXPECT_FALSE(LaunchPhase::isHolding());
}

// ---- one running app --------------------------------------------------------------------

TEST(SingleInstanceTest, ALaterStartHandsOverItsArgumentsAndEnds)
{
    const QString name = uniqueSocketName();
    SingleInstance running(name);
    ASSERT_EQ(running.start({}), SingleInstance::Role::Running);
    QList<QStringList> received;
    QObject::connect(&running, &SingleInstance::argumentsReceived, [&](const QStringList& a) { received << a; });

    struct Case {
        const char* name;
        QStringList arguments;
    };
    const QString push = QStringLiteral(R"({"inApp":{"content":"你好","extras":{"k":"v"}}})");
    const Case cases[] = {
        {"a plain start", {}},
        {"a start with a return URL", {QStringLiteral("--open-url"), QStringLiteral("keweidating://pay?result=cancel")}},
        {"a start with a push", {QStringLiteral("--push"), push}}, // last: its hand-over is checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RWA_INSTANCE_SOCKET"), name);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(RWA_APP_BINARY), c.arguments);
        ASSERT_TRUE(second.waitForStarted(5000));
        // The running side answers on this thread's event loop.
        ASSERT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }, 60000))
            << second.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.first(), c.arguments);
    }

    // What was handed over reaches the window and the push kit.
    NotificationCenter::defaultCenter().clearHistory();
    Window w;
    w.hide();
    ASSERT_TRUE(shell::takeHandOver(&w, received.first()));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(PushKit::inAppMessageNotification()), 1);
    QString error;
    EXPECT_FALSE(shell::takeHandOver(&w, {QStringLiteral("--push"), QStringLiteral("[1")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(PushKit::inAppMessageNotification()), 1);
}

TEST(SingleInstanceTest, OfTwoStartsAtOnceOneRunsAndTheOtherWaitsForItToListen)
{
    // The app takes the name at once and opens its socket after its first frame: a start
    // meanwhile neither runs beside it nor gives up at once, but hands over once it listens.
    const QString name = uniqueSocketName();
    const QString lock = name + QStringLiteral(".lock");
    {
        SingleInstance first(name);
        QString error;
        ASSERT_EQ(first.start({}, &error, SingleInstance::kHandOverTimeoutMs, SingleInstance::Listening::Later),
                  SingleInstance::Role::Running)
            << error.toStdString();
        EXPECT_TRUE(first.holdsName());
        EXPECT_FALSE(first.isRunning());

        // A second start that the first never answers does not run: it says so in time.
        SingleInstance second(name);
        QString why;
        EXPECT_EQ(second.start({}, &why, 300), SingleInstance::Role::Failed);
        EXPECT_FALSE(second.holdsName());
        EXPECT_FALSE(why.isEmpty());

        // A start and a hand-over from the command line wait for the first to listen.
        QList<QStringList> received;
        QObject::connect(&first, &SingleInstance::argumentsReceived, [&](const QStringList& a) { received << a; });
        const QStringList startArguments{QStringLiteral("--open-url"), QStringLiteral("keweidating://pay?result=cancel")};
        const QStringList pushArguments{QStringLiteral("--push"), QStringLiteral(R"({"inApp":{"content":"你好"}})")};
        std::future<SingleInstance::Role> started =
            std::async(std::launch::async, [&] { return SingleInstance(name).start(startArguments, nullptr, 10000); });
        std::future<bool> handedOver =
            std::async(std::launch::async, [&] { return SingleInstance(name).handOver(pushArguments, nullptr, 10000); });
        processEvents(3);
        QThread::msleep(100);
        EXPECT_EQ(started.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        EXPECT_EQ(handedOver.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        EXPECT_TRUE(received.isEmpty());

        ASSERT_TRUE(first.listenForLaterStarts(&error)) << error.toStdString();
        EXPECT_TRUE(first.isRunning());
        ASSERT_TRUE(waitFor([&] {
            return started.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready
                   && handedOver.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        }));
        EXPECT_EQ(started.get(), SingleInstance::Role::HandedOver);
        EXPECT_TRUE(handedOver.get());
        ASSERT_EQ(received.size(), 2);
        EXPECT_TRUE(received.contains(startArguments));
        EXPECT_TRUE(received.contains(pushArguments));
        EXPECT_TRUE(QFile::exists(lock));
    }
    // The name goes with the app that had it (its file too): the next start runs.
    EXPECT_FALSE(QFile::exists(lock));
    SingleInstance next(name);
    EXPECT_EQ(next.start({}), SingleInstance::Role::Running);
    EXPECT_TRUE(next.isRunning());
}

TEST(SingleInstanceTest, ALeftOverSocketFileIsTakenOverAndGarbageIsRefused)
{
    const QString name = uniqueSocketName();
    const QString path = name;
    ASSERT_FALSE(path.isEmpty()) << "a private runtime folder";
    {
        // A socket file whose app ended without removing it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        ASSERT_LT(size_t(p.size()), sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ::close(fd);
        ASSERT_TRUE(QFile::exists(path));
    }
    SingleInstance running(name);
    ASSERT_EQ(running.start({}), SingleInstance::Role::Running);
    int received = 0;
    QObject::connect(&running, &SingleInstance::argumentsReceived, [&](const QStringList&) { ++received; });

    const QByteArray garbage[] = {"not json\n", "{\"a\":1}\n", "[1,2]\n", QByteArray(SingleInstance::kMaxMessageBytes + 10, 'x')};
    for (const QByteArray& message : garbage) {
        SCOPED_TRACE(message.left(20).toStdString());
        QLocalSocket client;
        client.connectToServer(name);
        ASSERT_TRUE(waitFor([&] { return client.state() == QLocalSocket::ConnectedState; }, 5000));
        client.write(message);
        QByteArray answer;
        ASSERT_TRUE(waitFor(
            [&] {
                answer += client.readAll();
                return answer.contains('\n') || client.state() == QLocalSocket::UnconnectedState;
            },
            5000));
        answer += client.readAll();
        EXPECT_EQ(answer.trimmed(), "error");
    }
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(running.isRunning());
}

// ---- keys ---------------------------------------------------------------------------

TEST_F(DesktopTest, EscapeGoesBackWhereTheScreenHasABackButton)
{
    // A navigation stack: Escape pops a pushed screen, and does nothing on the root.
    auto* first = new ViewController();
    auto* nav = new NavigationController(first);
    window->setRootViewController(nav);
    processEvents(2);
    escape();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    nav->pushViewController(new ViewController(), false);
    processEvents(2);
    ASSERT_EQ(nav->viewControllers().size(), 2);
    escape();
    nav->finishTransition();
    processEvents(2);
    EXPECT_EQ(nav->viewControllers(), QList<ViewController*>{first});

    // Inside a tab bar, too.
    auto* tabs = new TabBarControllerBase();
    auto* tabNav = new NavigationController(new ViewController());
    tabs->setViewControllers({tabNav, new ViewController()});
    window->setRootViewController(tabs);
    processEvents(2);
    tabNav->pushViewController(new ViewController(), false);
    processEvents(2);
    escape();
    tabNav->finishTransition();
    EXPECT_EQ(tabNav->viewControllers().size(), 1);

    // A presented screen with its own back button is dismissed; one without stays.
    auto* plain = new ViewController();
    window->setRootViewController(plain);
    processEvents(2);
    auto* withBack = new FormScreen({}, true);
    plain->presentViewController(withBack, false);
    processEvents(2);
    escape();
    EXPECT_EQ(plain->presentedViewController(), nullptr);
    auto* withoutBack = new FormScreen({}, false);
    plain->presentViewController(withoutBack, false);
    processEvents(2);
    escape();
    EXPECT_EQ(plain->presentedViewController(), withoutBack);
    withoutBack->dismissViewControllerAnimated(false);
    processEvents(2);

    // A presented stack whose root shows a close item on the left.
    auto* sheetRoot = new ViewController();
    auto* sheet = new NavigationController(sheetRoot);
    auto* close = NavigationBar::createTextButton(QStringLiteral("关闭"));
    QObject::connect(close, &QPushButton::clicked, sheet, [sheet] { sheet->dismissViewControllerAnimated(false); });
    NavigationController::itemFor(sheetRoot).leftItem = close;
    plain->presentViewController(sheet, false);
    sheet->updateBar();
    processEvents(2);
    escape();
    EXPECT_EQ(plain->presentedViewController(), nullptr);
}

TEST_F(DesktopTest, AFormsFirstFieldHasTheFocusAndEnterMovesOnToItsMainButton)
{
    // Fields are taken top to bottom, whatever order they were made in.
    auto* form = new FormScreen({200, 100, 300}, false, true);
    root->presentViewController(form, false);
    processEvents(2);
    ASSERT_EQ(form->fields.size(), 3);
    EXPECT_EQ(focused(), form->fields[1]);
    enter(form->fields[1]);
    EXPECT_EQ(focused(), form->fields[0]);
    enter(form->fields[0]);
    EXPECT_EQ(focused(), form->fields[2]);
    EXPECT_EQ(form->mainClicks, 0);
    enter(form->fields[2]);
    EXPECT_EQ(form->mainClicks, 1);

    // A disabled main button is not clicked; hidden and disabled fields are passed over.
    form->main->setEnabled(false);
    enter(form->fields[2]);
    EXPECT_EQ(form->mainClicks, 1);
    form->main->setEnabled(true);
    form->fields[0]->setEnabled(false);
    form->fields[1]->setFocus();
    enter(form->fields[1]);
    EXPECT_EQ(focused(), form->fields[2]);
    form->dismissViewControllerAnimated(false);
    processEvents(2);

    // A field that already has the focus keeps it; a screen without fields takes none.
    auto* chosen = new FormScreen({100, 200});
    root->presentViewController(chosen, false);
    processEvents(2);
    EXPECT_EQ(focused(), chosen->fields[0]);
    chosen->fields[1]->setFocus();
    EXPECT_FALSE(desktop::focusFirstField(chosen->view()));
    EXPECT_EQ(focused(), chosen->fields[1]);
    chosen->dismissViewControllerAnimated(false);
    processEvents(2);
    EXPECT_FALSE(desktop::focusFirstField(root->view()));
}

// What the member types goes to the screen on top: a field of a screen covered by a
// presented one never keeps or takes the keys, whether the screen on top has fields
// (its own take them) or none (no field has them).
TEST_F(DesktopTest, ACoveredScreensFieldsNeverHaveTheKeys)
{
    auto* under = new FormScreen({100, 200});
    root->presentViewController(under, false);
    processEvents(2);
    ASSERT_EQ(focused(), under->fields[0]);

    // A screen without fields over it: the covered field gives the keys up.
    auto* bare = new FormScreen({}, true);
    under->presentViewController(bare, false);
    processEvents(2);
    EXPECT_NE(focused(), under->fields[0]);
    typeIntoWindow("77");
    EXPECT_TRUE(under->fields[0]->text().isEmpty()) << "typed into a covered screen";
    // Nor does a covered button take them (a blank would press it).
    auto* coveredButton = new QPushButton(QStringLiteral("x"), under->view());
    coveredButton->setFocusPolicy(Qt::StrongFocus);
    coveredButton->show();
    int pressed = 0;
    QObject::connect(coveredButton, &QPushButton::clicked, [&pressed] { ++pressed; });
    coveredButton->setFocus();
    processEvents(2);
    EXPECT_NE(focused(), coveredButton);
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    processEvents(2);
    EXPECT_EQ(pressed, 0) << "a covered screen's button was pressed";

    // A form over that: when its focused field goes, Qt's next choice would be a covered
    // field; the form's own first field takes the keys instead.
    auto* form = new FormScreen({100, 200, 300});
    bare->presentViewController(form, false);
    processEvents(2);
    ASSERT_EQ(focused(), form->fields[0]);
    form->fields[0]->hide();
    processEvents(2);
    EXPECT_TRUE(form->fields.contains(qobject_cast<QLineEdit*>(focused())))
        << "focus on " << (focused() ? focused()->metaObject()->className() : "nothing");
    under->fields[1]->setFocus(); // asked for directly, as a click on a covered field would
    processEvents(2);
    EXPECT_TRUE(form->fields.contains(qobject_cast<QLineEdit*>(focused())));

    // Back to the screen without fields: nothing covered takes the keys.
    form->dismissViewControllerAnimated(false);
    processEvents(2);
    QWidget* now = focused();
    EXPECT_FALSE(qobject_cast<QLineEdit*>(now) && !desktop::takesKeys(window.get(), now));
    typeIntoWindow("88");
    for (QLineEdit* f : under->fields) EXPECT_TRUE(f->text().isEmpty()) << "typed into a covered screen";

    // Uncovered, its own fields are the member's again, also when none had the keys
    // as it was covered.
    bare->dismissViewControllerAnimated(false);
    processEvents(2);
    EXPECT_EQ(focused(), under->fields[0]);
    under->fields[0]->clearFocus();
    auto* page = new FormScreen();
    under->presentViewController(page, false);
    processEvents(2);
    page->dismissViewControllerAnimated(false);
    processEvents(2);
    EXPECT_EQ(focused(), under->fields[0]);
    typeIntoWindow("5");
    EXPECT_EQ(under->fields[0]->text(), QStringLiteral("5"));
    under->dismissViewControllerAnimated(false);
    processEvents(2);
}

// A screen pushed over a form takes the keys from it (no button of its bar catches them
// in passing), and popped, the form's field has them back with its text as it was.
TEST_F(DesktopTest, APushedScreenTakesTheKeysAndThePopGivesTheFieldBackAsItWas)
{
    auto* form = new FormScreen({100});
    auto* stack = new NavigationController(form);
    root->presentViewController(stack, false);
    processEvents(2);
    ASSERT_EQ(focused(), form->fields[0]);
    typeIntoWindow("draft");
    ASSERT_EQ(form->fields[0]->text(), QStringLiteral("draft"));

    auto* bare = new FormScreen();
    auto* barButton = new QPushButton(QStringLiteral("..."));
    barButton->setFocusPolicy(Qt::StrongFocus);
    NavigationController::itemFor(bare).rightItems = {barButton};
    stack->pushViewController(bare, false);
    processEvents(2);
    EXPECT_NE(focused(), form->fields[0]);
    EXPECT_NE(focused(), barButton) << "a bar button took the keys on its way";
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    processEvents(2);

    stack->popViewControllerAnimated(false);
    processEvents(2);
    EXPECT_EQ(focused(), form->fields[0]);
    expectTypingGoesOn(form->fields[0], QStringLiteral("draft"));
    root->dismissViewControllerAnimated(false);
    processEvents(2);
}

TEST_F(DesktopTest, WhatHadTheKeysGoingAwayGivesThemBackToTheMembersFieldAsItWas)
{
    // A sheet over a form: its button takes the keys with the member's tap; the sheet then
    // slides away with the window active, or while another window (the system's file
    // dialog) is the active one.
    for (const bool otherWindowActive : {false, true}) {
        SCOPED_TRACE(otherWindowActive ? "another window active" : "the window active");
        FormScreen* form = presentForm({100, 150});
        form->fields[1]->setFocus(Qt::MouseFocusReason);
        typeIntoWindow("draft");
        ASSERT_EQ(form->fields[1]->text(), QStringLiteral("draft"));

        int chosen = -1;
        auto* sheet = new ActionSheet(QString(), QStringLiteral("Cancel"), QString(), {QStringLiteral("Pick")},
                                      [&](ActionSheet&, int index) { chosen = index; });
        sheet->showInView(form->view(), false);
        processEvents(2);
        QPushButton* pick = sheet->button(0);
        ASSERT_NE(pick, nullptr);
        pick->setFocusPolicy(Qt::StrongFocus);
        QTest::mousePress(windowOf(pick), Qt::LeftButton, {}, pointInWindow(pick, QPoint(-1, -1)));
        ASSERT_EQ(focused(), pick) << "the tap gives the sheet's button the keys";
        QTest::mouseRelease(windowOf(pick), Qt::LeftButton, {}, pointInWindow(pick, QPoint(-1, -1)));

        std::unique_ptr<QWidget> dialog;
        if (otherWindowActive) {
            // The dialog's own field (a file name) has its keys meanwhile.
            dialog = std::make_unique<QWidget>();
            dialog->resize(200, 100);
            auto* name = new QLineEdit(dialog.get());
            dialog->show();
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            name->setFocus();
            ASSERT_TRUE(name->hasFocus());
        }
        clock.advance(ActionSheet::kAnimationMs + 50);
        processEvents(3);
        EXPECT_EQ(chosen, 0);
        if (dialog) {
            dialog.reset();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            processEvents(2);
        }

        EXPECT_EQ(focused(), form->fields[1]) << "the member's field takes the keys back";
        expectTypingGoesOn(form->fields[1], QStringLiteral("draft"));
        EXPECT_EQ(form->fields[0]->text(), QString());
        root->dismissViewControllerAnimated(false);
        processEvents(2);
    }
}

// A button with the keys that is disabled (while its request is out) makes Qt hand them
// to the next field as if by Tab; that field keeps its text as it was. A member's own Tab
// still selects the field's text, as on any desktop.
TEST_F(DesktopTest, AFieldTheKeysFallBackToKeepsItsTextWhileTabSelectsIt)
{
    FormScreen* form = presentForm({100, 150});
    QApplication::setActiveWindow(window.get());
    form->fields[1]->setText(QStringLiteral("draft"));
    auto* send = new QPushButton(QStringLiteral("send"), form->view());
    send->setGeometry(250, 100, 80, 30);
    send->show();
    QObject::connect(send, &QPushButton::clicked, send, [send] { send->setEnabled(false); });
    userClick(form->fields[0]);
    typeIntoWindow("a");
    userClick(send);
    processEvents(2);
    ASSERT_FALSE(send->isEnabled());
    QLineEdit* now = qobject_cast<QLineEdit*>(focused());
    ASSERT_NE(now, nullptr) << "the keys went to no field";
    expectTypingGoesOn(now, now->text());

    form->fields[0]->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    processEvents(2);
    ASSERT_EQ(focused(), form->fields[1]);
    EXPECT_EQ(form->fields[1]->selectedText(), form->fields[1]->text()) << "Tab selects the field's text";
    root->dismissViewControllerAnimated(false);
    processEvents(2);
}

// An alert takes the keys from the field the member was typing in and gives them back
// when it goes, the text as it was; not when its answer took the member to another screen.
TEST_F(DesktopTest, AnAlertGivesTheKeysBackToTheFieldItTookThemFrom)
{
    for (const bool answerOpensAScreen : {false, true}) {
        SCOPED_TRACE(answerOpensAScreen ? "the answer opens a screen" : "the answer stays");
        FormScreen* form = presentForm({100, 150});
        QApplication::setActiveWindow(window.get());
        userClick(form->fields[1]);
        typeIntoWindow("draft");
        auto* alert = new Alert(QStringLiteral("温馨提示"), QStringLiteral("性别确认后不能更改"), nullptr, std::nullopt,
                                {QStringLiteral("确认")});
        FormScreen* next = nullptr;
        alert->setClickBlock([&](Alert*, qint64) {
            if (!answerOpensAScreen) return;
            next = new FormScreen({200});
            form->presentViewController(next, false);
        });
        alert->show();
        clock.advance(Alert::kPresentationMs + 50);
        processEvents(2);
        EXPECT_FALSE(form->fields[1]->hasFocus()) << "the alert has the keys";
        QAbstractButton* ok = alertButton(alert, QStringLiteral("确认"));
        ASSERT_NE(ok, nullptr);
        userClick(ok);
        processEvents(2);
        if (answerOpensAScreen) {
            ASSERT_NE(next, nullptr);
            EXPECT_NE(focused(), form->fields[1]) << "a covered field took the keys";
            typeIntoWindow("x");
            EXPECT_EQ(form->fields[1]->text(), QStringLiteral("draft"));
            next->dismissViewControllerAnimated(false);
            processEvents(2);
        } else {
            EXPECT_EQ(focused(), form->fields[1]) << "the keys went nowhere";
            expectTypingGoesOn(form->fields[1], QStringLiteral("draft"));
        }
        root->dismissViewControllerAnimated(false);
        processEvents(2);
    }
}

TEST_F(DesktopTest, EnterSignsInFromTheLoginScreensPasswordField)
{
    primary.loadSampleData(primary.root() + "/img");
    const dbl::SampleAccount& me = dbl::sampleAccount();
    auto* login = new LoginViewController();
    root->presentViewController(login, false);
    processEvents(2);

    ASSERT_EQ(focused(), login->nametext()) << "the phone field takes the focus";
    QTest::keyClicks(login->nametext(), qs(me.phone));
    enter(login->nametext());
    ASSERT_EQ(focused(), login->pwdtext());
    QTest::keyClicks(login->pwdtext(), qs(me.password));
    EXPECT_TRUE(primary.requestsTo("/v5/Member/Login").empty());
    enter(login->pwdtext());

    ASSERT_TRUE(waitFor([&] { return !primary.requestsTo("/v5/Member/Login").empty(); }));
    const dbl::Request sent = primary.requestsTo("/v5/Member/Login").front();
    EXPECT_EQ(sent.param("username"), me.phone);
    EXPECT_EQ(sent.param("password"), me.password);
}

// A button acts by the pointer and never holds the keys: clicked, it leaves them in the
// field the member was typing in; with no field, a stray Space presses it no second time.
TEST_F(DesktopTest, AClickedButtonLeavesTheKeysWhereTheyWereAndNoSpacePressesItAgain)
{
    for (const bool withField : {true, false}) {
        SCOPED_TRACE(withField ? "a form" : "buttons only");
        auto* form = new FormScreen(withField ? QList<int>{100} : QList<int>{}, false, true);
        root->presentViewController(form, false);
        processEvents(2);
        QApplication::setActiveWindow(window.get());
        if (withField) {
            userClick(form->fields[0]);
            typeIntoWindow("ab");
        }
        userClick(form->main);
        processEvents(2);
        EXPECT_EQ(form->mainClicks, 1);
        EXPECT_NE(focused(), form->main) << "the button took the keys";
        typeIntoWindow(" ");
        EXPECT_EQ(form->mainClicks, 1) << "a Space pressed the button again";
        if (withField) {
            EXPECT_EQ(focused(), form->fields[0]);
            EXPECT_EQ(form->fields[0]->text(), QStringLiteral("ab "));
        }
        // A button made and polished out of the window (a list's row made ahead) likewise.
        int aheadClicks = 0;
        auto* ahead = new QPushButton(QStringLiteral("ahead"));
        QObject::connect(ahead, &QPushButton::clicked, ahead, [&aheadClicks] { ++aheadClicks; });
        ahead->ensurePolished();
        ahead->setParent(form->view());
        ahead->setGeometry(20, 300, 200, 40);
        ahead->show();
        processEvents(2);
        userClick(ahead);
        processEvents(2);
        EXPECT_NE(focused(), ahead) << "the button made ahead took the keys";
        typeIntoWindow(" ");
        EXPECT_EQ(aheadClicks, 1);
        root->dismissViewControllerAnimated(false);
        processEvents(2);
    }
}
