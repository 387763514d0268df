// The embedded service's world kept in a SQLite file, through the real client: what a
// member did (a sign-up, an edit, a message) is found by a service started again from
// the same file, starting over brings back the sample world, and a file that cannot be
// used never stops the service: it is moved aside and the sample world starts.
#include "tests/support/ApiTestFixture.h"

#include "platform/core/SqliteDatabase.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleWorld.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rwa;
using namespace rwa::test;

namespace {

// Runs the embedded service against a SQLite file in a temporary folder and talks to it through
// the client's own calls, replacing the service between steps to see what the file alone carries
// over. startService stops the running service, loads a new one and points the client at it; its
// return value is the loader's note, and kept holds the loader's answer. Requests go out under
// whichever session was stored last, so useSession, signIn and remarkOfSample each decide who the
// following calls speak for, and their order within a test matters.
const QString kPhone = QStringLiteral("15900001111");
const QString kPassword = QStringLiteral("secret66");

// The world file lies in a "service" subfolder that SetUp only names and does not make. Loading
// has to create it, and the tests use that gap to put damaged files, folders or a blocking file in
// its place.
class WorldFileTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("service/sample-world.sqlite")).toStdString();
    }
    void TearDown() override
    {
        // A failed assertion in SetUp still leads here, and savedWorld leaves the pointer null as
        // well, so the service may be absent. It is stopped before the base fixture takes its own
        // parts down.
        if (service) service->stop();
        ApiFixture::TearDown();
    }

    // A service started from the world file, the client pointed at it (the one before is stopped).
    std::string startService(bool startOver = false, const std::string& at = std::string())
    {
        // The former service is stopped here and destroyed by the assignment below, both before
        // the new one loads, so two services never work on the same world file at once.
        if (service) service->stop();
        service = std::make_unique<dbl::ServiceDouble>();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a method that returns a string.
        EXPECT_GT(service->start(), 0);
        std::string note;
        // An empty `at` means the fixture's own file. With startOver the saved world is replaced
        // by the sample world; the note stays empty when the loader had nothing to report.
        kept = service->loadSampleData(service->root() + "/img", at.empty() ? file : at, startOver, &note);
        // Every start makes a new service, so the client is pointed at the new root again; the
        // address of the stopped one may no longer answer.
        pointClientAt(qs(service->root()), qs(backup.root()));
        return note;
    }
    // Usable only after startService, and to be fetched anew after each restart, since a restart
    // replaces the service it comes from.
    dbl::SampleWorld& world() { return *service->sampleWorld(); }

    // Makes a blocking call out of the client's asynchronous one: it waits until either callback
    // has been recorded, because r lives on this stack frame. Method 0 posts and 1 gets, as the
    // two wrappers below show.
    QVariant send(const QString& path, const QVariantMap& params, int method)
    {
        CallRecord r;
        CKHttpCommunicate::createRequest(path, params, method, r.success(), r.failure());
        EXPECT_TRUE(waitFor([&] { return r.calls() > 0; }));
        processEvents(2);
        return r.reply;
    }
    // toMap yields an empty map when the reply is not a map, so a failed call reads as missing
    // keys: a Status of false or 0.
    QVariantMap post(const QString& path, const QVariantMap& params) { return send(path, params, 0).toMap(); }
    QVariantMap get(const QString& path, const QVariantMap& params) { return send(path, params, 1).toMap(); }

    // Both values are stored before applySessionHeaders is called, so that the headers are renewed
    // from the new pair and not from the former member's.
    void useSession(long long memberId, const QString& token)
    {
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), memberId);
        UserDefaults::standard().setObject(QStringLiteral("rwaToken"), token);
        CKHttpCommunicate::applySessionHeaders();
    }
    // Signs in by phone and password; the member's id, or 0 when refused.
    long long signIn(const QString& phone, const QString& password)
    {
        const QVariantMap r =
            post(QStringLiteral("/Member/Login"), {{QStringLiteral("username"), phone}, {QStringLiteral("password"), password}});
        // A refusal returns before useSession, so the previous member's session stays in force.
        // The restart test relies on this when it reads the newcomer's data right after a wrong
        // password.
        if (readInteger(r.value(QStringLiteral("Status"))) != 2) return 0;
        const long long id = readInteger(r.value(QStringLiteral("MemberID")));
        useSession(id, r.value(QStringLiteral("rwaToken")).toString());
        return id;
    }
    // Leaves the client in the sample member's session as a side effect; callers that need another
    // member afterwards must switch back.
    QString remarkOfSample()
    {
        const dbl::SampleAccount& a = dbl::sampleAccount();
        useSession(a.memberId, qs(a.token)); // the stored session of the first run
        return post(QStringLiteral("/Personal/getMemberRemark"), {{QStringLiteral("MemberID"), a.memberId}})
            .value(QStringLiteral("Remark"))
            .toString();
    }
    // Folders are listed too, because one of the cases puts a folder where the file belongs and
    // that is moved aside as well.
    QStringList asideFiles() const
    {
        return QDir(folder.filePath(QStringLiteral("service")))
            .entryList({QStringLiteral("*.unreadable-*")}, QDir::Files | QDir::Dirs);
    }

    // Declared ahead of service: members are destroyed in reverse order, so the folder and its
    // contents are deleted only after the service is gone.
    QTemporaryDir folder;
    std::string file;
    std::unique_ptr<dbl::ServiceDouble> service;
    bool kept = false;
};

