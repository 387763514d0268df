// Every request path the app sends, from the screen or flow that sends it, against
// every way the service can fail: a refused connection, no answer, HTTP 500, an HTML
// page, bare text, nulls everywhere, numbers as strings, objects as arrays, truncated
// JSON, an empty body and a body over the size cap. For each pair: the app does not
// crash, the screen stays usable (no loading cover or waiting HUD left, a way back,
// the buttons that were enabled are enabled again), nothing stored changes (defaults,
// credential entries, files in the data folder), and the member sees the client's
// failure text ("请求超时", "网络异常") or the screen's own.
//
// One process, the real client against the service double on loopback, every delay
// on the virtual clock. A second test reads the sources of app/ and features/ and
// names every request path that has no row here (and every row whose path is gone).
// The table of rows, and how to add one, is under "the table" below.
#include "tests/support/AccountFixture.h"
#include "tests/support/ArrangeFixture.h"
#include "tests/support/DefaultsFile.h"
#include "tests/support/ShownTextLog.h"
#include "tests/support/UserInput.h"

#include "app/AppDelegate.h"
#include "app/RWAGuideViewController.h"
#include "app/TabBarController.h"
#include "features/account/BindViewController.h"
#include "features/account/CertificationViewController.h"
#include "features/account/ContentViewController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/GuideViewController.h"
#include "features/account/IdentityViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/MeansViewController.h"
#include "features/account/PhotoViewController.h"
#include "features/account/PresentViewController.h"
#include "features/common/RWAlretView.h"
#include "features/account/RadioViewController.h"
#include "features/account/RegisterViewController.h"
#include "features/account/RegistrationKit.h"
#include "features/account/SettingsViewController.h"
#include "features/account/TimeOptViewController.h"
#include "features/common/VerificationGates.h"
#include "features/browse/AimLookViewController.h"
#include "features/common/ImageBrowserController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/common/MemberCard.h"
#include "features/browse/TakeAimViewController.h"
#include "features/dating/DatingArrangeCell.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingCell.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/DatingController.h"
#include "features/dating/DatingTableController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/MapViewController.h"
#include "features/dating/MemberViewController.h"
#include "features/dating/RestDetailController.h"
#include "features/dating/RestaurantViewController.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/messages/SystemViewController.h"
#include "features/messages/wellMiViewController.h"
#include "features/profile/MineViewController.h"
#include "features/activities/ASTableController.h"
#include "features/activities/ASViewController.h"
#include "features/activities/ActivityParViewController.h"
#include "features/activities/FreeDatingCell.h"
#include "features/activities/AboutViewController.h"
#include "features/activities/AskAnswerViewController.h"
#include "features/profile/ChImageCell.h"
#include "features/profile/ChangeImageController.h"
#include "features/profile/ConcealViewController.h"
#include "features/profile/FilesViewController.h"
#include "features/profile/HobbyViewController.h"
#include "features/profile/IntroduceViewController.h"
#include "features/profile/MyViewController.h"
#include "features/profile/PreviewCollectionViewController.h"
#include "features/profile/RequirementViewController.h"
#include "features/profile/SetViewController.h"
#include "features/activities/ActivityDetailController.h"
#include "features/activities/ActivityViewController.h"
#include "foundation/models/DeterModel.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/views/ActionSheet.h"
#include "platform/kits/PhotoEditKit.h"
#include "servicedouble/SampleConfirmed.h"

#include "foundation/ui/Alert.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/AppPaths.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NetworkActivity.h"
#include "platform/views/TabBarControllerBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <optional>
#include <set>


namespace rwa::test::matrix {

enum class Fault {
    Refused,
    NoAnswer,
    Http500,
    HtmlPage,
    BareText,
    Nulls,
    NumbersAsStrings,
    ObjectsAsArrays,
    Truncated,
    EmptyBody,
    Oversize
};

class MatrixFixture;

// One request path and the screen or flow that sends it.
struct Row {
    const char* method; // as the double sees it: "GET" or "POST"
    const char* path;   // under the base URL, as the app writes it
    const char* sender; // the screen or flow, for the failure message
    // Shows the screen (and sends the request when `send` is empty); returns the screen.
    std::function<ViewController*(MatrixFixture&)> open;
    // Sends the request from the shown screen, as the member does; empty when `open` sends it.
    std::function<void(MatrixFixture&, ViewController*)> send = {};
    // Runs before `open` (a member signed in or out, other replies scripted).
    std::function<void(MatrixFixture&)> prepare = {};
    // Extra checks of the screen after the failure.
    std::function<void(MatrixFixture&, ViewController*, Fault)> usable = {};
    // The screen's own text for a reply it cannot read, when it shows one.
    const char* unreadable = nullptr;
    // The reply of a working service when the sample data has none for the path.
    const char* goodReply = nullptr;
    // Defaults keys the flow stores on purpose whatever the answer (named in the row's comment).
    std::vector<const char*> storesAnyway = {};
    // The flow ends the session here whatever the reply (log-out): the session's keys and
    // entries go at once, and its notice to the service fails without a word.
    bool endsSessionAnyway = false;
};

struct Stored;

class MatrixFixture : public AccountFixture, public ::testing::WithParamInterface<size_t> {
public:
    void SetUp() override;
    void TearDown() override;

    void runPair(const Row& row, Fault fault, const dbl::ServiceDouble::Handler& original);
    void freshWindow();
    void pushScreen(ViewController* screen);
    void presentScreen(ViewController* screen);
    void click(QWidget* target);
    bool waitIdle(int ms = 20000);
    void refuseConnections();
    QStringList shownTexts() const;
    ViewController* topScreen() const;
    static bool pressable(QWidget* w);
    bool hasWayBack(ViewController* screen, QString* why = nullptr) const;
    QList<QPointer<QAbstractButton>> enabledButtons() const;
    Stored stored() const;

    using AccountFixture::base;
    using AccountFixture::clearToasts;
    using AccountFixture::clock;
    using AccountFixture::hudShown;
    using AccountFixture::nav;
    using AccountFixture::picker;
    using AccountFixture::primary;
    using AccountFixture::settle;
    using AccountFixture::signIn;
    using AccountFixture::signInSample;
    using AccountFixture::tapSheetButton;
    using AccountFixture::toastTexts;
    using AccountFixture::window;
    using AccountFixture::world;
};

const std::vector<Row>& rows();

// A call whose screen stays as it was when the call fails (the member is told by the
// client's own message, and by nothing else): the path and the sender of its row, and
// what else the row's own steps show on the way (a success before the call).
struct QuietFailure {
    const char* path;
    const char* sender;
    std::vector<const char*> alsoShown = {};
};
const std::vector<QuietFailure>& quietFailures();
const QuietFailure* quietFailureOf(const Row& row);

// ---- the faults ------------------------------------------------------------------------

const char* faultName(Fault f)
{
    switch (f) {
    case Fault::Refused:
        return "RefusedConnection";
    case Fault::NoAnswer:
        return "NoAnswer";
    case Fault::Http500:
        return "Http500";
    case Fault::HtmlPage:
        return "HtmlPage";
    case Fault::BareText:
        return "BareText";
    case Fault::Nulls:
        return "NullsEverywhere";
    case Fault::NumbersAsStrings:
        return "NumbersAsStrings";
    case Fault::ObjectsAsArrays:
        return "ObjectsAsArrays";
    case Fault::Truncated:
        return "TruncatedJson";
    case Fault::EmptyBody:
        return "EmptyBody";
    case Fault::Oversize:
        return "OverSizeCap";
    }
    return "?";
}

const std::vector<Fault>& allFaults()
{
    // The refused connection goes last: it points the client away from the double.
    static const std::vector<Fault> faults{Fault::NoAnswer,  Fault::Http500,          Fault::HtmlPage,        Fault::BareText,
                                           Fault::Nulls,     Fault::NumbersAsStrings, Fault::ObjectsAsArrays, Fault::Truncated,
                                           Fault::EmptyBody, Fault::Oversize,         Fault::Refused};
    return faults;
}

namespace {

// The client takes bodies up to this size in the matrix (the default cap would make
// every over-size reply megabytes long); a reply over it ends as over the cap.
constexpr qint64 kMatrixBodyCap = 64 * 1024;

// Every scalar leaf replaced by null.
QJsonValue nulled(const QJsonValue& v)
{
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) *it = nulled(*it);
        return o;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) a[i] = nulled(a[i]);
        return a;
    }
    return QJsonValue(QJsonValue::Null);
}

// Numbers (and booleans) as the texts of their values.
QJsonValue stringified(const QJsonValue& v)
{
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) *it = stringified(*it);
        return o;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) a[i] = stringified(a[i]);
        return a;
    }
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v;
}

// Every object, the top one too, as the array of its values.
QJsonValue arrayed(const QJsonValue& v)
{
    if (v.isObject()) {
        QJsonArray a;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) a.append(arrayed(*it));
        return a;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) a[i] = arrayed(a[i]);
        return a;
    }
    return v;
}

std::string compact(const QJsonValue& v)
{
    const QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return doc.toJson(QJsonDocument::Compact).toStdString();
}

// Text that gzip hardly shrinks, so the body stays over the cap on the wire too.
std::string noise(size_t bytes)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out(bytes, 'a');
    quint32 x = 2463534242u;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = alphabet[x % 62];
    }
    return out;
}

} // namespace

// The faults that end the call in its failure callback (the others bring a reply).
bool failsInTransport(Fault f)
{
    return f == Fault::Refused || f == Fault::NoAnswer || f == Fault::Http500 || f == Fault::Oversize;
}

dbl::Reply faultReply(Fault f, const dbl::Reply& good)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(good.body), &error);
    const QJsonValue value = doc.isArray()    ? QJsonValue(doc.array())
                             : doc.isObject() ? QJsonValue(doc.object())
                                              : QJsonValue(QJsonObject{{"Status", true}, {"Message", "ok"}});
    switch (f) {
    case Fault::Refused: // the connection is refused before any reply
    case Fault::NoAnswer: {
        dbl::Reply r = dbl::Reply::json("{}");
        r.hang = true;
        return r;
    }
    case Fault::Http500:
        return dbl::Reply::json(R"({"Status":true,"Message":"ok"})", 500);
    case Fault::HtmlPage:
        return dbl::Reply::text("<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
                                "<body><h1>502 Bad Gateway</h1></body></html>",
                                "text/html");
    case Fault::BareText:
        return dbl::Reply::text("OK", "text/plain");
    case Fault::Nulls:
        return dbl::Reply::json(compact(nulled(value)));
    case Fault::NumbersAsStrings:
        return dbl::Reply::json(compact(stringified(value)));
    case Fault::ObjectsAsArrays:
        return dbl::Reply::json(compact(arrayed(value)));
    case Fault::Truncated: {
        const std::string whole = compact(value);
        return dbl::Reply::json(whole.substr(0, std::max<size_t>(1, whole.size() / 2)));
    }
    case Fault::EmptyBody:
        return dbl::Reply::json("");
    case Fault::Oversize:
        return dbl::Reply::json(R"({"Status":true,"Message":"ok","Pad":")" + noise(size_t(kMatrixBodyCap) * 2) + "\"}");
    }
    return good;
}

// ---- the fixture -------------------------------------------------------------------------

// What is stored: the defaults file and its values, the credential entries, and every
// file of the data folder with its contents' hash.
struct Stored {
    QVariantMap defaults;
    QMap<QString, QString> secrets; // null: none
    QMap<QString, QByteArray> files;
};

Stored MatrixFixture::stored() const
{
    Stored s;
    if (std::optional<QVariantMap> file = readDefaultsFile(UserDefaults::standard().filePath())) s.defaults = *file;
    for (const QString& key : CKHttpCommunicate::sessionSecretKeys())
        s.secrets.insert(key, CredentialStore::shared().secret(key));
    QDirIterator it(AppPaths::dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) s.files.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return s;
}

void MatrixFixture::SetUp()
{
    AccountFixture::SetUp();
    CKHttpCommunicate::sharedInstance().setMaximumBodyBytes(kMatrixBodyCap);
    AppState::shared()->AFNetWork = true;
}

