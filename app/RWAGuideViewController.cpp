#include "app/RWAGuideViewController.h"

#include "app/AppDelegate.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/ModelFill.h"
#include "foundation/models/ServiceImage.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Bundle.h"
#include "platform/views/Gestures.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/SqliteDatabase.h"
#include "platform/core/ValueReading.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>

#include <cmath>
#include <mutex>

namespace rwa {

namespace {

const char* const kSchema = "create table if not exists RWataQiDongTu (AdImg text primary key)";
const char* const kInsert = "insert into RWataQiDongTu (AdImg) values (?)";
const char* const kSelect = "select * from RWataQiDongTu";
const char* const kDelete = "delete from RWataQiDongTu";

double& scaleOverride()
{
    static double s = 0;
    return s;
}

// Puts a new, empty store in place of the file. A damaged file holds nothing worth
// keeping (one image path).
bool replaceStore(SqliteDatabase& db)
{
    const QString path = RWataQiDongTu::databasePath();
    db.close();
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    return db.open(path) && db.executeStatements(QString::fromLatin1(kSchema));
}

// Opens the store's file with its table in place. A file that is not a database is
// replaced. With `check`, every page is read first, so that a file whose first page
// is sound but whose later pages are damaged is replaced too.
bool openStore(SqliteDatabase& db, bool check = false)
{
    const QString path = RWataQiDongTu::databasePath();
    if (!db.open(path)) return false;
    if (!db.executeStatements(QString::fromLatin1(kSchema))) {
        if (!db.lastErrorIsCorruption()) return false;
        return replaceStore(db);
    }
    if (check && !db.quickCheck()) return replaceStore(db);
    return true;
}

// Runs one operation on the open store. Should it meet a damaged file, the store is
// replaced and the operation runs once more on the new one. `op` returns whether it
// met a corruption error.
template <typename Op>
void withStore(Op op)
{
    SqliteDatabase db;
    if (openStore(db) && op(db) && replaceStore(db)) op(db);
    db.close();
}

bool updateMet(SqliteDatabase& db, const char* sql, const QVariantList& args = {})
{
    return !db.executeUpdate(QString::fromLatin1(sql), args) && db.lastErrorIsCorruption();
}


} // namespace

// ---- store ----------------------------------------------------------------------------

RWataQiDongTu* RWataQiDongTu::sharedDataBase()
{
    static RWataQiDongTu* store = nullptr;
    if (!store) store = new RWataQiDongTu();
    return store;
}

QString RWataQiDongTu::databasePath()
{
    return AppPaths::documentsDir() + QStringLiteral("/RWataQiDongTu.db");
}

RWataQiDongTu::RWataQiDongTu()
{
    SqliteDatabase db;
    openStore(db, /*check=*/true);
    db.close();
}

void RWataQiDongTu::insertMovie(const RWataQDTModel& model)
{
    withStore([&](SqliteDatabase& db) { return updateMet(db, kInsert, {model.AdImg()}); });
}

QList<RWataQDTModel> RWataQiDongTu::getAllMovies()
{
    QList<RWataQDTModel> rows;
    withStore([&](SqliteDatabase& db) {
        rows.clear();
        SqliteResultSet set = db.executeQuery(QString::fromLatin1(kSelect));
        while (set.next()) {
            RWataQDTModel m;
            m.setAdImg(set.stringForColumn(QStringLiteral("AdImg")));
            rows << m;
        }
        return set.hadCorruption() || (!set.isValid() && db.lastErrorIsCorruption());
    });
    return rows;
}

bool RWataQiDongTu::isDataExists()
{
    bool exists = false;
    withStore([&](SqliteDatabase& db) {
        SqliteResultSet set = db.executeQuery(QString::fromLatin1(kSelect));
        exists = set.next();
        return set.hadCorruption() || (!set.isValid() && db.lastErrorIsCorruption());
    });
    return exists;
}

void RWataQiDongTu::deleteAllData()
{
    withStore([&](SqliteDatabase& db) { return updateMet(db, kDelete); });
}

// ---- screen ---------------------------------------------------------------------------

RWAGuideViewController::RWAGuideViewController(QObject* parent) : ViewController(parent)
{}

RWAGuideViewController::~RWAGuideViewController()
{
    if (countDownTimer) Scheduler::shared().cancel(countDownTimer);
}

RWImageView* RWAGuideViewController::qidongtuImage() const
{
    return m_qidongtuImage;
}
QWidget* RWAGuideViewController::passView() const
{
    return m_passView;
}
QLabel* RWAGuideViewController::passNumber() const
{
    return m_passNumber;
}

double RWAGuideViewController::screenScale(const QWidget* view)
{
    if (scaleOverride() > 0) return scaleOverride();
    // The device pixels per point of the window the screen is shown in, else of the
    // key window, else of the main screen.
    const QWidget* shown = view ? view->window() : nullptr;
    if (!shown) shown = Application::shared().keyWindow();
    if (shown) return shown->devicePixelRatioF();
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->devicePixelRatio();
    return 1.0;
}

void RWAGuideViewController::setScreenScaleOverride(double scale)
{
    scaleOverride() = scale > 0 ? scale : 0;
}

qint64 RWAGuideViewController::screenSizeCode(const QSize& points, double scale)
{
    const qint64 whole = qint64(std::floor(scale));
    const qint64 w = qint64(std::floor(double(points.width()) * double(whole)));
    const qint64 h = qint64(std::floor(double(points.height()) * double(whole)));
    const QString size = QString::asprintf("%lldx%lld", static_cast<long long>(w), static_cast<long long>(h));
    if (size == QLatin1String("640x960")) return 1;
    if (size == QLatin1String("640x1136")) return 2;
    if (size == QLatin1String("750x1334")) return 3;
    return 4;
}

QString RWAGuideViewController::launchPictureName(qint64 code)
{
    return QStringLiteral("imageUrl%1.jpg").arg(code >= 1 && code <= 4 ? code : 4);
}

namespace {
// The device pixels the launch picture covers: it fills the screen.
QSize launchPicturePixels(double scale)
{
    const QSize points = Application::mainScreenSize();
    return QSize(int(std::ceil(points.width() * scale)), int(std::ceil(points.height() * scale)));
}
} // namespace

void RWAGuideViewController::prefetchLaunchPicture()
{
    const double scale = screenScale();
    Bundle::prefetchImage(launchPictureName(screenSizeCode(Application::mainScreenSize(), scale)), launchPicturePixels(scale));
}

void RWAGuideViewController::loadView()
{
    const QSize screen = Application::mainScreenSize();
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("RWAGuideView"));
    root->resize(screen);
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, Qt::white);
    root->setPalette(p);

    auto* picture = new RWImageView(QRect(QPoint(0, 0), screen), root);
    picture->setObjectName(QStringLiteral("qidongtuImage"));
    picture->setContentMode(RWImageView::ScaleAspectFill);
    m_qidongtuImage = picture;

    setView(root);
    // The skip view waits, hidden, for an advertisement: the first frame shows the
    // picture only, and the skip view is made once it is out.
    LaunchPhase::afterFirstFrame([this] { makeSkipView(); }, this);
}