TEST_F(WorldFileTest, ARestartFindsWhatMembersDidAndStartingOverBringsBackTheSample)
{
    EXPECT_EQ(startService(), "");
    EXPECT_TRUE(kept);
    // The untouched text is remembered here, so that starting over can be compared with it after
    // the edit below.
    const QString seededRemark = remarkOfSample();
    ASSERT_FALSE(seededRemark.isEmpty());

    // A newcomer registers and chooses an education.
    EXPECT_TRUE(readBool(post(QStringLiteral("/Personal/SendValidateCodeToPhone"), {{QStringLiteral("phone"), kPhone}})
                             .value(QStringLiteral("Status"))));
    // No text message is really delivered, so the code is read straight out of the running
    // service's world.
    const QString code = qs(dbl::lastSmsCode(world(), kPhone.toStdString()));
    EXPECT_TRUE(readBool(post(QStringLiteral("/Personal/CheckValidateCode"),
                              {{QStringLiteral("phone"), kPhone}, {QStringLiteral("verifyCode"), code}})
                             .value(QStringLiteral("Status"))));
    const QVariantMap registered =
        post(QStringLiteral("/Personal/RegisterMember"), {{QStringLiteral("phone"), kPhone},
                                                          {QStringLiteral("displayName"), QStringLiteral("小青")},
                                                          {QStringLiteral("sex"), 1},
                                                          {QStringLiteral("birthday"), QStringLiteral("1992-3-8")},
                                                          {QStringLiteral("Password"), kPassword}});
    const long long newcomer = readInteger(registered.value(QStringLiteral("MemberID")));
    ASSERT_GT(newcomer, 0);
    useSession(newcomer, registered.value(QStringLiteral("rwaToken")).toString());
    EXPECT_TRUE(readBool(
        post(QStringLiteral("/Personal/UpdateMemberBaseInfo"), {{QStringLiteral("MemberID"), newcomer},
                                                                {QStringLiteral("UpdateType"), QStringLiteral("Education")},
                                                                {QStringLiteral("UpdateValue"), QStringLiteral("4")}})
            .value(QStringLiteral("Status"))));
    // The sample member edits the introduction and writes to a member.
    const dbl::SampleAccount& sample = dbl::sampleAccount();
    useSession(sample.memberId, qs(sample.token));
    // This reply is the bare text "true" and not a map, so it is read through send; post would
    // turn it into an empty map.
    EXPECT_EQ(
        send(QStringLiteral("/Personal/UpdateMemberRemark"),
             {{QStringLiteral("MemberID"), sample.memberId}, {QStringLiteral("Remark"), QStringLiteral("周末常去江边骑车。")}}, 0)
            .toString(),
        QStringLiteral("true"));
    EXPECT_TRUE(readBool(post(QStringLiteral("/Member/addUserMessage"),
                              {{QStringLiteral("IDNoTo"), 20001}, {QStringLiteral("message"), QStringLiteral("周六下午见")}})
                             .value(QStringLiteral("Status"))));

    // Started again from the same file.
    EXPECT_EQ(startService(), "");
    // The same id must come back: a member registered afresh, or a lost password digest, would
    // show here.
    EXPECT_EQ(signIn(kPhone, kPassword), newcomer) << "the registered member signs in";
    EXPECT_EQ(signIn(kPhone, QStringLiteral("wrong66")), 0);
    const QVariantMap base = get(QStringLiteral("/Personal/GetMemberBaseInfo"), {{QStringLiteral("MemberID"), newcomer}})
                                 .value(QStringLiteral("memberBaseInfo"))
                                 .toMap();
    EXPECT_EQ(base.value(QStringLiteral("Education")).toString(), QStringLiteral("4"));
    EXPECT_EQ(base.value(QStringLiteral("birthday")).toString(), QStringLiteral("1992-3-8"));
    EXPECT_EQ(remarkOfSample(), QStringLiteral("周末常去江边骑车。")) << "the edit is kept, and the stored session still passes";
    // Read as the sample member, whose session remarkOfSample has just set. The message written
    // last is expected at the end of the list.
    const QVariantList history =
        get(QStringLiteral("/Member/GetUserMessage"), {{QStringLiteral("IDNoTo"), 20001}, {QStringLiteral("PageIndex"), 1}})
            .value(QStringLiteral("myMessage"))
            .toList();
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history.last().toMap().value(QStringLiteral("message")).toString(), QStringLiteral("周六下午见"));

    // Starting over: the sample world again, and it stays so at the next start.
    for (bool startOver : {true, false}) {
        SCOPED_TRACE(startOver ? "started over" : "the start after");
        EXPECT_EQ(startService(startOver), "");
        EXPECT_EQ(signIn(kPhone, kPassword), 0);
        EXPECT_EQ(remarkOfSample(), seededRemark);
        EXPECT_EQ(signIn(qs(sample.phone), qs(sample.password)), sample.memberId);
    }
}

