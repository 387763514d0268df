// Member lists through the real API client against the service double: the proposals,
// guest browsing and the arrangement lists are read into models on a worker and come
// to the screen in one step; the client's size cap lets a list of 100,000 members
// through and stops a body that never ends.
#include "tests/support/ArrangeFixture.h"
#include "tests/support/HeldPool.h"

#include "features/browse/AimLookViewController.h"
#include "features/dating/DatingController.h"
#include "foundation/models/MemberList.h"
#include "foundation/ui/LoadingOverlay.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <functional>

using namespace rwa;
using namespace rwa::test;

namespace {

CKHttpCommunicate& client()
{
    return CKHttpCommunicate::sharedInstance();
}

// A list of `count` members under `key`, as the proposals ("dating") and guest
// browsing ("MYM") answer.
std::string memberList(const char* key, int count)
{
    std::string body = std::string(R"({"Status":true,"csTelephone":"400-000-0000",")") + key + R"(":[)";
    body.reserve(size_t(count) * 200);
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(100000 + i);
        if (i) body += ',';
        body += R"({"MatchID":")" + id + R"(","MemberID":)" + id + R"(,"ToIDNo":)" + id + R"(,"displayName":"会员)"
                + std::to_string(i) + R"(","birthday":)" + std::to_string(20 + i % 20)
                + R"(,"DayInfo":"12月14日","AllDatingCount":)" + std::to_string(count) + R"(,"MatchCount":)"
                + std::to_string(count) + R"(,"MemberPhotoPaths":"/p/)" + id + R"(_1.png,/p/)" + id + R"(_2.png"})";
    }
    return body + "]}";
}

} // namespace

class MemberListTest : public ArrangeFixture {
protected:
    // Counts the list transfers the client finished for `path` (each on its own thread).
    std::shared_ptr<int> countFinished(const std::string& path)
    {
        auto n = std::make_shared<int>(0);
        QObject::connect(&client(), &CKHttpCommunicate::modelTransferEnded, window.get(), [n, path](const QUrl& url) {
            if (url.path().toStdString() == path) ++*n;
        });
        return n;
    }

    DatingController* openProposals()
    {
        auto* dating = new DatingController();
        window->setRootViewController(new NavigationController(dating));
        return dating;
    }

    AimLookViewController* openGuests()
    {
        auto* guests = new AimLookViewController();
        guests->DeviceToken = QStringLiteral("device-1");
        guests->Sex = QStringLiteral("1");
        window->setRootViewController(new NavigationController(guests));
        return guests;
    }
};

TEST_F(MemberListTest, EachListIsFilledOnAWorkerAndHandedOverInOneStep)
{
    constexpr int kMembers = 3000;
    // The screen under test, as each case opens it.
    ViewController* shown = nullptr;
    struct Case {
        const char* name;
        std::string path;
        std::string reply;
        std::function<ViewController*()> open;
        std::function<qsizetype()> filled; // what the screen holds of the list
    };
    const Case cases[] = {
        {"proposals", v5("/Dating/MemberDatingJson"), memberList("dating", kMembers), [&] { return shown = openProposals(); },
         [&] { return qobject_cast<DatingController*>(shown)->memberInfos.size(); }},
        {"guest browsing", v5(AimLookViewController::listPath().toStdString()), memberList("MYM", kMembers),
         [&] { return shown = openGuests(); }, [&] { return qobject_cast<AimLookViewController*>(shown)->memberInfos.size(); }},
        {"arrangements under consideration", kConsider, pageReply("ConsiderDating", recordsFrom(1, kMembers)),
         [&] { return shown = showArrange(); }, [&] { return screen->listOf(ArrangementConsider).size(); }},
    };

    // Real threads: the worker pool is held, so what is sent to it waits.
    Scheduler::shared().setVirtual(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", c.path, dbl::Reply::json(c.reply));
        const std::shared_ptr<int> finished = countFinished(c.path);
        {
            HeldPool pool;
            c.open();
            ASSERT_TRUE(waitFor([&] { return *finished >= 1; }, 20000));
            processEvents(10);
            // The whole reply is here and the main thread is free, yet the screen holds
            // nothing of it: the members are made on the worker.
            EXPECT_EQ(c.filled(), 0);
            pool.release();
            ASSERT_TRUE(waitFor([&] { return c.filled() > 0; }, 60000));
            // The first time the screen holds any of the list, it holds all of it.
            EXPECT_EQ(c.filled(), kMembers);
        }
        dropRoot();
        screen = nullptr;
    }
}