void MatrixFixture::TearDown()
{
    primary.releaseHung();
    waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 3000);
    if (window) window->setRootViewController(nullptr);
    processEvents();
    AccountFixture::TearDown();
    AppDelegate::shared()->resetToLaunchValues();
}

void MatrixFixture::freshWindow()
{
    newWindow();
    nav = new NavigationController();
    base = new ViewController();
    nav->setViewControllers({base}, false);
    window->setRootViewController(nav);
    processEvents(2);
}

void MatrixFixture::pushScreen(ViewController* screen)
{
    nav->pushViewController(screen, false);
    settle(5);
}

void MatrixFixture::presentScreen(ViewController* screen)
{
    base->presentViewController(screen, false);
    settle(5);
}

void MatrixFixture::click(QWidget* target)
{
    ASSERT_NE(target, nullptr);
    userClick(target);
    processEvents(2);
}

bool MatrixFixture::waitIdle(int ms)
{
    const bool idle = waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, ms);
    settle(10);
    return idle;
}

QStringList MatrixFixture::shownTexts() const
{
    QStringList out = toastTexts();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // A bare spinner (a web page still loading under load, say) tells nothing.
        for (HUDView* hud : top->findChildren<HUDView*>())
            if (hud->isVisible() && !hud->isHiding() && !(hud->mode() == HUDView::Mode::Indeterminate && hud->text().isEmpty()))
                out << hud->text();
        QList<Alert*> alerts = top->findChildren<Alert*>();
        if (auto* a = qobject_cast<Alert*>(top)) alerts << a;
        for (Alert* a : alerts)
            if (a->isVisible()) out << (a->titleText() + QLatin1Char(' ') + a->messageText().value_or(QString())).trimmed();
        for (QWidget* w : top->findChildren<QWidget*>(QStringLiteral("toastView")))
            if (top != window.get() && w->isVisible())
                if (auto* label = w->findChild<QLabel*>(QStringLiteral("toastLabel"))) out << label->text();
    }
    return out;
}

ViewController* MatrixFixture::topScreen() const
{
    return topScreenOf(window ? window->rootViewController() : nullptr);
}

// A button the member can press: on view, enabled, and the widget a click at its
// centre reaches is the button itself (nothing lies over it).
bool MatrixFixture::pressable(QWidget* w)
{
    if (!w || !w->isVisible() || !w->isEnabled()) return false;
    QWidget* under = widgetUnder(w);
    // A button inside a list row: the row under it takes the click.
    return under && (under == w || w->isAncestorOf(under) || under->isAncestorOf(w));
}

bool MatrixFixture::hasWayBack(ViewController* screen, QString* why) const
{
    if (!screen) return false;
    NavigationController* n = screen->navigationController();
    const bool pushed = n && n->viewControllers().size() > 1 && n->topViewController() == screen;
    const bool presented = screen->presentingViewController() || (n && n->presentingViewController());
    if (!pushed && !presented) return true; // a root screen: the tabs or the window are the way on
    QList<QWidget*> candidates;
    // A notice over the screen is answered first: its buttons are the way on.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (Alert* a : top->findChildren<Alert*>())
            if (a->isVisible())
                for (QAbstractButton* b : a->buttons()) candidates << b;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<Alert*>(top); a && a->isVisible())
            for (QAbstractButton* b : a->buttons()) candidates << b;
    if (n && !n->isNavigationBarHidden()) {
        NavigationBar* bar = n->navigationBar();
        if (bar->isBackButtonShown()) candidates << bar->backButton();
        candidates << bar->leftItems() << bar->rightItems();
    }
    // Screens without the bar draw their own way back (or close) in their view.
    for (QAbstractButton* b : screen->view()->findChildren<QAbstractButton*>()) candidates << b;
    for (QWidget* c : candidates)
        if (pressable(c)) return true;
    if (why) {
        for (QWidget* c : candidates) {
            if (!c) continue;
            QWidget* under = c->isVisible() ? widgetUnder(c) : nullptr;
            *why +=
                QStringLiteral(" [%1 %2 visible=%3 enabled=%4 under=%5]")
                    .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName())
                    .arg(c->isVisible())
                    .arg(c->isEnabled())
                    .arg(under ? QString::fromLatin1(under->metaObject()->className()) + QLatin1Char(':') + under->objectName()
                               : QStringLiteral("-"));
        }
    }
    return false;
}

QList<QPointer<QAbstractButton>> MatrixFixture::enabledButtons() const
{
    QList<QPointer<QAbstractButton>> out;
    if (!window) return out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled()) out << b;
    return out;
}

// Defaults keys that lists keep for themselves: the pull-to-refresh header stamps the time
// of the last refresh under its key when the refresh ends, whatever the answer.
QStringList bookkeepingKeys()
{
    return {QStringLiteral("table")};
}

// The keys whose values differ (lost, added or changed); with `onlyLost`, the keys lost.
QStringList changedKeys(const QVariantMap& before, const QVariantMap& after, bool onlyLost)
{
    QStringList out;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key())) out << QStringLiteral("lost ") + it.key();
        else if (!onlyLost && after.value(it.key()) != it.value()) out << QStringLiteral("changed ") + it.key();
    }
    if (!onlyLost)
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!before.contains(it.key())) out << QStringLiteral("added ") + it.key();
    return out;
}

// ---- one pair --------------------------------------------------------------------------

// Counts the replies to one path that have ended at the client's network layer, where
// the client reads each reply as it ends. Another request's end can take the network
// indicator down while this path's reply is still on its way.
class EndedReplies {
public:
    explicit EndedReplies(const std::string& path) : m_path(QString::fromStdString(path))
    {
        QNetworkAccessManager* network = CKHttpCommunicate::sharedInstance().HTTPManager()->network();
        m_connection = QObject::connect(network, &QNetworkAccessManager::finished, [this](QNetworkReply* reply) {
            if (reply->url().path() == m_path) ++m_count;
        });
        // Lists read into models travel on a thread of their own.
        m_modelConnection = QObject::connect(&CKHttpCommunicate::sharedInstance(), &CKHttpCommunicate::modelTransferEnded,
                                             [this](const QUrl& url) {
                                                 if (url.path() == m_path) ++m_count;
                                             });
    }
    ~EndedReplies()
    {
        QObject::disconnect(m_connection);
        QObject::disconnect(m_modelConnection);
    }
    EndedReplies(const EndedReplies&) = delete;
    EndedReplies& operator=(const EndedReplies&) = delete;
    size_t count() const { return m_count; }

private:
    QString m_path;
    size_t m_count = 0;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_modelConnection;
};

void MatrixFixture::runPair(const Row& row, Fault fault, const dbl::ServiceDouble::Handler& original)
{
    SCOPED_TRACE(std::string(row.method) + " " + row.path + " from " + row.sender + " / " + faultName(fault));
    const std::string path = "/v5" + std::string(row.path);
    const std::string good = row.goodReply ? row.goodReply : R"({"Status":true,"Message":"ok","info":"ok"})";
    // The last pair's calls end first, in its window: a list that timed out on its
    // transfer thread as the pair ended tells the member so a moment later, and that
    // notice would lie over this pair's screen.
    EXPECT_TRUE(waitFor([] { return CKHttpCommunicate::sharedInstance().callsUnderWay() == 0; }, 15000))
        << CKHttpCommunicate::sharedInstance().callsUnderWay() << " calls of the last pair never ended";
    settle(5);
    freshWindow();
    clearToasts();
    if (row.prepare) row.prepare(*this);
    CKHttpCommunicate::sharedInstance().setMaximumBodyBytes(kMatrixBodyCap);
    primary.onHandler(row.method, path, [original, fault, good](const dbl::Request& r) {
        return faultReply(fault, original ? original(r) : dbl::Reply::json(good));
    });
    const bool opensSends = !row.send;
    if (fault == Fault::Refused && opensSends) refuseConnections();
    // What the member is shown from the request on, also what is gone again before the end.
    std::optional<ShownTextLog> shown;
    std::optional<EndedReplies> ended;
    if (opensSends) {
        shown.emplace();
        ended.emplace(path);
    }
    size_t sentBefore = primary.requestsTo(path).size();
    QPointer<ViewController> screen = row.open(*this);
    if (::testing::Test::HasFatalFailure()) return;
    // Where the member is: the screen, or the screen on view inside a tab bar or stack.
    const bool opened = screen;
    QPointer<ViewController> onView = screen;
    if (qobject_cast<TabBarControllerBase*>(screen) || qobject_cast<NavigationController*>(screen)) onView = topScreen();
    if (!opensSends) {
        ASSERT_TRUE(screen) << "the screen closed before the member could send";
        clock.advance(1000); // slides and fades of the opening are over before the member taps
        waitIdle();
        clearToasts();
        primary.clearRequests();
        if (fault == Fault::Refused) refuseConnections();
    }
    const Stored before = stored();
    const QList<QPointer<QAbstractButton>> enabled = opensSends ? QList<QPointer<QAbstractButton>>() : enabledButtons();
    if (!opensSends) {
        ASSERT_TRUE(screen) << "the screen closed before the member could send";
        sentBefore = primary.requestsTo(path).size();
        shown.emplace();
        ended.emplace(path);
        row.send(*this, screen);
    }
    if (::testing::Test::HasFatalFailure()) return;

    if (fault != Fault::Refused)
        ASSERT_TRUE(waitFor([&] { return primary.requestsTo(path).size() > sentBefore; }, 8000))
            << "the screen sent no request to " << path << "; on view: " << shownTexts().join(u'|').toStdString();
    if (fault != Fault::Refused) {
        const std::vector<dbl::Request> sent = primary.requestsTo(path);
        ASSERT_EQ(sent.back().method, row.method) << "the row names another method than the app sends";
    }
    if (fault == Fault::NoAnswer) {
        processEvents(3);
        clock.advance(CKHttpCommunicate::sharedInstance().HTTPManager()->requestSerializer().timeoutIntervalMs + 1);
    }
    ASSERT_TRUE(waitIdle()) << "a request is still under way";
    // A double that answers at once: every request it had has ended at the client too.
    if (fault != Fault::Refused && fault != Fault::NoAnswer) {
        const size_t answered = primary.requestsTo(path).size() - sentBefore;
        ASSERT_TRUE(waitFor([&] { return ended->count() >= answered; }, 8000))
            << ended->count() << " of " << answered << " replies to " << path << " reached the client";
        settle(10);
    }
    primary.releaseHung();

    // What the member is told: on view now, or shown since the request and gone again
    // (a screen may take the client's message away when it handles the failure).
    const QStringList texts = shownTexts();
    const QStringList told = shown->texts() + texts;
    if (row.endsSessionAnyway) {
        for (const char* message : {"网络异常", "请求超时", "抱歉！无权限查看"})
            EXPECT_FALSE(told.contains(QString::fromUtf8(message))) << told.join(u'|').toStdString();
        EXPECT_FALSE(UserDefaults::standard().hasKey(QStringLiteral("MemberID"))) << "the member is still signed in";
        EXPECT_FALSE(CredentialStore::shared().hasSecret(QStringLiteral("rwaToken"))) << "the token stays";
        return; // the screen has gone with the session
    }
    if (const QuietFailure* quiet = quietFailureOf(row); quiet && failsInTransport(fault)) {
        // The call's failure leaves the screen on view, and the member hears only the client.
        if (opened) EXPECT_TRUE(onView && topScreen() == onView.data()) << "the failure led away from " << row.sender;
        QStringList allowed{QStringLiteral("请求超时"), QStringLiteral("网络异常")};
        for (const char* also : quiet->alsoShown) allowed << QString::fromUtf8(also);
        for (const QString& t : told) EXPECT_TRUE(allowed.contains(t)) << "the failure shows \"" << t.toStdString() << "\"";
    }
    switch (fault) {
    case Fault::NoAnswer:
        EXPECT_TRUE(told.contains(QStringLiteral("请求超时"))) << told.join(u'|').toStdString();
        break;
    case Fault::Http500:
    case Fault::Oversize:
        EXPECT_TRUE(told.contains(QStringLiteral("网络异常"))) << told.join(u'|').toStdString();
        break;
    case Fault::Refused:
        // The client switches to the backup host without a word.
        EXPECT_FALSE(texts.contains(QStringLiteral("网络异常"))) << texts.join(u'|').toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("请求超时"))) << texts.join(u'|').toStdString();
        break;
    case Fault::HtmlPage:
    case Fault::BareText:
    case Fault::ObjectsAsArrays:
    case Fault::Truncated:
    case Fault::EmptyBody:
        // No JSON object: the screen's own text for a reply it cannot read, when it has one.
        if (row.unreadable) EXPECT_TRUE(texts.contains(QString::fromUtf8(row.unreadable))) << texts.join(u'|').toStdString();
        break;
    default:
        break;
    }
    for (const QString& t : texts) {
        EXPECT_FALSE(t.trimmed().isEmpty()) << "an empty message is shown";
        EXPECT_FALSE(t.contains(QStringLiteral("<html"), Qt::CaseInsensitive) || t.contains(QStringLiteral("<!DOCTYPE")))
            << "the web page of the reply is shown as it is: " << t.left(80).toStdString();
    }

    // Nothing stored changed.
    const Stored after = stored();
    // A reply whose numbers come as texts is still a readable reply: what it does may be
    // stored (a sign-in), but nothing stored before is lost.
    const bool readable = fault == Fault::NumbersAsStrings;
    QVariantMap defaultsBefore = before.defaults, defaultsAfter = after.defaults;
    QStringList ignored = bookkeepingKeys();
    for (const char* key : row.storesAnyway) ignored << QString::fromLatin1(key);
    for (const QString& key : ignored) {
        defaultsBefore.remove(key);
        defaultsAfter.remove(key);
    }
    const QStringList defaultsChanged = changedKeys(defaultsBefore, defaultsAfter, readable);
    EXPECT_TRUE(defaultsChanged.isEmpty()) << "defaults: " << defaultsChanged.join(u',').toStdString();
    QVariantMap secretsBefore, secretsAfter;
    for (auto it = before.secrets.begin(); it != before.secrets.end(); ++it)
        if (!it.value().isNull()) secretsBefore.insert(it.key(), it.value());
    for (auto it = after.secrets.begin(); it != after.secrets.end(); ++it)
        if (!it.value().isNull()) secretsAfter.insert(it.key(), it.value());
    const QStringList secretsChanged = changedKeys(secretsBefore, secretsAfter, readable);
    EXPECT_TRUE(secretsChanged.isEmpty()) << "credential entries: " << secretsChanged.join(u',').toStdString();
    // Files may come (pictures the screens load into the cache); none goes or changes. The
    // defaults file is compared by its values above.
    for (auto it = before.files.begin(); it != before.files.end(); ++it) {
        if (it.key() == UserDefaults::standard().filePath()) continue;
        EXPECT_TRUE(after.files.contains(it.key())) << "lost: " << it.key().toStdString();
        if (!readable) // a readable reply may update what it is about (the conversation cache)
            EXPECT_EQ(after.files.value(it.key()), it.value()) << "changed: " << it.key().toStdString();
    }

    // The screen stays usable once messages and count-downs are over.
    clock.advance(61000);
    settle(5);
    EXPECT_TRUE(window->findChildren<LoadingOverlay*>().isEmpty()) << "the loading cover stays";
    EXPECT_FALSE(hudShown()) << "a waiting HUD stays";
    ViewController* top = topScreen();
    QString why;
    EXPECT_TRUE(hasWayBack(top, &why)) << "no way back from " << (top ? top->metaObject()->className() : "nothing")
                                       << why.toStdString();
    for (const QPointer<QAbstractButton>& b : enabled)
        if (b && b->isVisible())
            EXPECT_TRUE(b->isEnabled()) << "the button \"" << b->text().toStdString() << "\" (" << b->objectName().toStdString()
                                        << ") stays disabled";
    if (row.usable) row.usable(*this, screen, fault);

    if (fault == Fault::Refused) {
        pointClientAt(qs(primary.root()), qs(backup.root()));
        CKHttpCommunicate::sharedInstance().setMaximumBodyBytes(kMatrixBodyCap);
    }
}