// The file keeps no secret in the clear: passwords and session tokens are digests.
TEST_F(WorldFileTest, TheFileHoldsNoPasswordOrTokenInTheClear)
{
    startService();
    const dbl::SampleAccount& sample = dbl::sampleAccount();
    useSession(sample.memberId, qs(sample.token));
    // Signing in sends the password through the service and has it answer with a token, so both
    // have been in use before the file is searched.
    EXPECT_EQ(signIn(qs(sample.phone), qs(sample.password)), sample.memberId);
    service->stop();
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_GT(bytes.size(), 0);
    // Guards the search below: an empty or wrong file would also contain no secret and would pass
    // without proving anything.
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(sample.phone))) << "the world is in the file";
    // The password is searched for with quotation marks around it, the way a JSON string would
    // hold it.
    for (const std::string& secret : {sample.token, std::string("\"") + sample.password + "\"", std::string("demo1234")})
        EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(secret))) << secret;
}

// A file that cannot be used is moved aside, the sample world starts and is kept in a
// new file; the service answers as always.
TEST_F(WorldFileTest, AnUnusableFileIsSetAsideAndTheSampleWorldStarts)
{
    // Creates the folder first, since each case begins by removing it.
    const auto writeFile = [this](const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const auto editSaved = [this](const QString& sql, const QVariantList& args) {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(QString::fromStdString(file)));
        ASSERT_TRUE(db.executeUpdate(sql, args)) << db.lastErrorMessage().toStdString();
    };
    // Produces a sound file to spoil, then lets go of the service so that nothing else holds the
    // file while it is edited. The null pointer left behind is checked for in startService.
    const auto savedWorld = [this] {
        startService();
        service->stop();
        service.reset();
    };
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"not a database", [&] { writeFile(QByteArray("this is not a database, only some text\n").repeated(200)); }},
        {"a damaged database",
         [&] {
             savedWorld();
             QFile f(QString::fromStdString(file));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qint64 size = f.size();
             // The first 4096 bytes stay, so the file still begins with a SQLite header; all after
             // them is overwritten. A file of 12288 bytes would lose its last 8192.
             ASSERT_GT(size, 8192);
             f.seek(4096);
             f.write(QByteArray(int(size - 4096), '\x5a'));
         }},
        {"a file of another layout",
         [&] {
             savedWorld();
             editSaved(QStringLiteral("update world_meta set value = ? where key = ?"),
                       {QStringLiteral("9"), QStringLiteral("format")});
         }},
        {"a state that is no JSON",
         [&] {
             savedWorld();
             editSaved(QStringLiteral("update world_area set state = ? where name = ?"),
                       {QStringLiteral("{\"members\":[1,"), QStringLiteral("accounts")});
         }},
        {"members of the wrong shape",
         [&] {
             savedWorld();
             // This text parses as JSON, unlike the case before, so only the reading of the
             // members can find that a number stands where they belong.
             editSaved(QStringLiteral("update world_area set state = ? where name = ?"),
                       {QStringLiteral("{\"members\":5}"), QStringLiteral("accounts")});
         }},
        {"a state of an area it does not know",
         [&] {
             savedWorld();
             editSaved(QStringLiteral("insert into world_area (name, state) values (?, ?)"),
                       {QStringLiteral("elsewhere"), QStringLiteral("{}")});
         }},
        {"a folder in the file's place", [&] { QDir().mkpath(QString::fromStdString(file)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty place, so the count of files moved aside below is this
        // case's alone.
        QDir(folder.filePath(QStringLiteral("service"))).removeRecursively();
        c.spoil();
        const std::string note = startService();
        EXPECT_TRUE(kept);
        EXPECT_NE(note.find("moved to"), std::string::npos) << note;
        EXPECT_EQ(asideFiles().size(), 1) << asideFiles().join(' ').toStdString();
        const dbl::SampleAccount& sample = dbl::sampleAccount();
        EXPECT_EQ(signIn(qs(sample.phone), qs(sample.password)), sample.memberId) << "the sample world answers";
        // The new file holds the sample world: the next start finds it without a note.
        EXPECT_EQ(startService(), "");
        EXPECT_EQ(signIn(qs(sample.phone), qs(sample.password)), sample.memberId);
    }
}

// Where no file can be made at all, the world lives in memory and the service answers.
TEST_F(WorldFileTest, WithoutAnyFileTheWorldLivesInMemory)
{
    // A plain file of the folder's name makes creating the folder fail whatever rights the test
    // runs with, which changed permissions would not ensure.
    QFile blocker(folder.filePath(QStringLiteral("service")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would be
    blocker.close();
    const std::string note = startService();
    EXPECT_FALSE(kept);
    EXPECT_NE(note.find("memory"), std::string::npos) << note;
    const dbl::SampleAccount& sample = dbl::sampleAccount();
    EXPECT_EQ(signIn(qs(sample.phone), qs(sample.password)), sample.memberId);
}

} // namespace