void RWAGuideViewController::makeSkipView()
{
    QWidget* root = view();
    if (!root || m_passView) return;
    const QSize screen = Application::mainScreenSize();
    // The skip view: "跳过" and the seconds left, top right.
    auto* pass = new QWidget(root);
    pass->setObjectName(QStringLiteral("passView"));
    pass->hide();
    pass->setGeometry(screen.width() - 82, 30, 66, 30);
    pass->setAttribute(Qt::WA_StyledBackground, true);
    // Corner radius 10, the contents clipped to it.
    pass->setStyleSheet(QStringLiteral("#passView { background: rgba(0, 0, 0, 110); border-radius: 10px; }"));
    auto* row = new QHBoxLayout(pass);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    auto* skip = new QLabel(QStringLiteral("跳过"), pass);
    skip->setObjectName(QStringLiteral("passTitle"));
    auto* number = new QLabel(QString::number(kCountdownStart), pass);
    number->setObjectName(QStringLiteral("passNumber"));
    for (QLabel* l : {skip, number}) {
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    row->addWidget(skip);
    row->addWidget(number);
    m_passView = pass;
    m_passNumber = number;
    setSkipFonts();
    m_skipTap = new TapGestureRecognizer(pass);
    m_skipTap->setAction([this](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Ended) onTap2(m_passView);
    });
}

void RWAGuideViewController::setSkipFonts()
{
    // The application's face as it is now, at 13 pixels. The faces are set up after this
    // screen is made (its first frame shows the picture only), and the skip view's style
    // sheet keeps a later change of the application font from reaching its labels: without
    // this "跳过" would draw in the face of another region.
    if (!m_passView) return;
    for (QLabel* l : m_passView->findChildren<QLabel*>()) l->setFont(systemFontOfSize(13));
}

void RWAGuideViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    array.clear();

    pagesize();

    // The launch picture is all the first frame shows: the stored advertisement and the
    // network monitor (its system backend probes D-Bus) come once it is painted.
    LaunchPhase::afterFirstFrame(
        [this] {
            array = RWataQiDongTu::sharedDataBase()->getAllMovies();
            for (const RWataQDTModel& row : array) qdtstr = row.AdImg();

            isConnectionAvailableLoat();
        },
        this);

    // The tap on the picture.
    if (m_qidongtuImage) m_qidongtuImage->addTarget(this, [this](RWImageView* sender) { onTap1(sender); });
}

void RWAGuideViewController::pagesize()
{
    const double scale = screenScale(view());
    iiinumber = screenSizeCode(Application::mainScreenSize(), scale);
    // The picture decoded since the start: the window comes up while it is finished, and
    // the first paint takes it.
    if (m_qidongtuImage)
        m_qidongtuImage->setImageWhenDrawn(
            [name = launchPictureName(iiinumber), pixels = launchPicturePixels(scale)] { return Bundle::image(name, pixels); });
}