void MatrixFixture::refuseConnections()
{
    pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()),
                  QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()));
    CKHttpCommunicate::sharedInstance().setMaximumBodyBytes(kMatrixBodyCap);
}

} // namespace rwa::test::matrix

// ---- the tests ---------------------------------------------------------------------------

namespace rwa::test::matrix {
namespace {

TEST_P(MatrixFixture, EveryFaultLeavesTheScreenUsableAndTheStoreAsItWas)
{
    const Row& row = rows().at(GetParam());
    const dbl::ServiceDouble::Handler original = primary.handlerFor(row.method, "/v5" + std::string(row.path));
    for (Fault fault : allFaults()) {
        runPair(row, fault, original);
        if (HasFatalFailure()) return;
    }
}

std::string rowName(const ::testing::TestParamInfo<size_t>& info)
{
    const Row& row = rows().at(info.param);
    std::string name = std::string(row.path) + "_from_" + row.sender;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    while (!name.empty() && name.front() == '_') name.erase(name.begin());
    return name;
}

std::vector<size_t> rowIndexes()
{
    std::vector<size_t> out;
    for (size_t i = 0; i < rows().size(); ++i) out.push_back(i);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Paths, MatrixFixture, ::testing::ValuesIn(rowIndexes()), rowName);

// The string literals of a C++ source, comments left out.
std::vector<std::string> stringLiterals(const std::string& src)
{
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = src.size();
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"'
                   && (i == 0 || !std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
            const size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string end = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const size_t close = src.find(end, open + 1);
            if (close == std::string::npos) break;
            out.push_back(src.substr(open + 1, close - open - 1));
            i = close + end.size();
        } else if (c == '"') {
            std::string text;
            ++i;
            while (i < n && src[i] != '"') {
                if (src[i] == '\\' && i + 1 < n) text += src[i++];
                text += src[i++];
            }
            out.push_back(text);
            ++i;
        } else if (c == '\'') {
            ++i;
            while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// Every request path written in the sources under app/ and features/: a literal of
// the form "/Area/Name". A path put together at run time ("/Area/%1") cannot be
// checked, and is named as such.
struct SourcePaths {
    std::map<std::string, std::set<std::string>> paths; // path -> files that write it
    std::set<std::string> builtAtRunTime;               // "file: literal"
};

SourcePaths pathsInSources()
{
    static const QRegularExpression whole(QStringLiteral("^/[A-Za-z]+/[A-Za-z]+$"));
    static const QRegularExpression pieces(QStringLiteral("^/[A-Za-z]+/.*%[0-9]"));
    SourcePaths out;
    const QString root = QStringLiteral(RWA_SOURCE_ROOT);
    for (const char* area : {"app", "features"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(area), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const std::string relative = QDir(root).relativeFilePath(file).toStdString();
            for (const std::string& literal : stringLiterals(f.readAll().toStdString())) {
                const QString text = QString::fromStdString(literal);
                if (whole.match(text).hasMatch()) out.paths[literal].insert(relative);
                else if (pieces.match(text).hasMatch()) out.builtAtRunTime.insert(relative + ": \"" + literal + "\"");
            }
        }
    }
    return out;
}

TEST(FaultMatrixCoverage, EveryRequestPathInTheSourcesHasARowAndEveryRowAPath)
{
    const SourcePaths found = pathsInSources();
    ASSERT_FALSE(found.paths.empty()) << "no request path found under " << RWA_SOURCE_ROOT;
    std::set<std::string> inTable;
    for (const Row& row : rows()) inTable.insert(row.path);

    std::string missing;
    for (const auto& [path, files] : found.paths) {
        if (inTable.count(path)) continue;
        missing += "\n  " + path + " (written in";
        for (const std::string& f : files) missing += " " + f;
        missing += ")";
    }
    EXPECT_TRUE(missing.empty()) << "request paths without a row in the fault matrix (add one row each):" << missing;

    std::string gone;
    for (const std::string& path : inTable)
        if (!found.paths.count(path)) gone += "\n  " + path;
    EXPECT_TRUE(gone.empty()) << "rows whose path no source writes any more:" << gone;

    std::string pieced;
    for (const std::string& where : found.builtAtRunTime) pieced += "\n  " + where;
    EXPECT_TRUE(pieced.empty()) << "request paths put together at run time; write each whole as one literal:" << pieced;
}

TEST(FaultMatrixCoverage, EveryQuietFailureNamesARow)
{
    for (const QuietFailure& q : quietFailures()) {
        bool found = false;
        for (const Row& row : rows()) found = found || quietFailureOf(row) == &q;
        EXPECT_TRUE(found) << q.path << " from " << q.sender << " has no row";
    }
}

// The arguments of each call of the API client's entry points in a source, comments
// and literals kept whole: {entry point, arguments}.
std::vector<std::pair<std::string, std::vector<std::string>>> clientCalls(const std::string& src)
{
    static const QRegularExpression entry(QStringLiteral(
        "CKHttpCommunicate::(createRequest|createModelRequest|createBuildingRequest|createRequestForCurrentSession|"
        "createPrimaryBaseUpload)\\s*(<[^>;]*>)?\\s*\\("));
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    const QString text = QString::fromStdString(src);
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        std::vector<std::string> args;
        std::string current;
        int depth = 0;
        const std::string rest = text.mid(m.capturedEnd()).toStdString();
        for (size_t i = 0; i < rest.size(); ++i) {
            const char c = rest[i];
            if (c == '"' || c == '\'') { // a literal, escapes included
                const size_t start = i;
                for (++i; i < rest.size() && rest[i] != c; ++i)
                    if (rest[i] == '\\') ++i;
                current += rest.substr(start, i - start + 1);
                continue;
            }
            if (c == '/' && i + 1 < rest.size() && rest[i + 1] == '/') { // a comment to the line's end
                i = rest.find('\n', i);
                if (i == std::string::npos) break;
                continue;
            }
            if (depth == 0 && (c == ',' || c == ')')) {
                args.push_back(QString::fromStdString(current).trimmed().toStdString());
                current.clear();
                if (c == ')') break;
                continue;
            }
            if (c == '(' || c == '[' || c == '{') ++depth;
            if (c == ')' || c == ']' || c == '}') --depth;
            current += c;
        }
        out.emplace_back(m.captured(1).toStdString(), args);
    }
    return out;
}

// The failure argument of a call: the fifth of a plain request and of the current
// session's, the seventh of an upload, the sixth of a model request, the fifth of the
// primary base's upload.
std::string failureArgument(const std::string& entryPoint, const std::vector<std::string>& args)
{
    size_t index = 4;
    if (entryPoint == "createRequest" && args.size() == 7) index = 6;
    if (entryPoint == "createModelRequest" || entryPoint == "createBuildingRequest") index = 5;
    return index < args.size() ? args[index] : std::string();
}

bool handlesNothing(const std::string& failure)
{
    static const QRegularExpression emptyLambda(QStringLiteral("^\\[[^\\]]*\\]\\s*\\([^)]*\\)\\s*\\{\\s*\\}$"));
    const QString f = QString::fromStdString(failure).trimmed();
    return f.isEmpty() || f == QLatin1String("{}") || f == QLatin1String("nullptr") || emptyLambda.match(f).hasMatch();
}

// Every request call in app/ and features/ says what its failure does where it is made.
TEST(FaultMatrixCoverage, EveryRequestCallHandlesItsFailure)
{
    const QString root = QStringLiteral(RWA_SOURCE_ROOT);
    int calls = 0;
    std::string unhandled;
    for (const char* area : {"app", "features"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(area), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const auto& [entryPoint, args] : clientCalls(f.readAll().toStdString())) {
                ++calls;
                if (handlesNothing(failureArgument(entryPoint, args)))
                    unhandled += "\n  " + QDir(root).relativeFilePath(file).toStdString() + ": " + entryPoint + "("
                                 + (args.empty() ? std::string() : args.front()) + ", ...)";
            }
        }
    }
    EXPECT_GT(calls, 50) << "the scan found too few request calls";
    EXPECT_TRUE(unhandled.empty()) << "request calls without a failure handler:" << unhandled;
}

TEST(FaultMatrixCoverage, TheCallScanReadsTheFailureArgument)
{
    const auto found = clientCalls(
        "CKHttpCommunicate::createRequest(\"/A/B\", {{\"k\", f(1, 2)}}, 1, [](const QVariant&) { g(\",)\"); },\n"
        "    {}, view()); // a comment, with (\n"
        "CKHttpCommunicate::createModelRequest<Page>(p, {}, 1, build, done, CKHttpCommunicate::clientMessageOnly());");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].second.size(), 6u);
    EXPECT_TRUE(handlesNothing(failureArgument(found[0].first, found[0].second)));
    EXPECT_EQ(failureArgument(found[1].first, found[1].second), "CKHttpCommunicate::clientMessageOnly()");
    EXPECT_FALSE(handlesNothing(failureArgument(found[1].first, found[1].second)));
    EXPECT_TRUE(handlesNothing("[](const NetworkError&) {}"));
}