TEST_F(MemberListTest, TheModelIsBuiltOffTheMainThreadAndTakenOnIt)
{
    primary.on("GET", v5("/List"), dbl::Reply::json(memberList("dating", 10)));
    Scheduler::shared().setVirtual(false);
    QThread* main = QThread::currentThread();
    QThread* builtOn = nullptr;
    QThread* takenOn = nullptr;
    bool overlayAtHandover = true;
    qsizetype taken = -1;
    auto* view = new QWidget(window.get());
    CKHttpCommunicate::createModelRequest<MemberList>(
        QStringLiteral("/List"), {}, CKRequestTypeGET,
        [&](const QVariant& reply) {
            builtOn = QThread::currentThread();
            return memberListFrom(reply, QStringLiteral("dating"));
        },
        [&](MemberList& list) {
            takenOn = QThread::currentThread();
            overlayAtHandover = LoadingOverlay::findIn(view) != nullptr;
            taken = list.members.size();
        },
        [](const NetworkError&) {}, view);
    ASSERT_TRUE(waitFor([&] { return takenOn != nullptr; }, 20000));
    EXPECT_NE(builtOn, nullptr);
    EXPECT_NE(builtOn, main);
    EXPECT_EQ(takenOn, main);
    EXPECT_FALSE(overlayAtHandover);
    EXPECT_EQ(taken, 10);
}

TEST_F(MemberListTest, AListOfAHundredThousandMembersLoads)
{
    constexpr int kMembers = 100000;
    const std::string body = memberList("dating", kMembers);
    // Past the 8 MiB the client once took, which kept such lists out.
    ASSERT_GT(qint64(body.size()), 8LL * 1024 * 1024);
    ASSERT_LT(qint64(body.size()), client().maximumBodyBytes());
    primary.on("GET", v5("/Dating/MemberDatingJson"), dbl::Reply::text(body, "application/json; charset=utf-8"));
    DatingController* dating = openProposals();
    ASSERT_TRUE(waitFor([&] { return dating->memberInfos.size() == kMembers; }, 120000));
    EXPECT_EQ(dating->memberInfos.last().displayName(), QStringLiteral("会员%1").arg(kMembers - 1));
    EXPECT_EQ(dating->member.displayName(), QStringLiteral("会员0")); // the first on the card
}

TEST_F(MemberListTest, ABodyThatNeverEndsStopsAtTheCap)
{
    // A body of blanks that goes on for ever.
    dbl::Reply endless = dbl::Reply::text(std::string(256 * 1024, ' '), "application/json; charset=utf-8");
    endless.endless = true;
    primary.on("GET", v5("/Endless"), endless);
    struct Case {
        const char* name;
        bool building;
    };
    for (const Case c : {Case{"read on the main thread", false}, Case{"read into models on a worker", true}}) {
        SCOPED_TRACE(c.name);
        auto error = std::make_shared<std::optional<NetworkError>>();
        auto succeeded = std::make_shared<bool>(false);
        const auto fail = [error](const NetworkError& e) { *error = e; };
        if (c.building) {
            CKHttpCommunicate::createModelRequest<MemberList>(
                QStringLiteral("/Endless"), {}, CKRequestTypeGET,
                [](const QVariant& reply) { return memberListFrom(reply, QStringLiteral("dating")); },
                [succeeded](MemberList&) { *succeeded = true; }, fail);
        } else {
            CKHttpCommunicate::createRequest(
                QStringLiteral("/Endless"), {}, CKRequestTypeGET, [succeeded](const QVariant&) { *succeeded = true; }, fail);
        }
        ASSERT_TRUE(waitFor([&] { return error->has_value() || *succeeded; }, 120000));
        EXPECT_FALSE(*succeeded);
        ASSERT_TRUE(error->has_value());
        EXPECT_EQ((*error)->code, NetworkErrorCode::DataLengthExceedsMaximum);
    }
}
