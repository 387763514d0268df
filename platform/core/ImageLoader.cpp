#include "platform/core/ImageLoader.h"

#include <QCoreApplication>

#include "platform/core/AppPaths.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ServiceReadiness.h"

#include <QBuffer>
#include <QDateTime>
#include <QHostAddress>
#include <QPointer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace rwa {

namespace {
constexpr int kMemoryCacheKB = 64 * 1024;        // decoded pictures kept in memory
constexpr qint64 kDiskCacheBytes = 100LL * 1024 * 1024;
constexpr qint64 kDiskMaxAgeSecs = 7 * 24 * 3600;  // for pictures whose host says nothing about freshness
const char* const kLabelUrlProperty = "rwaImageURL";

int costOf(const QPixmap& pm)
{
    const qint64 bytes = qint64(pm.width()) * pm.height() * std::max(1, pm.depth()) / 8;
    return int(std::clamp<qint64>(bytes / 1024, 1, kMemoryCacheKB));
}

bool isLoadable(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

ImageLoader& ImageLoader::shared()
{
    static ImageLoader* loader = [] {
        // The loader lives for the whole process, but its network manager's thread must
        // stop with the application: left running past it, it may still be handed a
        // socket event while the application is torn down.
        qAddPostRoutine([] { ImageLoader::shared().releaseNetwork(); });
        return new ImageLoader();
    }();
    return *loader;
}

void ImageLoader::releaseNetwork()
{
    delete m_network; // with its replies and the disk cache it owns
    m_network = nullptr;
    m_disk = nullptr;
}

ImageLoader::ImageLoader() { m_memory.setMaxCost(kMemoryCacheKB); }

QString ImageLoader::diskCacheDirectory() const { return AppPaths::cacheDir() + QStringLiteral("/images"); }

void ImageLoader::ensureNetwork()
{
    if (m_network) return;
    m_network = new QNetworkAccessManager(this);
    m_disk = new QNetworkDiskCache(this);
    const QString dir = diskCacheDirectory();
    AppPaths::ensurePrivateDir(dir);
    m_disk->setCacheDirectory(dir);
    m_disk->setMaximumCacheSize(kDiskCacheBytes);
    m_network->setCache(m_disk); // the manager takes ownership
}

QString ImageLoader::keyFor(const QUrl& url) { return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded); }

QPixmap ImageLoader::cachedImage(const QUrl& url) const
{
    if (!isLoadable(url)) return QPixmap();
    if (const QPixmap* pm = m_memory.object(keyFor(url))) return *pm;
    return QPixmap();
}

void ImageLoader::clearMemoryCache() { m_memory.clear(); }

void ImageLoader::clearDiskCache()
{
    ensureNetwork();
    m_disk->clear();
}

void ImageLoader::callWaiter(const Waiter& w, const QPixmap& pixmap)
{
    if (w.hasContext && !w.context) return;
    if (w.done) w.done(pixmap);
}

void ImageLoader::load(const QUrl& url, QObject* context, Done done)
{
    Waiter waiter{context, context != nullptr, std::move(done)};
    auto answerLater = [waiter](const QPixmap& pm) {
        Scheduler::shared().async([waiter, pm] { callWaiter(waiter, pm); });
    };
    if (!isLoadable(url)) {
        answerLater(QPixmap());
        return;
    }
    const QString key = keyFor(url);
    if (const QPixmap* hit = m_memory.object(key)) {
        answerLater(*hit);
        return;
    }
    auto pending = m_pending.find(key);
    if (pending != m_pending.end()) {
        pending->append(std::move(waiter));
        return;
    }
    m_pending.insert(key, {std::move(waiter)});
    // A service the app starts itself may still be coming up: the download starts once it listens.
    if (!ServiceReadiness::isReady()) {
        QPointer<ImageLoader> self(this);
        ServiceReadiness::whenReady([self, url, key] {
            if (self) self->startDownload(url, key);
        });
        return;
    }
    startDownload(url, key);
}

void ImageLoader::startDownload(const QUrl& url, const QString& key)
{
    // The service the app was to run here is unavailable: nothing goes to a port on this
    // machine (another program may hold the one it was to serve on).
    const QHostAddress host(url.host());
    const bool here = url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                      || (!host.isNull() && host.isLoopback());
    if (ServiceReadiness::isUnavailable() && here) {
        QPointer<ImageLoader> self(this);
        Scheduler::shared().async([self, key] {
            if (self) self->deliver(key, QPixmap());
        }, this);
        return;
    }
    ensureNetwork();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxImageBytes || total > kMaxImageBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { finished(key, reply); });
}

void ImageLoader::finished(const QString& key, QNetworkReply* reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    if (!ok) {
        deliver(key, QPixmap());
        return;
    }
    const QByteArray bytes = reply->readAll();
    const QUrl url = reply->request().url();
    if (m_disk) {
        // Image hosts often send no freshness headers, and the network layer would then
        // fetch the picture again every time. A picture at a path does not change:
        // keep it for a week unless the host said otherwise.
        QNetworkCacheMetaData meta = m_disk->metaData(url);
        if (meta.isValid() && meta.saveToDisk() && !meta.expirationDate().isValid()) {
            meta.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(kDiskMaxAgeSecs));
            m_disk->updateMetaData(meta);
        }
    }
    auto decoded = std::make_shared<QImage>();
    Scheduler::shared().global(
        [bytes, decoded] {
            // Decoding is the slow part: off the main thread, into a QImage.
            QBuffer buffer;
            buffer.setData(bytes);
            if (!buffer.open(QIODevice::ReadOnly)) return;
            QImageReader reader(&buffer);
            reader.setAutoTransform(true);
            QImage image;
            if (reader.read(&image)) *decoded = std::move(image);
        },
        [this, key, url, decoded] {
            QPixmap pm;
            if (!decoded->isNull()) pm = QPixmap::fromImage(*decoded);
            if (pm.isNull()) {
                // Bytes that are no picture are not worth keeping on disk either.
                if (m_disk) m_disk->remove(url);
            } else {
                m_memory.insert(key, new QPixmap(pm), costOf(pm));
            }
            deliver(key, pm);
        });
}

void ImageLoader::deliver(const QString& key, const QPixmap& pixmap)
{
    const QList<Waiter> waiters = m_pending.take(key);
    for (const Waiter& w : waiters) callWaiter(w, pixmap);
}

void ImageLoader::setImage(QLabel* label, const QUrl& url, const QPixmap& placeholder)
{
    if (!label) return;
    label->setProperty(kLabelUrlProperty, url);
    const QPixmap cached = shared().cachedImage(url);
    label->setPixmap(cached.isNull() ? placeholder : cached);
    if (!cached.isNull()) return;
    QPointer<QLabel> guard(label);
    shared().load(url, label, [guard, url](const QPixmap& pm) {
        if (!guard || pm.isNull()) return;
        if (guard->property(kLabelUrlProperty).toUrl() != url) return; // the label moved on to another picture
        guard->setPixmap(pm);
    });
}

} // namespace rwa