TEST(FaultMatrixCoverage, TheSourceScanFindsPathsAndSkipsComments)
{
    const std::vector<std::string> found = stringLiterals(
        "// \"/Member/Commented\"\n/* \"/Dating/Blocked\" */ f(\"/Member/Login\", 'x', \"a\\\"b\", R\"(/Dating/Raw)\");");
    EXPECT_EQ(found, (std::vector<std::string>{"/Member/Login", "a\\\"b", "/Dating/Raw"}));
}

} // namespace
} // namespace rwa::test::matrix

// ---- the table ---------------------------------------------------------------------------
//
// How to add a row. A new request path makes FaultMatrixCoverage fail, naming the path and
// the file that writes it; one row in the block of its area below makes it pass (a new
// area gets its own `...Rows()` function, listed in rows() at the end of the file). A row
// is {method, path, sender, open, send, prepare, usable, unreadable, goodReply, storesAnyway}:
//   method, path  as the app sends it ("GET" or "POST"; the path under the base URL, as
//                 written in the source, e.g. "/Member/GetMyInfo");
//   sender        the screen or flow that sends it (names the test);
//   open          shows the screen and returns it (helpers: presented<T>(), pushed<T>(),
//                 accountEdit(), arrangement(), expiredList(), photoViewer() ...); when the
//                 screen sends the request as it opens, that is all;
//   send          what the member does on the shown screen to send it (m.click(button), a
//                 row chosen); empty when `open` sends it;
//   prepare       who is signed in and what the screen needs first (sampleMember, dater,
//                 guest, signedOut, or scripted replies of other paths);
//   usable        extra checks of the screen after each fault (e.g. staysAfterNotice);
//   unreadable    the screen's own text for a reply it cannot read, when it shows one;
//   goodReply     a working reply, when the sample data of the service double has none
//                 for the path (the faults are made from it);
//   storesAnyway  defaults keys the flow stores on purpose whatever the answer.
// For example, a list that loads as it opens:
//   {"GET", "/Member/GetSomething", "SomethingViewController", pushed<SomethingViewController>(), {}, sampleMember},
// and a button that sends:
//   {"POST", "/Member/SaveSomething", "SomethingViewController", pushed<SomethingViewController>(),
//    [](MatrixFixture& m, ViewController* vc) { m.click(as<SomethingViewController>(vc)->saveButton()); }, sampleMember},
// The sample data of the service double answers every other request, so the screen loads
// as it would; the row's path alone gets the faults.

