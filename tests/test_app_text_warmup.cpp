// Texts drawn ahead on the main thread: one face and size a step on the scheduler's
// clock, each step making that font's engines, so that the first screens of a run (the
// landing and login screens, the proposals with their first card) make no font engine
// of their own when they are first laid out and drawn (and decode no picture there). Font engines are counted where Qt
// makes each one's HarfBuzz font (it sets the font's size once, through
// hb_font_set_ppem, which this program stands in front of). Font engines are kept per
// thread and per process: each test here runs in a process of its own under ctest.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/LaunchFixture.h"
#include "tests/support/UserInput.h"

#include "app/AppDelegate.h"

#include "app/FirstScreensWarmUp.h"
#include "app/RWAGuideViewController.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "features/dating/DatingController.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/AppFonts.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/TextWarmUp.h"
#include "platform/core/Bundle.h"
#include "platform/kits/PushKit.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/MadeAhead.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QThread>

#include <dlfcn.h>

using namespace rwa;
using namespace rwa::test;

namespace {

// The faces and sizes of the engines made on the main thread so far.
QStringList& enginesMade()
{
    static QStringList made;
    return made;
}

} // namespace

extern "C" {
struct hb_font_t;
struct hb_face_t;

// Qt sets a HarfBuzz font's size once, when it makes the font for a new font engine.
void hb_font_set_ppem(hb_font_t* font, unsigned xPpem, unsigned yPpem)
{
    using Real = void (*)(hb_font_t*, unsigned, unsigned);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "hb_font_set_ppem"));
    real(font, xPpem, yPpem);
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    // The face's full name, from HarfBuzz as Qt loaded it.
    using FaceOf = hb_face_t* (*)(hb_font_t*);
    using NameOf = unsigned (*)(hb_face_t*, unsigned, const void*, unsigned*, char*);
    static const FaceOf faceOf = reinterpret_cast<FaceOf>(dlsym(RTLD_NEXT, "hb_font_get_face"));
    static const NameOf nameOf = reinterpret_cast<NameOf>(dlsym(RTLD_NEXT, "hb_ot_name_get_utf8"));
    char name[128] = "?";
    unsigned size = sizeof name;
    if (faceOf && nameOf) nameOf(faceOf(font), 4 /* full name */, nullptr, &size, name);
    enginesMade() << QStringLiteral("%1 %2 px").arg(QString::fromUtf8(name)).arg(yPpem);
}
}

namespace {

class TextWarmUpTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        if (facesAtSetUp) setUpFacesAsAfterFirstFrame();
    }

    // As the app does once its launch screen has painted.
    static void setUpFacesAsAfterFirstFrame()
    {
        registerIconFont();
        preferSimplifiedChineseFace();
    }

    bool facesAtSetUp = true;

    // Engines made while `work` ran.
    static QStringList madeDuring(const std::function<void()>& work)
    {
        const qsizetype before = enginesMade().size();
        work();
        return enginesMade().mid(before);
    }
};

const QString kText = QStringLiteral("Ab 12 汉字");

TEST_F(TextWarmUpTest, OneTextAStepOnTheClockEachMakingItsFontsEngines)
{
    // Sizes no screen uses: their engines are made here first.
    const std::vector<int> sizes{37, 39, 41};
    std::vector<TextWarmUp::Text> texts;
    for (int px : sizes) texts.push_back({[px] { return systemFontOfSize(px); }, kText});
    const int done = TextWarmUp::stepsDone();
    const QStringList started = madeDuring([&] { TextWarmUp::start(std::move(texts)); });
    EXPECT_TRUE(started.isEmpty()) << started.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(TextWarmUp::stepsQueued(), done + 3);

    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(madeDuring([&] { clock.advance(TextWarmUp::kStepGapMs - 1); }).isEmpty());
        EXPECT_EQ(TextWarmUp::stepsDone(), done + step - 1);
        const QStringList made = madeDuring([&] { clock.advance(1); });
        EXPECT_EQ(TextWarmUp::stepsDone(), done + step);
        // The text's own face and, for its Han characters, the Chinese one.
        EXPECT_EQ(made.size(), 2) << made.join(QStringLiteral(", ")).toStdString();
        for (const QString& engine : made)
            EXPECT_TRUE(engine.endsWith(QStringLiteral(" %1 px").arg(sizes[size_t(step - 1)]))) << engine.toStdString();
    }
    EXPECT_TRUE(madeDuring([&] { clock.advance(TextWarmUp::kStepGapMs * 4); }).isEmpty());
    EXPECT_EQ(TextWarmUp::stepsDone(), done + 3);
    EXPECT_GT(TextWarmUp::longestStepMs(), 0);

    // The same texts drawn again make nothing; a size not drawn ahead makes its engines.
    for (int px : sizes) EXPECT_TRUE(madeDuring([&] { TextWarmUp::draw(systemFontOfSize(px), kText); }).isEmpty()) << px;
    EXPECT_EQ(madeDuring([&] { TextWarmUp::draw(systemFontOfSize(43), kText); }).size(), 2);
}