void RWAGuideViewController::isConnectionAvailableLoat()
{
    Reachability& reachability = Reachability::shared();
    QPointer<RWAGuideViewController> self(this);
    // The monitor reports on the main queue: the first report comes after launching has
    // finished (start-up observes this screen's notifications by then).
    reachability.setStatusChangeHandler({});
    reachability.startMonitoring();
    reachability.setStatusChangeHandler([self](Reachability::Status s) {
        if (self) self->reachabilityReport(s);
    });
    Scheduler::shared().async(
        [self] {
            if (self) self->reachabilityReport(Reachability::shared().status());
        },
        this);
}

void RWAGuideViewController::reachabilityReport(Reachability::Status status)
{
    if (status == Reachability::ReachableViaWWAN || status == Reachability::ReachableViaWiFi) getData();
    else NotificationCenter::defaultCenter().post(notify::kLaunchAdLeft);
    startCountdown();
}

void RWAGuideViewController::startCountdown()
{
    // A new report restarts the one countdown rather than running a second timer.
    if (countDownTimer) Scheduler::shared().cancel(countDownTimer);
    secondsCountDown = kCountdownStart;
    countDownTimer = Scheduler::shared().every(
        kTickMs, [this] { timeFireMethod(); }, this);
}

void RWAGuideViewController::timeFireMethod()
{
    --secondsCountDown;
    if (secondsCountDown < 0) secondsCountDown = 0;
    if (m_passNumber) m_passNumber->setText(QString::number(secondsCountDown));
    if (secondsCountDown == 0 && countDownTimer) {
        Scheduler::shared().cancel(countDownTimer);
        countDownTimer = 0;
    }
}

void RWAGuideViewController::getData()
{
    QVariantMap params;
    params.insert(QStringLiteral("ClientType"), QStringLiteral("ios"));
    params.insert(QStringLiteral("Size"), iiinumber);
    QPointer<RWAGuideViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/AppSetting/AppFlashAd"), params, 1,
        [self](const QVariant& reply) {
            if (self) self->advertisementReply(reply);
        },
        CKHttpCommunicate::clientMessageOnly(), nullptr);
}

void RWAGuideViewController::advertisementReply(const QVariant& reply)
{
    if (isAbsent(reply)) return;
    const QVariantMap dict = isDictionary(reply) ? reply.toMap() : QVariantMap();
    const QString adImg = textOf(dict.value(QStringLiteral("AdImg")));
    const QString domain = AppState::shared()->imgdomain;
    const QString urlText = domain + adImg;

    if (m_passView) {
        setSkipFonts();
        m_passView->show();
    }

    // No path (empty, missing, null, or a reply of another shape): no advertisement.
    // A path that would lead away from the image host is none either.
    const QUrl url(urlText);
    if (adImg.isEmpty() || !isOnImageRoot(url)) {
        if (m_passView) m_passView->hide();
        NotificationCenter::defaultCenter().post(notify::kLaunchAdLeft);
        return;
    }

    m_adUrl = urlText;
    const bool changed = adImg != qdtstr;
    QPointer<RWAGuideViewController> self(this);
    // The picture arrives without blocking, decoded for the picture view's frame; the stored
    // row follows it (also when the download fails), even when start-up has already moved
    // on from this screen.
    const DisplaySize frame = m_qidongtuImage ? m_qidongtuImage->displaySize() : DisplaySize();
    ImageLoader::shared().load(url, frame, nullptr, [self, urlText, changed, dict](const QPixmap& picture) {
        if (self && self->m_adUrl == urlText && self->m_qidongtuImage) {
            // A failed download leaves the picture view empty until start-up moves on.
            self->m_qidongtuImage->setImage(picture);
            self->m_adShown = !picture.isNull();
        }
        if (!changed) return;
        if (self) self->array.clear();
        std::optional<RWataQDTModel> model = fillFromDictionary<RWataQDTModel>(dict);
        // The row keeps the path as it came: a number is kept as its text.
        if (model && model->AdImg().isEmpty()) model->setAdImg(textOf(dict.value(QStringLiteral("AdImg"))));
        // The file is opened, rewritten and synced to the disk on a worker (tens of
        // milliseconds, seconds when another connection holds it): the screen goes on.
        RWataQiDongTu* store = RWataQiDongTu::sharedDataBase();
        Scheduler::shared().global([store, model] {
            static std::mutex replacing; // one replacement at a time: never two rows
            const std::lock_guard lock(replacing);
            store->deleteAllData();
            if (model) store->insertMovie(*model);
        });
    });
}

void RWAGuideViewController::onTap1(QObject* sender)
{
    Q_UNUSED(sender);
    NotificationCenter::defaultCenter().post(notify::kLaunchAdTapped);
}

void RWAGuideViewController::onTap2(QObject* sender)
{
    Q_UNUSED(sender);
    NotificationCenter::defaultCenter().post(notify::kLaunchAdLeft);
}

} // namespace rwa