namespace rwa::test::matrix {
namespace {

using Members = dbl::SampleAccountMembers;

template <class T>
T* as(ViewController* vc)
{
    return qobject_cast<T*>(vc);
}

void signedOut(MatrixFixture&)
{
    UserDefaults::standard().removeObjectForKey(QStringLiteral("MemberID"));
    UserDefaults::standard().removeObjectForKey(QStringLiteral("rwaToken"));
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
}
void sampleMember(MatrixFixture& m)
{
    m.signInSample();
}
void unboundMember(MatrixFixture& m)
{
    m.signIn(Members::kUnboundId);
}
void unverifiedMember(MatrixFixture& m)
{
    m.signIn(Members::kUnverifiedId);
}

QImage picture(QColor colour)
{
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A screen presented over the root, as the landing screen presents the account screens.
template <class T>
std::function<ViewController*(MatrixFixture&)> presented(std::function<void(T*)> fill = {})
{
    return [fill](MatrixFixture& m) -> ViewController* {
        auto* screen = new T();
        QPointer<T> screenAlive(screen); // a screen may close itself on a failed load
        m.presentScreen(screen);
        if (fill && screenAlive) fill(screen);
        return screenAlive.data();
    };
}

// A screen pushed on the navigation stack.
template <class T>
std::function<ViewController*(MatrixFixture&)> pushed(std::function<void(T*)> fill = {})
{
    return [fill](MatrixFixture& m) -> ViewController* {
        auto* screen = new T();
        QPointer<T> screenAlive(screen); // a screen may close itself on a failed load
        if (fill) fill(screen);
        m.pushScreen(screen);
        return screenAlive.data();
    };
}

// A screen presented over the root in a navigation stack of its own, as the social
// sign-in and the follow-up after a date present theirs: `made` runs before it is
// presented, `fill` once it is on screen (and still there).
template <class T>
std::function<ViewController*(MatrixFixture&)>
presentedInStack(std::function<void(T*)> made, std::function<void(MatrixFixture&, T*)> fill = {}, int settleRounds = 30)
{
    return [made, fill, settleRounds](MatrixFixture& m) -> ViewController* {
        auto* screen = new T();
        QPointer<T> screenAlive(screen); // a screen may close itself on a failed load
        if (made) made(screen);
        m.base->presentViewController(ATNavigationController::createAppNavigationController(screen), false);
        m.settle(settleRounds);
        if (fill && screenAlive) fill(m, screen);
        return screenAlive.data();
    };
}

// The phone binding of a first WeChat sign-in, the sample phone typed (and a code).
std::function<ViewController*(MatrixFixture&)> bindingSamplePhone(bool withCode)
{
    return presentedInStack<BindViewController>(
        [](BindViewController*) {
            AppState::shared()->dataLoatDict = {
                {"SocialType", "wx"}, {"OpenID", "oNew0001"}, {"Token", "wx-tok-1"}, {"UserName", "微信小王"}, {"Sex", "true"}};
        },
        [withCode](MatrixFixture&, BindViewController* bind) {
            bind->phoneField()->setText(qs(dbl::sampleAccount().phone));
            if (withCode) bind->codeField()->setText(QStringLiteral("123456"));
        });
}

// The follow-up after the sample date, as its push opens it.
std::function<ViewController*(MatrixFixture&)> followUp(std::function<void(MatrixFixture&, MemberViewController*)> fill = {})
{
    return presentedInStack<MemberViewController>(
        [](MemberViewController* screen) { screen->setDatingNo(QString::number(dbl::sampleFollowUpDatingNo())); },
        std::move(fill), 5);
}

// An account edit of the given row, pushed as the account menu pushes it.
std::function<ViewController*(MatrixFixture&)> accountEdit(qint64 index, std::function<void(SettingsViewController*)> fill = {})
{
    return [index, fill](MatrixFixture& m) -> ViewController* {
        auto* edit = new SettingsViewController();
        QPointer<SettingsViewController> editAlive(edit); // a screen may close itself on a failed load
        edit->index = index;
        m.pushScreen(edit);
        if (!fill) return editAlive.data();
        m.waitIdle(); // the stored ids are in before the member types
        if (editAlive) fill(edit);
        return editAlive.data();
    };
}

void tapModify(MatrixFixture& m, ViewController* vc)
{
    m.click(as<SettingsViewController>(vc)->ModifyBBI());
}

RWAlretView* verificationPopup(MatrixFixture& m, qint64 type)
{
    RWAlretView* p = showVerificationPopup(m.base, QString::fromLatin1(Members::kServicePhone), type);
    m.settle();
    return p;
}

RWAlretView* shownPopup(MatrixFixture& m)
{
    RWAlretView* last = nullptr;
    for (RWAlretView* p : m.window->findChildren<RWAlretView*>())
        if (p->parentWidget() && p->isVisible()) last = p;
    return last;
}

// The pop-up, when it is still up, can be closed.
void popupClosable(MatrixFixture& m, ViewController*, Fault)
{
    if (RWAlretView* p = shownPopup(m)) {
        bool closable = false;
        for (const char* name : {"delete1", "delete2", "delete3", "delete4"})
            if (auto* b = p->findChild<QWidget*>(QLatin1String(name)); b && MatrixFixture::pressable(b)) closable = true;
        EXPECT_TRUE(closable) << "the verification pop-up cannot be closed";
    }
}

// A screen that reports the service's answer in a notice and leaves once it is read: after
// a failure or a reply it cannot read, the notice (if any) does not lead away; the member
// stays on the screen for another try. `answers` are the faults whose reply the screen
// reads as an answer (a JSON object, or a plain text where the screen shows texts).
std::function<void(MatrixFixture&, ViewController*, Fault)> staysAfterNotice(const char* notice, std::set<Fault> answers)
{
    return [notice, answers](MatrixFixture& m, ViewController* vc, Fault f) {
        if (answers.count(f)) return;
        QPointer<ViewController> screen(vc);
        ASSERT_NE(screen, nullptr) << "the screen closed";
        QList<QPointer<Alert>> shown;
        for (Alert* a : m.window->findChildren<Alert*>(QLatin1String(notice))) shown << a;
        for (const QPointer<Alert>& a : shown) // answering one notice may close the others
            if (a && a->isVisible() && !a->buttons().isEmpty()) m.click(a->buttons().first());
        m.settle();
        m.clock.advance(1000);
        m.settle();
        ASSERT_NE(screen, nullptr) << "the screen closed after its notice";
        EXPECT_EQ(screen->navigationController() ? screen->navigationController()->topViewController() : nullptr, screen.data())
            << "the notice led away as if the request had worked";
    };
}

// The first sample activity (open, free), as its row in the activities list opens it.
void openActivity(ActivityDetailController* detail)
{
    detail->actiNumberID = 301;
    detail->actiTypeNumber = 1;
    detail->activityObj.ID = 301;
    detail->activityObj.ActivityType = QStringLiteral("1");
    detail->activityObj.Title = QStringLiteral("周末户外徒步");
}

// The sample member, phone and identity verified, so that a join passes the checks.
void verifiedMember(MatrixFixture& m)
{
    m.signInSample();
    AppState::shared()->PhoneVerifyStatus = QStringLiteral("1");
    AppState::shared()->mobile = QStringLiteral("138******88");
    AppState::shared()->dic = {{QStringLiteral("validateSatus"), 1}};
}

// The avatar step of the registration with a picked and edited photo.
ViewController* avatarStepWithPhoto(MatrixFixture& m)
{
    auto* step = new ContentViewController();
    QPointer<ContentViewController> stepAlive(step); // a screen may close itself on a failed load
    m.presentScreen(step);
    step->didFinishPickingImage(picture(Qt::darkCyan));
    m.settle();
    PhotoEditorViewController* editor = nullptr;
    for (PhotoEditorViewController* e : m.window->findChildren<PhotoEditorViewController*>()) editor = e;
    if (!editor)
        for (PhotoEditorViewController* e : step->findChildren<PhotoEditorViewController*>()) editor = e;
    EXPECT_NE(editor, nullptr);
    if (editor) editor->finish();
    m.settle();
    EXPECT_TRUE(step->isImage());
    return stepAlive.data();
}

std::vector<Row> accountRows()
{
    return {
        {"POST", "/Member/Login", "LoginViewController", presented<LoginViewController>([](LoginViewController* login) {
             login->nametext()->setText(qs(dbl::sampleAccount().phone));
             login->pwdtext()->setText(qs(dbl::sampleAccount().password));
         }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<LoginViewController>(vc)->logbutton()); }, signedOut},
        {"POST", "/Personal/SendValidateCodeToPhone", "ForgetPasswordViewController",
         presented<ForgetPasswordViewController>([](ForgetPasswordViewController* reset) {
             reset->nametext()->setText(QString::fromLatin1(Members::kUnverifiedPhone));
         }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<ForgetPasswordViewController>(vc)->yanzhenBtn()); }, signedOut},
        {"POST", "/Personal/getBackPwd", "ForgetPasswordViewController",
         presented<ForgetPasswordViewController>([](ForgetPasswordViewController* reset) {
             reset->nametext()->setText(QString::fromLatin1(Members::kUnverifiedPhone));
             reset->yanzhentext()->setText(QStringLiteral("123456"));
             reset->pwdtext()->setText(QStringLiteral("brandnew9"));
         }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<ForgetPasswordViewController>(vc)->yanzhenBtn2()); }, signedOut},
        {"POST", "/Personal/SendValidateCodeToPhone", "RegisterViewController",
         presented<RegisterViewController>(
             [](RegisterViewController* step1) { step1->text1()->setText(QStringLiteral("13800005555")); }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<RegisterViewController>(vc)->button1()); }, signedOut},
        {"POST", "/Personal/CheckValidateCode", "RegisterViewController",
         presented<RegisterViewController>([](RegisterViewController* step1) {
             step1->text1()->setText(QStringLiteral("13800005555"));
             step1->text2()->setText(QStringLiteral("123456"));
             step1->text3()->setText(QStringLiteral("abcdefg"));
             if (!step1->gouxuanBtn()->isChecked()) step1->gouxuanBtn()->setChecked(true);
         }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<RegisterViewController>(vc)->nextbutton()); }, signedOut},
        {"POST", "/Personal/RegisterMember", "PhotoViewController",
         presented<PhotoViewController>([](PhotoViewController* step2) {
             step2->userText()->setText(QStringLiteral("小明"));
             step2->choose(step2->manbutton());
             for (int c = 0; c < 3; ++c) step2->datePickerView()->selectRow(2, c, false);
         }),
         [](MatrixFixture& m, ViewController* vc) {
             // The note on the sex choice is read and closed first.
             QList<QPointer<Alert>> notes;
             for (Alert* a : m.window->findChildren<Alert*>(QStringLiteral("sexNotice"))) notes << a;
             for (const QPointer<Alert>& a : notes)
                 if (a && a->isVisible() && !a->buttons().isEmpty()) m.click(a->buttons().last());
             m.settle();
             m.click(as<PhotoViewController>(vc)->nextBtn());
         },
         [](MatrixFixture& m) {
             signedOut(m);
             RegistrationDraft::keep(QStringLiteral("15811112222"), QStringLiteral("abcdef"));
         }},
        {"GET", "/Personal/GetRegisterSetDtl", "RadioViewController", presented<RadioViewController>(), {}, sampleMember},
        {"POST", "/Personal/UpdateMemberBaseInfo", "RadioViewController",
         [](MatrixFixture& m) -> ViewController* {
             auto* pages = new RadioViewController();
             QPointer<RadioViewController> pagesAlive(pages); // a screen may close itself on a failed load
             m.presentScreen(pages);
             waitFor([&] { return !pages->dataSource().isEmpty(); });
             return pagesAlive.data();
         },
         // The member taps the page's second option.
         [](MatrixFixture& m, ViewController* vc) {
             auto* pages = as<RadioViewController>(vc);
             m.click(pages->tableview()->cellForRow(IndexPath{0, 1}));
         },
         sampleMember},
        {"POST", "/Member/CheckLogin", "RadioViewController", presented<RadioViewController>(),
         // The last option page signs in once its choice is saved.
         [](MatrixFixture&, ViewController* vc) { as<RadioViewController>(vc)->logbuttonclick(); }, sampleMember},
        {"POST", "/Personal/UpdateRemarks", "PresentViewController",
         presented<PresentViewController>(
             [](PresentViewController* intro) { intro->textview()->setPlainText(QStringLiteral("hi")); }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<PresentViewController>(vc)->nextBtn()); }, sampleMember},
        {"POST", "/Personal/UploadMemberPhoto", "ContentViewController", avatarStepWithPhoto,
         [](MatrixFixture& m, ViewController* vc) { m.click(as<ContentViewController>(vc)->nextBtn()); }, sampleMember},
        {"POST", "/Member/CheckLogin", "ContentViewController", presented<ContentViewController>(),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<ContentViewController>(vc)->passBtn()); }, sampleMember},
        // The sign-in that follows a photo that went up: the next button is usable again.
        {"POST", "/Member/CheckLogin", "ContentViewController after the upload", avatarStepWithPhoto,
         [](MatrixFixture& m, ViewController* vc) { m.click(as<ContentViewController>(vc)->nextBtn()); }, sampleMember},
        {"POST", "/Member/CreateSocialAccount", "MeansViewController",
         presentedInStack<MeansViewController>(
             [](MeansViewController*) {
                 AppState::shared()->dataLoatDict = {{"OpenID", "oBroken"}, {"SocialType", "qq"}};
             },
             [](MatrixFixture& m, MeansViewController* form) {
                 form->username()->setText(QStringLiteral("小李"));
                 form->Sex(form->man());
                 for (const auto& [row, result] :
                      {std::pair{1, " 1990 01 02"}, std::pair{3, "5000-10000"}, std::pair{4, " 25 30"}}) {
                     form->choose(row);
                     form->toobarDonBtnHaveClick(form->pickview(), QString::fromUtf8(result));
                     form->pickview()->remove();
                 }
                 m.settle();
             }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<MeansViewController>(vc)->nextBtn()); }, signedOut},
        {"POST", "/Member/SendValidateCodeToPhone", "BindViewController", bindingSamplePhone(false),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<BindViewController>(vc)->vfcBtn()); }, signedOut},
        {"POST", "/Member/CheckValidateCodeAutoLogin", "BindViewController", bindingSamplePhone(true),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<BindViewController>(vc)->phoneBtn()); }, signedOut},
        {"POST",
         "/Member/SocialLogin",
         "GuideViewController",
         [](MatrixFixture& m) -> ViewController* {
             auto* guide = new GuideViewController();
             QPointer<GuideViewController> guideAlive(guide); // a screen may close itself on a failed load
             m.window->setRootViewController(guide);
             m.settle();
             return guideAlive.data();
         },
         [](MatrixFixture& m, ViewController* vc) {
             SocialKit::Account acc;
             acc.openId = QStringLiteral("oMatrix1");
             acc.accessToken = QStringLiteral("tok");
             acc.userName = QStringLiteral("微信小王");
             kits().social.setNextSignInResult(SocialKit::kResponseSuccess, acc);
             m.click(as<GuideViewController>(vc)->wxbtn());
         },
         // The platform of the last social sign-in is kept whatever the service answers.
         signedOut,
         {},
         nullptr,
         nullptr,
         {"SocialType"}},
        {"POST", "/Personal/SaveNewPassword", "SettingsViewController",
         accountEdit(0,
                     [](SettingsViewController* edit) {
                         edit->fieldTagged(1)->setText(qs(dbl::sampleAccount().password));
                         edit->fieldTagged(2)->setText(QStringLiteral("newpass1"));
                         edit->fieldTagged(3)->setText(QStringLiteral("newpass1"));
                     }),
         tapModify, sampleMember},
        {"POST", "/Personal/SaveUsername", "SettingsViewController",
         accountEdit(1, [](SettingsViewController* edit) { edit->fieldTagged(100)->setText(QStringLiteral("新名字")); }),
         tapModify, sampleMember},
        {"POST", "/Personal/GetContactInfo", "SettingsViewController", accountEdit(4), {}, sampleMember},
        {"POST", "/Personal/UpdateContactInfo", "SettingsViewController",
         accountEdit(4, [](SettingsViewController* edit) { edit->fieldTagged(1)->setText(QStringLiteral("12345678")); }),
         tapModify, sampleMember},
        {"POST", "/Personal/SendValidateCodeToPhone", "NumberCell",
         accountEdit(2, [](SettingsViewController* edit) { edit->numberCell()->field1->setText(QStringLiteral("13900001111")); }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<SettingsViewController>(vc)->numberCell()->button1); },
         sampleMember},
        {"POST",
         "/Personal/SubmitValidateCode",
         "NumberCell",
         accountEdit(2,
                     [](SettingsViewController* edit) {
                         edit->numberCell()->field1->setText(QStringLiteral("13900001111"));
                         edit->numberCell()->field2->setText(QStringLiteral("123456"));
                     }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<SettingsViewController>(vc)->numberCell()->button2); },
         sampleMember,
         {},
         nullptr,
         R"({"success":true,"info":"修改成功"})"},
        {"POST",
         "/Personal/SendValidEmail",
         "NumberCell",
         accountEdit(3,
                     [](SettingsViewController* edit) { edit->numberCell()->field1->setText(QStringLiteral("me@example.com")); }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<SettingsViewController>(vc)->numberCell()->button1); },
         sampleMember,
         {},
         nullptr,
         R"({"success":true,"info":"已发送"})"},
        {"POST",
         "/Personal/UpdateEmail",
         "NumberCell",
         accountEdit(3,
                     [](SettingsViewController* edit) {
                         edit->numberCell()->field1->setText(QStringLiteral("me@example.com"));
                         edit->numberCell()->field2->setText(QStringLiteral("123456"));
                     }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<SettingsViewController>(vc)->numberCell()->button2); },
         sampleMember,
         {},
         nullptr,
         R"({"success":true,"info":"修改成功"})"},
        {"POST", "/Member/SendValidateCodeToPhone", "RWAlretView",
         [](MatrixFixture& m) -> ViewController* {
             AppState::shared()->PhoneVerifyStatus = QStringLiteral("0");
             RWAlretView* p = verificationPopup(m, RWAlretView::BindPhone);
             p->noCallPhone()->setText(QStringLiteral("13813813899"));
             return m.base;
         },
         [](MatrixFixture& m, ViewController*) { m.click(shownPopup(m)->Obtain()); }, unboundMember, popupClosable},
        {"POST", "/Member/MemberBindMobile", "RWAlretView",
         [](MatrixFixture& m) -> ViewController* {
             AppState::shared()->PhoneVerifyStatus = QStringLiteral("0");
             RWAlretView* p = verificationPopup(m, RWAlretView::BindPhone);
             p->noCallPhone()->setText(QStringLiteral("13813813899"));
             p->noCallyzm()->setText(QStringLiteral("123456"));
             return m.base;
         },
         [](MatrixFixture& m, ViewController*) { m.click(shownPopup(m)->confirm()); }, unboundMember, popupClosable},
        {"POST",
         "/Personal/GetValidedMemeber",
         "CertificationViewController",
         pushed<CertificationViewController>(),
         {},
         unverifiedMember},
        {"GET",
         "/Personal/GetValidedMemeber",
         "RWAlretView",
         [](MatrixFixture& m) -> ViewController* {
             verificationPopup(m, RWAlretView::Identity);
             return m.base;
         },
         {},
         unverifiedMember,
         popupClosable},
        {"POST", "/Personal/MemberVerify", "RWAlretView",
         [](MatrixFixture& m) -> ViewController* {
             RWAlretView* p = verificationPopup(m, RWAlretView::Identity);
             waitFor([&] { return p->statusLoaded(); });
             p->nouserName()->setText(QStringLiteral("张三"));
             p->nouserNum()->setText(QStringLiteral("11010119900307123X"));
             p->setImage();
             m.settle();
             m.picker.scriptPick(picture(Qt::darkCyan));
             EXPECT_TRUE(m.tapSheetButton(QStringLiteral("拍照")));
             waitFor([&] { return p->hasChosenPhoto(); }, 3000);
             m.settle();
             return m.base;
         },
         [](MatrixFixture& m, ViewController*) {
             m.click(shownPopup(m)->findChild<QPushButton*>(QStringLiteral("commitButton")));
         },
         unverifiedMember, popupClosable},
        {"POST", "/Personal/UploadIdCardPhoto", "IdentityViewController",
         [](MatrixFixture& m) -> ViewController* {
             auto* s = new IdentityViewController();
             QPointer<IdentityViewController> sAlive(s); // a screen may close itself on a failed load
             m.pushScreen(s);
             for (int tag : {IdentityViewController::kHandHeldTag, IdentityViewController::kUpperBodyTag}) {
                 m.picker.scriptPick(picture(tag == 1 ? Qt::red : Qt::blue));
                 s->setImage(tag);
                 m.settle();
                 EXPECT_TRUE(m.tapSheetButton(QStringLiteral("选取现有的")));
                 m.settle();
             }
             return sAlive.data();
         },
         [](MatrixFixture& m, ViewController* vc) { m.click(as<IdentityViewController>(vc)->commitButton()); }, unverifiedMember,
         staysAfterNotice("identityNotice", {Fault::NumbersAsStrings, Fault::BareText})},
        {"GET", "/Member/GetPlanTalkTimeSetting", "TimeOptViewController", pushed<TimeOptViewController>(), {}, unverifiedMember},
        {"POST", "/Member/PlanTalkTimeSetting", "TimeOptViewController", pushed<TimeOptViewController>(),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<TimeOptViewController>(vc)->commitButton()); }, unverifiedMember,
         staysAfterNotice("timeNotice", {Fault::NumbersAsStrings, Fault::Nulls})},
        {"GET",
         "/Member/GetMyInfo",
         "MineViewController",
         [](MatrixFixture& m) -> ViewController* {
             auto* mine = new MineViewController();
             QPointer<MineViewController> mineAlive(mine); // a screen may close itself on a failed load
             m.nav->setViewControllers({mine}, false);
             m.settle();
             return mineAlive.data();
         },
         {},
         sampleMember},
    };
}

} // namespace
} // namespace rwa::test::matrix