class FirstScreensWarmUpTest : public TextWarmUpTest {
protected:
    void TearDown() override
    {
        AppState::shared()->AFNetWork = false;
        TextWarmUpTest::TearDown();
    }

    // The app's warm-up to its end, on the clock.
    void warmUp()
    {
        startFirstScreensWarmUp();
        for (int i = 0; i < 200 && TextWarmUp::stepsDone() < TextWarmUp::stepsQueued(); ++i)
            clock.advance(TextWarmUp::kStepGapMs);
        ASSERT_EQ(TextWarmUp::stepsDone(), TextWarmUp::stepsQueued());
    }

    // The window drawn as a display would show it.
    void draw()
    {
        processEvents(3);
        window->grab();
    }
};

QJsonObject member(int n)
{
    QJsonObject o;
    o["MatchID"] = QString::number(880000 + n);
    o["ToIDNo"] = 20000 + n;
    o["displayName"] = QStringLiteral("会员%1").arg(n);
    o["birthday"] = 25;
    o["DayInfo"] = QStringLiteral("12月14日");
    o["AllDatingCount"] = 3;
    o["MatchCount"] = 3;
    o["MemberPhotoPaths"] = QStringLiteral("/p/m%1_1.png").arg(n);
    return o;
}

TEST_F(FirstScreensWarmUpTest, TheLandingLoginAndProposalsScreensMakeNoFontEngineOfTheirOwn)
{
    ASSERT_NO_FATAL_FAILURE(warmUp());
    EXPECT_GT(TextWarmUp::stepsDone(), 10);

    // The landing screen, then the login screen over it: their pictures come decoded.
    const int decodes = Bundle::decodesOnCall();
    auto* landing = new GuideViewController();
    QStringList made = madeDuring([&] {
        window->setRootViewController(landing);
        draw();
        landing->presentViewController(new LoginViewController(), false);
        draw();
    });
    EXPECT_TRUE(made.isEmpty()) << "landing and login made: " << made.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(Bundle::decodesOnCall(), decodes);

    // The proposals tab with its first member's card.
    UserDefaults::standard().setObject(QStringLiteral("MemberID"), 10000);
    UserDefaults::standard().setObject(QStringLiteral("user"), QVariantMap{{"PhotoNo", 2}, {"validateSatus", 1}});
    AppState::shared()->AFNetWork = true;
    QJsonObject body;
    body["Status"] = true;
    body["dating"] = QJsonArray{member(1), member(2)};
    primary.on("GET", v5("/Dating/MemberDatingJson"),
               dbl::Reply::json(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString()));
    made = madeDuring([&] {
        auto* dating = new DatingController();
        window->setRootViewController(new NavigationController(dating));
        draw();
        ASSERT_TRUE(waitFor([&] { return !dating->loadingCover(); }, 8000));
        draw();
    });
    EXPECT_TRUE(made.isEmpty()) << "proposals made: " << made.join(QStringLiteral(", ")).toStdString();
}

// The launch screen is made and laid out before the faces are set up (its first frame
// shows the picture only); its skip view shows with the advertisement, later.
class LaunchScreenFacesTest : public FirstScreensWarmUpTest {
protected:
    LaunchScreenFacesTest() { facesAtSetUp = false; }
};

TEST_F(LaunchScreenFacesTest, TheSkipViewDrawsInTheChineseFaceDrawnAhead)
{
    auto* launch = new RWAGuideViewController();
    window->setRootViewController(launch);
    // Its first frame, painted as the window paints it (no grab: a grab lays out
    // hidden children too): the picture only, no text.
    const QStringList first = madeDuring([&] { processEvents(3); });
    EXPECT_TRUE(first.isEmpty()) << "the first frame made: " << first.join(QStringLiteral(", ")).toStdString();
    setUpFacesAsAfterFirstFrame();
    ASSERT_NO_FATAL_FAILURE(warmUp());

    AppState::shared()->imgdomain = qs(primary.root());
    auto* skip = launch->passView() ? launch->passView()->findChild<QLabel*>(QStringLiteral("passTitle")) : nullptr;
    ASSERT_NE(skip, nullptr);
    const QStringList made = madeDuring([&] {
        launch->advertisementReply(QVariantMap{{"AdImg", "/img/ad/launch.png"}});
        ASSERT_TRUE(launch->passView()->isVisible());
        draw();
    });
    // "跳过" in the face the warm-up drew its size in: no face of another region is loaded.
    EXPECT_TRUE(made.isEmpty()) << "the skip view made: " << made.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(skip->font().families().contains(QString::fromLatin1(kSimplifiedChineseFamily)))
        << skip->font().families().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(skip->font().pixelSize(), 13);
}

} // namespace