namespace rwa::test::matrix {
namespace {

// ---- dates -----------------------------------------------------------------------------

void dater(MatrixFixture& m)
{
    m.signInSample();
    AppState* app = AppState::shared();
    app->PhoneVerifyStatus = QStringLiteral("1");
    app->MatchmakerCount = 2;
    app->dic = {{QStringLiteral("validateSatus"), 1}};
    UserDefaults::standard().setObject(QStringLiteral("user"),
                                       QVariantMap{{"PhotoNo", 2}, {"AppVersionCode", 5}, {"validateSatus", 1}});
}

// The arrangement tab in a tab bar, on the given segment, its rows loaded.
DatingArrangeController* arrangement(MatrixFixture& m, int segment)
{
    auto* screen = new DatingArrangeController();
    QPointer<DatingArrangeController> screenAlive(screen); // a screen may close itself on a failed load
    auto* stack = new NavigationController(screen);
    auto* tabs = new TabBarControllerBase();
    tabs->setViewControllers({new ViewController(), stack});
    tabs->setSelectedIndex(1);
    m.window->setRootViewController(tabs);
    m.settle(5);
    if (segment > 0) {
        m.waitIdle();
        screen->segmentTitle()->setSelectedSegmentIndex(segment);
        screen->changeTitleNav(segment);
        m.settle(5);
    }
    return screenAlive.data();
}

std::function<void(MatrixFixture&)> daterWithRows(const char* path, const char* key, QJsonArray rows)
{
    return [path, key, rows](MatrixFixture& m) {
        dater(m);
        m.primary.on("GET", std::string("/v5") + path, dbl::Reply::json(pageReply(key, rows)));
    };
}

TableViewCell* arrangementRow(ViewController* vc, int row)
{
    return as<DatingArrangeController>(vc)->tableView()->cellForRow({1, row});
}

// An expired list as its row in the arrangement opens it.
std::function<ViewController*(MatrixFixture&)> expiredList(const char* path, const char* listType)
{
    return [path, listType](MatrixFixture& m) -> ViewController* {
        auto* expired = new DatingTableController();
        QPointer<DatingTableController> expiredAlive(expired); // a screen may close itself on a failed load
        expired->path = QString::fromLatin1(path);
        expired->showListType = QString::fromLatin1(listType);
        m.pushScreen(expired);
        return expiredAlive.data();
    };
}

void reactivateFirst(MatrixFixture& m, ViewController* vc)
{
    auto* cell = qobject_cast<DatingArrangeCell*>(as<DatingTableController>(vc)->tableView()->cellForRow({1, 0}));
    ASSERT_NE(cell, nullptr);
    m.click(cell->effBtn);
}

// The day's proposals on a navigation stack, the first member on show.
ViewController* proposals(MatrixFixture& m)
{
    auto* dating = new DatingController();
    QPointer<DatingController> datingAlive(dating); // a screen may close itself on a failed load
    m.nav->setViewControllers({dating}, false);
    m.settle(5);
    return datingAlive.data();
}

ViewController* proposalsLoaded(MatrixFixture& m)
{
    QPointer<DatingController> dating = as<DatingController>(proposals(m));
    m.waitIdle();
    EXPECT_TRUE(dating && dating->hasMemberOnShow());
    return dating;
}

// A member's profile as a row of the arrangement opens it.
ViewController* memberProfile(MatrixFixture& m)
{
    auto* profile = new LookFilesViewController();
    QPointer<LookFilesViewController> profileAlive(profile); // a screen may close itself on a failed load
    profile->ToMemberID = 20001;
    profile->setTitle(QStringLiteral("林"));
    m.pushScreen(profile);
    return profileAlive.data();
}

ViewController* memberProfileLoaded(MatrixFixture& m)
{
    QPointer<ViewController> profile = memberProfile(m);
    m.waitIdle();
    EXPECT_TRUE(profile && as<LookFilesViewController>(profile)->member()) << "the profile did not load";
    return profile;
}

// A dater whom the member on the profile has asked out: the profile offers the answer.
void daterAskedOut(MatrixFixture& m)
{
    dater(m);
    const dbl::ServiceDouble::Handler profile = m.primary.handlerFor("GET", "/v5/Member/ViewToMember");
    m.primary.onHandler("GET", "/v5/Member/ViewToMember", [profile](const dbl::Request& r) {
        dbl::Reply reply = profile ? profile(r) : dbl::Reply::json("{}");
        QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
        o[QStringLiteral("OperationFlag")] = QStringLiteral("2");
        o[QStringLiteral("DatingNo")] = QStringLiteral("11");
        reply.body = QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
        return reply;
    });
}

std::vector<Row> datingRows()
{
    return {
        {"GET",
         "/Dating/GetConsiderDatingList",
         "DatingArrangeController",
         [](MatrixFixture& m) -> ViewController* { return arrangement(m, 0); },
         {},
         dater,
         {},
         "网络异常"},
        {"GET",
         "/Dating/GetPendingDating",
         "DatingArrangeController",
         [](MatrixFixture& m) -> ViewController* { return arrangement(m, 0); },
         [](MatrixFixture& m, ViewController* vc) {
             as<DatingArrangeController>(vc)->segmentTitle()->setSelectedSegmentIndex(1);
             as<DatingArrangeController>(vc)->changeTitleNav(1);
         },
         dater,
         {},
         "网络异常"},
        {"GET",
         "/Dating/GetReachDating",
         "DatingArrangeController",
         [](MatrixFixture& m) -> ViewController* { return arrangement(m, 0); },
         [](MatrixFixture& m, ViewController* vc) {
             as<DatingArrangeController>(vc)->segmentTitle()->setSelectedSegmentIndex(2);
             as<DatingArrangeController>(vc)->changeTitleNav(2);
         },
         dater,
         {},
         "网络异常"},
        {"POST", "/Dating/AcceptDating", "DatingArrangeController",
         [](MatrixFixture& m) -> ViewController* { return arrangement(m, 1); },
         [](MatrixFixture& m, ViewController* vc) {
             auto* cell = qobject_cast<DatingCell*>(arrangementRow(vc, 0));
             ASSERT_NE(cell, nullptr);
             m.click(cell->acctptView);
         },
         daterWithRows("/Dating/GetPendingDating", "Pending", QJsonArray{datingRecord(11, 2, 2), datingRecord(12, 2, 2)})},
        // The badge counts asked for again after an accepted date.
        {"GET",
         "/Member/GetMemberDigitalAngleJson",
         "DatingArrangeController",
         [](MatrixFixture& m) -> ViewController* { return arrangement(m, 1); },
         [](MatrixFixture& m, ViewController* vc) {
             auto* cell = qobject_cast<DatingCell*>(arrangementRow(vc, 0));
             ASSERT_NE(cell, nullptr);
             m.click(cell->acctptView);
         },
         [](MatrixFixture& m) {
             daterWithRows("/Dating/GetPendingDating", "Pending", QJsonArray{datingRecord(11, 2, 2)})(m);
             m.primary.on("POST", "/v5/Dating/AcceptDating", dbl::Reply::json(R"({"Status":true,"Message":"ok"})"));
         },
         {},
         nullptr,
         nullptr,
         {},
         false},
        {"POST", "/Dating/HurryDating", "DatingArrangeController",
         [](MatrixFixture& m) -> ViewController* { return arrangement(m, 2); },
         [](MatrixFixture& m, ViewController* vc) {
             auto* cell = qobject_cast<DatingArrangeCell*>(arrangementRow(vc, 0));
             ASSERT_NE(cell, nullptr);
             m.click(cell->hurryBtn);
         },
         daterWithRows("/Dating/GetReachDating", "Reach", QJsonArray{datingRecord(51, 1, 4, {{"SendMemberPayStatus", true}})})},
        {"GET",
         "/Dating/GetExpiredDating",
         "DatingTableController",
         expiredList("/Dating/GetExpiredDating", "expired"),
         {},
         dater,
         {},
         "网络异常"},
        {"GET",
         "/Dating/ConsiderExpiredDating",
         "DatingTableController",
         expiredList("/Dating/ConsiderExpiredDating", ""),
         {},
         dater,
         {},
         "网络异常"},
        {"POST", "/Dating/RestartDating", "DatingTableController", expiredList("/Dating/GetExpiredDating", "expired"),
         reactivateFirst, daterWithRows("/Dating/GetExpiredDating", "Reach", recordsFrom(1, 3))},
        {"POST", "/Dating/RestartConsiderDating", "DatingTableController", expiredList("/Dating/ConsiderExpiredDating", ""),
         reactivateFirst, daterWithRows("/Dating/ConsiderExpiredDating", "ConsiderDating", recordsFrom(1, 3))},
        {"GET", "/Dating/MemberDatingJson", "DatingController", proposals, {}, dater},
        {"POST", "/Dating/NoInterest", "DatingController", proposalsLoaded,
         [](MatrixFixture& m, ViewController* vc) { m.click(as<DatingController>(vc)->card()->noImgView); }, dater},
        {"POST", "/Dating/ConsiderDating", "DatingController", proposalsLoaded,
         [](MatrixFixture& m, ViewController* vc) { m.click(as<DatingController>(vc)->considerView); }, dater},
        {"POST", "/Dating/SendDating", "DatingController", proposalsLoaded,
         // The invitation area, then "我来邀请" on the sheet of kinds.
         [](MatrixFixture& m, ViewController* vc) {
             m.click(as<DatingController>(vc)->card()->considerView);
             m.clock.advance(ActionSheet::kAnimationMs + 50);
             m.settle();
             auto* sheet = m.window->findChild<ActionSheet*>(QStringLiteral("inviteSheet"));
             ASSERT_TRUE(sheet && sheet->isVisibleSheet()) << "no sheet of invitation kinds";
             m.click(sheet->button(0));
         },
         dater},
        {"POST", "/Personal/MemberDianZan", "DatingController", proposalsLoaded,
         [](MatrixFixture& m, ViewController* vc) { m.click(as<DatingController>(vc)->card()->likeButton); }, dater},
        {"POST", "/Member/ComplaintMember", "DatingController", proposalsLoaded,
         [](MatrixFixture&, ViewController* vc) { as<DatingController>(vc)->loadReport(QStringLiteral("骚扰")); }, dater},
        {"GET", "/Member/ViewToMember", "LookFilesViewController", memberProfile, {}, dater},
        {"POST", "/Dating/SendDating", "LookFilesViewController", memberProfileLoaded,
         [](MatrixFixture&, ViewController* vc) { as<LookFilesViewController>(vc)->tapOnClick(QStringLiteral("2")); }, dater},
        {"POST", "/Dating/AcceptDating", "LookFilesViewController", memberProfileLoaded,
         [](MatrixFixture&, ViewController* vc) { as<LookFilesViewController>(vc)->tapOnclick1(); }, daterAskedOut},
        {"GET",
         "/Dating/GetConfirmDating",
         "DatingConfirmController",
         [](MatrixFixture& m) -> ViewController* {
             auto* list = new DatingConfirmController();
             QPointer<DatingConfirmController> listAlive(list); // a screen may close itself on a failed load
             m.nav->setViewControllers({list}, false);
             m.settle(5);
             return listAlive.data();
         },
         {},
         dater},
        {"GET",
         "/Dating/GetConfirmDatingDtl",
         "DeterDetailViewController",
         [](MatrixFixture& m) -> ViewController* {
             auto* detail = new DeterDetailViewController();
             QPointer<DeterDetailViewController> detailAlive(detail); // a screen may close itself on a failed load
             DeterModel model;
             model.setDatingNo(QString::number(dbl::sampleDateWithRestaurant()));
             model.setToDisplayName(QStringLiteral("小雨"));
             detail->setDeterModel(model);
             m.pushScreen(detail);
             return detailAlive.data();
         },
         {},
         dater,
         {},
         "网络异常"},
        {"GET",
         "/Dating/getDatingLoction",
         "MapViewController",
         pushed<MapViewController>([](MapViewController* map) { map->ServiceID = QStringLiteral("9"); }),
         {},
         dater},
        {"GET", "/Dating/GetMemberFollow", "MemberViewController", followUp(), {}, dater, {}, "网络异常"},
        {"POST", "/Dating/DatingHome", "MemberViewController", followUp([](MatrixFixture& m, MemberViewController* screen) {
             m.waitIdle();
             EXPECT_NE(screen->homeButton(), nullptr);
         }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<MemberViewController>(vc)->homeButton()); }, dater},
        {"GET", "/Dating/GetServiceMerchantAll", "RestaurantViewController", pushed<RestaurantViewController>(), {}, dater},
        {"GET",
         "/Dating/GetServiceMerchant",
         "RestDetailController",
         pushed<RestDetailController>([](RestDetailController* shop) {
             shop->ID = QStringLiteral("7");
             shop->setTitle(QStringLiteral("望江阁"));
         }),
         {},
         dater,
         {},
         "网络异常"},
    };
}

// ---- browsing: guests, photos ----------------------------------------------------------------

void guest(MatrixFixture& m)
{
    signedOut(m);
    AppState::shared()->miaoyimiao = true;
}

ViewController* guestBrowsing(MatrixFixture& m)
{
    auto* landing = new GuideViewController();
    QPointer<GuideViewController> landingAlive(landing); // a screen may close itself on a failed load
    m.window->setRootViewController(landing);
    m.settle(2);
    auto* browsing = new AimLookViewController();
    QPointer<AimLookViewController> browsingAlive(browsing); // a screen may close itself on a failed load
    browsing->Sex = QStringLiteral("false");
    // A new guest each time: the sample data remembers whom a guest passed on.
    static int guests = 0;
    browsing->DeviceToken = QStringLiteral("%1").arg(++guests, 64, 10, QLatin1Char('a'));
    landing->presentViewController(ATNavigationController::createAppNavigationController(browsing), false);
    m.settle(5);
    return browsingAlive.data();
}

ViewController* guestBrowsingLoaded(MatrixFixture& m)
{
    auto* browsing = as<AimLookViewController>(guestBrowsing(m));
    m.waitIdle();
    return browsing;
}

ViewController* photoViewer(MatrixFixture& m, qint64 mode, const QVariantList& list, qint64 index, qint32 photoMember)
{
    auto* v = new ImageBrowserController();
    QPointer<ImageBrowserController> vAlive(v); // a screen may close itself on a failed load
    v->index1 = mode;
    v->mutarray = list;
    v->photoMemberID = photoMember;
    v->ToMemberID = photoMember;
    v->index = index;
    m.pushScreen(v);
    return vAlive.data();
}

void daterWithPhotos(MatrixFixture& m)
{
    dater(m);
    m.primary.on("GET", "/v5/Personal/GetPhotoBrowserJson",
                 dbl::Reply::json(R"({"photoArr":[{"photoID":"1","memberID":20001,"photoPath":"/p/1.png","isZan":false},)"
                                  R"({"photoID":"2","memberID":20001,"photoPath":"/p/2.png","isZan":false}]})"));
}

std::vector<Row> browseRows()
{
    return {
        {"POST",
         "/Dating/CreateVisitorsMember",
         "TakeAimViewController",
         [](MatrixFixture& m) -> ViewController* {
             auto* landing = new GuideViewController();
             QPointer<GuideViewController> landingAlive(landing); // a screen may close itself on a failed load
             m.window->setRootViewController(landing);
             m.settle(2);
             landing->AimLook();
             m.settle(5);
             auto* stack = qobject_cast<NavigationController*>(landing->presentedViewController());
             EXPECT_NE(stack, nullptr);
             auto* entry = stack ? qobject_cast<TakeAimViewController*>(stack->topViewController()) : nullptr;
             EXPECT_NE(entry, nullptr);
             return entry;
         },
         [](MatrixFixture& m, ViewController* vc) {
             m.click(as<TakeAimViewController>(vc)->xbnanBtn());
             m.settle();
             m.click(as<TakeAimViewController>(vc)->nextBtn());
         },
         // The device's guest key is made on first use, before the request goes.
         guest,
         {},
         nullptr,
         nullptr,
         {"GuestDeviceKey"}},
        {"GET", "/Dating/GetMYMMatch", "AimLookViewController", guestBrowsing, {}, guest},
        {"POST", "/Dating/DeleteMYMMatchMember", "AimLookViewController", guestBrowsingLoaded,
         [](MatrixFixture& m, ViewController* vc) { m.click(as<AimLookViewController>(vc)->card()->noImgView); }, guest},
        {"GET",
         "/Member/GetPhotoBrowserJson",
         "ImageBrowserController",
         [](MatrixFixture& m) -> ViewController* { return photoViewer(m, ImageBrowserController::MemberPhotos, {}, 1, 20001); },
         {},
         guest},
        {"GET",
         "/Personal/GetPhotoBrowserJson",
         "ImageBrowserController",
         [](MatrixFixture& m) -> ViewController* { return photoViewer(m, ImageBrowserController::MemberPhotos, {}, 1, 20001); },
         {},
         dater},
        {"POST", "/Personal/ZanPhoto", "ImageBrowserController",
         [](MatrixFixture& m) -> ViewController* {
             ViewController* v = photoViewer(m, ImageBrowserController::MemberPhotos, {}, 1, 20001);
             m.waitIdle();
             return v;
         },
         [](MatrixFixture&, ViewController* vc) { as<ImageBrowserController>(vc)->zan(); }, daterWithPhotos},
        {"POST", "/Personal/SetCoverPicture", "ImageBrowserController",
         [](MatrixFixture& m) -> ViewController* {
             AppState::shared()->Photo1 = QStringLiteral("/me/1.png");
             const QVariantList album{QVariantMap{{"ID", "1"}, {"photo", "/me/1.png"}, {"ApproveStatus", 1}},
                                      QVariantMap{{"ID", "2"}, {"photo", "/me/2.png"}, {"ApproveStatus", 1}}};
             return photoViewer(m, ImageBrowserController::OwnAlbum, album, 2, 1);
         },
         [](MatrixFixture& m, ViewController* vc) { m.click(as<ImageBrowserController>(vc)->coverbutton); }, dater},
    };
}

// ---- start-up, badges, pushes ----------------------------------------------------------------

std::vector<Row> appRows()
{
    return {
        {"GET",
         "/AppSetting/AppFlashAd",
         "RWAGuideViewController",
         [](MatrixFixture& m) -> ViewController* {
             auto* guide = new RWAGuideViewController();
             QPointer<RWAGuideViewController> guideAlive(guide); // a screen may close itself on a failed load
             m.window->setRootViewController(guide);
             m.settle(2);
             return guideAlive.data();
         },
         {},
         signedOut},
        {"GET",
         "/Member/GetMemberDigitalAngleJson",
         "TabBarController",
         [](MatrixFixture& m) -> ViewController* {
             auto* tab = new TabBarController();
             QPointer<TabBarController> tabAlive(tab); // a screen may close itself on a failed load
             m.window->setRootViewController(tab);
             m.settle(2);
             return tabAlive.data();
         },
         {},
         dater},
        {"POST", "/Member/CheckLogin", "AppDelegate start-up", [](MatrixFixture& m) -> ViewController* { return m.base; },
         [](MatrixFixture&, ViewController*) { AppDelegate::shared()->checkLogin(); }, sampleMember},
        {"POST",
         "/Member/RegisterDevice",
         "PushRouting",
         [](MatrixFixture& m) -> ViewController* {
             kits().push.withholdRegistration(true);
             kits().push.simulateDeviceToken(QByteArray::fromHex("0a1b2c3d4e5f"));
             kits().push.simulateRegistrationId(QStringLiteral("reg-19-chars-000001"));
             m.settle();
             return m.base;
         },
         // The push service's registration id is kept for the sign-ins before it is sent.
         [](MatrixFixture&, ViewController*) { AppDelegate::shared()->loadView11(); },
         sampleMember,
         {},
         nullptr,
         nullptr,
         {"JPushID"}},
    };
}

// ---- messages ---------------------------------------------------------------------------

ViewController* chatWithSample(MatrixFixture& m)
{
    auto* chat = new ChattingViewController();
    QPointer<ChattingViewController> chatAlive(chat);
    chat->number = 20001;
    chat->MemberNumber = 1;
    chat->setTitle(QStringLiteral("林晓雯"));
    m.pushScreen(chat);
    return chatAlive.data();
}

std::vector<Row> messageRows()
{
    return {
        {"GET",
         "/Message/GetMemberListForMessageJson",
         "MessageViewController",
         [](MatrixFixture& m) -> ViewController* {
             auto* list = new MessageViewController();
             QPointer<MessageViewController> listAlive(list);
             m.nav->setViewControllers({list}, false);
             m.settle(5);
             return listAlive.data();
         },
         {},
         sampleMember},
        {"GET", "/Message/GetSystemMessage", "SystemViewController", pushed<SystemViewController>(), {}, sampleMember},
        {"GET", "/Message/GetMemberJsonForZanMessage", "wellMiViewController", pushed<wellMiViewController>(), {}, sampleMember},
        {"GET", "/Member/GetUserMessage", "ChattingViewController", chatWithSample, {}, sampleMember},
        {"POST", "/Member/addUserMessage", "ChattingViewController", chatWithSample,
         [](MatrixFixture& m, ViewController* vc) {
             as<ChattingViewController>(vc)->textField()->setText(QStringLiteral("你好"));
             m.click(as<ChattingViewController>(vc)->sendButton());
         },
         sampleMember},
    };
}

} // namespace