namespace {

// Start-up through the application delegate, the launch screen waiting for its time-out
// (no advertisement comes), with the first screens' warm-up run to its end meanwhile.
class FirstScreensMadeAheadTest : public LaunchFixture {
protected:
    void SetUp() override
    {
        LaunchFixture::SetUp();
        Application::shared().setApplicationState(Application::Active);
        rwa::test::kits().push.withholdRegistration(true);
        primary.on("GET", "/v5/AppSetting/AppFlashAd", dbl::Reply::text(std::string("\xff\xfe\xfd"), "application/json"));
    }

    void launchAndWarmUp()
    {
        AppDelegate::shared()->application_willFinishLaunchingWithOptions({});
        AppDelegate::shared()->application_didFinishLaunchingWithOptions({});
        clock.flush();
        startFirstScreensWarmUp();
        for (int i = 0; i < 200 && TextWarmUp::stepsDone() < TextWarmUp::stepsQueued(); ++i)
            clock.advance(TextWarmUp::kStepGapMs);
        ASSERT_EQ(TextWarmUp::stepsDone(), TextWarmUp::stepsQueued());
        ASSERT_LT(clock.now(), AppDelegate::kLaunchGuideTimeoutMs) << "the warm-up ends while the launch screen shows";
    }

    ViewController* root() const { return window->rootViewController(); }

    // The landing's login button tapped where the member taps it; its screen once shown.
    LoginViewController* tapLogin(GuideViewController* landing)
    {
        userClick(landing->login());
        clock.advance(1000);
        processEvents(3);
        return qobject_cast<LoginViewController*>(landing->presentedViewController());
    }

    // The window as drawn, no field holding the caret (it blinks on a timer of its own).
    QImage shown()
    {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        processEvents(3);
        return window->grab().toImage();
    }

    // Whether the window comes to draw `expected`: pictures decoded on a worker may land
    // a few turns later on a loaded machine, so the window is looked at again for a while.
    bool drawsAs(const QImage& expected)
    {
        return waitFor([&] { return shown() == expected; }, 10000);
    }
};

} // namespace

TEST_F(FirstScreensMadeAheadTest, TheLandingAndLoginScreensAreMadeOnTheLaunchScreenAndDrawAsMadeOnTheSpot)
{
    ASSERT_NO_FATAL_FAILURE(launchAndWarmUp());
    // Both made (their views loaded) while the launch picture shows, none on view yet.
    const QPointer<GuideViewController> landingAhead = MadeAhead<GuideViewController>::waiting();
    const QPointer<LoginViewController> loginAhead = MadeAhead<LoginViewController>::waiting();
    ASSERT_TRUE(landingAhead && loginAhead);
    EXPECT_TRUE(landingAhead->isViewLoaded() && loginAhead->isViewLoaded());
    EXPECT_FALSE(landingAhead->view()->isVisible() || loginAhead->view()->isVisible());
    EXPECT_EQ(root()->className(), QStringLiteral("RWAGuideViewController"));

    // The launch screen's time-out leads to the landing screen made ahead; its login button
    // to the login screen made ahead: neither is built in the turn that shows it.
    clock.advance(AppDelegate::kLaunchGuideTimeoutMs);
    processEvents(3);
    ASSERT_EQ(root(), landingAhead.data());
    EXPECT_EQ(MadeAhead<GuideViewController>::waiting(), nullptr);
    const QImage landingMadeAhead = shown();
    LoginViewController* login = tapLogin(landingAhead);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login, loginAhead.data());
    EXPECT_EQ(MadeAhead<LoginViewController>::waiting(), nullptr);
    login->nametext()->setText(QStringLiteral("13800000000"));
    const QImage loginMadeAhead = shown();

    // The same screens made on the spot, as every later one is: the same pixels.
    auto* landing = new GuideViewController();
    window->setRootViewController(landing);
    EXPECT_TRUE(drawsAs(landingMadeAhead));
    login = tapLogin(landing);
    ASSERT_NE(login, nullptr);
    EXPECT_NE(login, loginAhead.data());
    login->nametext()->setText(QStringLiteral("13800000000"));
    EXPECT_TRUE(drawsAs(loginMadeAhead));
}