namespace {

// The own-data editors save what they loaded: their edit item sends once the load is in.
template <class T>
std::function<void(MatrixFixture&, ViewController*)> tapEdit()
{
    return [](MatrixFixture& m, ViewController* vc) { m.click(as<T>(vc)->ModifyBBI()); };
}

std::vector<Row> mineRows()
{
    return {
        {"GET", "/Member/GetMemberAccount", "MyViewController", pushed<MyViewController>(), {}, sampleMember},
        {"GET", "/Personal/GetMemberBaseInfo", "FilesViewController", pushed<FilesViewController>(), {}, sampleMember},
        {"GET",
         "/Member/ViewMember",
         "PreviewCollectionViewController",
         pushed<PreviewCollectionViewController>(),
         {},
         sampleMember},
        {"POST", "/Personal/ChangeMemberBaseInfo", "FilesViewController", pushed<FilesViewController>(),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<FilesViewController>(vc)->saveButton()); }, sampleMember},
        {"GET",
         "/Personal/GetMemberMateJson",
         "RequirementViewController",
         pushed<RequirementViewController>(),
         {},
         sampleMember},
        {"POST", "/Filter/ChangeMemberMateInfo", "RequirementViewController", pushed<RequirementViewController>(),
         tapEdit<RequirementViewController>(), sampleMember},
        {"POST", "/Filter/GetInterestInfo", "HobbyViewController", pushed<HobbyViewController>(), {}, sampleMember},
        {"POST", "/Filter/SubmitAttrRecords", "HobbyViewController", pushed<HobbyViewController>(),
         tapEdit<HobbyViewController>(), sampleMember},
        {"POST", "/Personal/getMemberRemark", "IntroduceViewController", pushed<IntroduceViewController>(), {}, sampleMember},
        {"POST", "/Personal/UpdateMemberRemark", "IntroduceViewController", pushed<IntroduceViewController>(),
         tapEdit<IntroduceViewController>(), sampleMember},
        {"POST", "/Message/SaveSuggestInfo", "IntroduceViewController",
         pushed<IntroduceViewController>([](IntroduceViewController* vc) { vc->isUseridea = true; }),
         [](MatrixFixture& m, ViewController* vc) {
             as<IntroduceViewController>(vc)->IntroduceText()->setPlainText(QStringLiteral("希望多一些活动"));
             m.click(as<IntroduceViewController>(vc)->ModifyBBI());
         },
         sampleMember},
        {"GET", "/Personal/GetPrivacySettingJson", "ConcealViewController", pushed<ConcealViewController>(), {}, sampleMember},
        {"POST", "/Personal/SavePrivacySetting", "ConcealViewController", pushed<ConcealViewController>(),
         tapEdit<ConcealViewController>(), sampleMember},
        {"GET", "/Personal/GetEditPhotoJson", "ChangeImageController", pushed<ChangeImageController>(), {}, sampleMember},
        {"POST",
         "/Personal/DeleteMobilePhoto",
         "ChangeImageController",
         pushed<ChangeImageController>(),
         [](MatrixFixture& m, ViewController* vc) {
             auto* album = as<ChangeImageController>(vc);
             ASSERT_TRUE(waitFor([&] {
                 m.settle();
                 return album->loadedAlbums() > 0;
             })) << "the album did not load";
             auto* cell = qobject_cast<ChImageCell*>(album->collectionview()->cellForItem(0));
             ASSERT_NE(cell, nullptr) << "the album did not load";
             m.click(cell->delete1);
         },
         // Every fault deletes from the same album: it is scripted, so that a photo is left to delete.
         [](MatrixFixture& m) {
             m.signInSample();
             m.primary.on("GET", "/v5/Personal/GetEditPhotoJson",
                          dbl::Reply::json(R"({"mainPhoto":"/a/1.jpg","mainPhotoID":"1","commonPhotoList":[)"
                                           R"({"ID":"1","MainPhoto":"1","photo":"/a/1.jpg","ApproveStatus":1},)"
                                           R"({"ID":"2","MainPhoto":"0","photo":"/a/2.jpg","ApproveStatus":0}],"LookMaxImg":[)"
                                           R"({"ID":"1","MainPhoto":"1","photo":"/a/1.jpg","ApproveStatus":1},)"
                                           R"({"ID":"2","MainPhoto":"0","photo":"/a/2.jpg","ApproveStatus":0}]})"));
         },
         {},
         "删除失败"},
        {"POST",
         "/Member/LoginOut",
         "SetViewController",
         pushed<SetViewController>(),
         [](MatrixFixture& m, ViewController* vc) {
             as<SetViewController>(vc)->initData();
             m.settle();
         },
         sampleMember,
         {},
         nullptr,
         nullptr,
         {},
         true},
        {"GET", "/Activity/GetActivityJson", "ActivityViewController", pushed<ActivityViewController>(), {}, sampleMember},
        {"GET",
         "/Activity/GetActivitydetailJson",
         "ActivityDetailController",
         pushed<ActivityDetailController>(openActivity),
         {},
         sampleMember,
         {},
         "网络异常"},
        {"POST",
         "/Activity/ActivityRegistration",
         "ActivityDetailController",
         pushed<ActivityDetailController>(openActivity),
         [](MatrixFixture& m, ViewController* vc) {
             m.click(as<ActivityDetailController>(vc)->goSignupBtn());
             m.settle();
             m.clock.advance(Alert::kPresentationMs + 50);
             m.settle();
             for (Alert* a : m.window->findChildren<Alert*>(QStringLiteral("freeJoinAlert")))
                 if (a->isVisible()) m.click(a->buttons().last()); // "参加"
         },
         [](MatrixFixture& m) {
             verifiedMember(m);
             // A join that went through in an earlier pair is not shown: the detail says not joined.
             m.primary.on("GET", "/v5/Activity/GetActivitydetailJson",
                          dbl::Reply::json(R"({"Status":true,"activityPay":false,"activityDetail":{"ID":301,"Charge":"0",)"
                                           R"("Title":"周末户外徒步","CoverImgUrl":""},"ShareUrl":"https://x.test/a",)"
                                           R"("csTelephone":"4008123456"})"));
         },
         {},
         "参加失败"},
        {"GET",
         "/RWAInfo/GetRWAListInfo",
         "ASTableController",
         pushed<ASTableController>([](ASTableController* vc) { vc->setTitle(QStringLiteral("成功故事")); }),
         {},
         sampleMember},
        {"GET", "/rwainfo/GetQA", "AskAnswerViewController", pushed<AskAnswerViewController>(), {}, sampleMember},
        {"GET", "/AppSetting/ShareCorvani", "AboutViewController", pushed<AboutViewController>(), {}, sampleMember},
    };
}

// ---- activity payment and invitations ------------------------------------------------------

// An information page holding the invitation block.
ViewController* invitePage(MatrixFixture& m)
{
    auto* page = new ASViewController();
    QPointer<ASViewController> pageAlive(page);
    page->title1 = QStringLiteral("使用流程");
    page->urlStr = ServiceConfig::primaryBase() + QStringLiteral("/rwainfo/about?");
    m.pushScreen(page);
    if (!pageAlive) return nullptr;
    // The page's own load (and its HUD) ends first.
    waitFor([&] { return !pageAlive || HUDView::allIn(pageAlive->view()).isEmpty(); }, 30000);
    if (!pageAlive) return nullptr;
    page->addInvitationBlock();
    return pageAlive.data();
}

std::vector<Row> paymentRows()
{
    return {
        {"POST",
         "/Payment/ActivityPayment",
         "ActivityParViewController",
         pushed<ActivityParViewController>([](ActivityParViewController* vc) {
             vc->activitiNumber = 9101;
             vc->paystr = QStringLiteral("0.50");
             vc->titlestr = QStringLiteral("周末烘焙体验课");
         }),
         [](MatrixFixture& m, ViewController* vc) { m.click(as<ActivityParViewController>(vc)->confirmBuyBtn()); },
         sampleMember,
         {},
         "支付失败"},
        // The check of a payment's success with the service, after the kit reported it.
        {"GET",
         "/Activity/GetActivitydetailJson",
         "payment confirmation",
         [](MatrixFixture& m) -> ViewController* { return m.base; },
         [](MatrixFixture&, ViewController*) {
             AppState::shared()->payActivityID = 9101;
             ActivityParViewController handler;
             handler.handleResult(QStringLiteral("success"), {}, &handler);
         },
         sampleMember,
         {},
         "支付未确认"},
        {"GET", "/Personal/CreateInviteCode", "FreeDatingCell", invitePage,
         [](MatrixFixture&, ViewController* vc) { as<ASViewController>(vc)->loadFreeDating(); }, sampleMember},
        {"POST", "/Personal/SendInviteCode", "FreeDatingCell", invitePage,
         [](MatrixFixture& m, ViewController* vc) {
             FreeDatingCell* cell = as<ASViewController>(vc)->freeview;
             cell->textfiled()->setText(QStringLiteral("13812345678"));
             m.click(cell->commitButton());
         },
         sampleMember},
    };
}

} // namespace

// The calls whose failure leaves the screen as it was, the client's message all the member
// hears: one block an area, in the order of the rows.
const std::vector<QuietFailure>& quietFailures()
{
    static const std::vector<QuietFailure> all{
        // account
        {"/Personal/GetValidedMemeber", "CertificationViewController"},
        {"/Personal/GetValidedMemeber", "RWAlretView"},
        {"/Member/CreateSocialAccount", "MeansViewController"},
        {"/Personal/UpdateRemarks", "PresentViewController"},
        {"/Personal/UpdateMemberBaseInfo", "RadioViewController"},
        {"/Member/PlanTalkTimeSetting", "TimeOptViewController"},
        // dates
        {"/Dating/AcceptDating", "DatingArrangeController"},
        {"/Member/GetMemberDigitalAngleJson", "DatingArrangeController", {"接受约会成功"}},
        {"/Dating/GetExpiredDating", "DatingTableController"},
        {"/Dating/ConsiderExpiredDating", "DatingTableController"},
        {"/Dating/RestartDating", "DatingTableController"},
        {"/Dating/RestartConsiderDating", "DatingTableController"},
        {"/Dating/SendDating", "DatingController"},
        {"/Member/ViewToMember", "LookFilesViewController"},
        {"/Dating/SendDating", "LookFilesViewController"},
        {"/Dating/AcceptDating", "LookFilesViewController"},
        {"/Dating/GetConfirmDatingDtl", "DeterDetailViewController"},
        {"/Dating/getDatingLoction", "MapViewController"},
        {"/Dating/GetMemberFollow", "MemberViewController"},
        {"/Dating/GetServiceMerchantAll", "RestaurantViewController"},
        {"/Dating/GetServiceMerchant", "RestDetailController"},
        // browsing
        {"/Member/GetPhotoBrowserJson", "ImageBrowserController"},
        {"/Personal/GetPhotoBrowserJson", "ImageBrowserController"},
        // start-up, badges, pushes (the launch advertisement leaves by its own clock, failed or not)
        {"/Member/GetMemberDigitalAngleJson", "TabBarController"},
        {"/Member/RegisterDevice", "PushRouting"},
        // messages
        {"/Message/GetMemberListForMessageJson", "MessageViewController"},
        {"/Message/GetSystemMessage", "SystemViewController"},
        {"/Message/GetMemberJsonForZanMessage", "wellMiViewController"},
        {"/Member/GetUserMessage", "ChattingViewController"},
        // own data, information, activities
        {"/Member/GetMemberAccount", "MyViewController"},
        {"/Personal/GetMemberBaseInfo", "FilesViewController"},
        {"/Member/ViewMember", "PreviewCollectionViewController"},
        {"/Personal/GetMemberMateJson", "RequirementViewController"},
        {"/Filter/GetInterestInfo", "HobbyViewController"},
        {"/Personal/getMemberRemark", "IntroduceViewController"},
        {"/Personal/GetPrivacySettingJson", "ConcealViewController"},
        {"/Personal/GetEditPhotoJson", "ChangeImageController"},
        {"/RWAInfo/GetRWAListInfo", "ASTableController"},
        {"/rwainfo/GetQA", "AskAnswerViewController"},
        {"/Personal/CreateInviteCode", "FreeDatingCell"},
        {"/Personal/SendInviteCode", "FreeDatingCell"},
    };
    return all;
}

const QuietFailure* quietFailureOf(const Row& row)
{
    for (const QuietFailure& q : quietFailures())
        if (std::string(q.path) == row.path && std::string(q.sender) == row.sender) return &q;
    return nullptr;
}

const std::vector<Row>& rows()
{
    static const std::vector<Row> all = [] {
        std::vector<Row> out;
        for (auto part : {accountRows, datingRows, browseRows, messageRows, mineRows, appRows, paymentRows}) {
            std::vector<Row> rs = part();
            out.insert(out.end(), rs.begin(), rs.end());
        }
        return out;
    }();
    return all;
}

} // namespace rwa::test::matrix
