#include "platform/core/ImageLoader.h"

#include <QCoreApplication>

#include "platform/core/AppPaths.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ServiceReadiness.h"
#include "platform/core/SystemThreads.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <utility>

namespace rwa {

namespace {
constexpr int kMemoryCacheKB = 64 * 1024; // decoded pictures kept in memory
constexpr qint64 kDiskCacheBytes = 100LL * 1024 * 1024;
constexpr qint64 kDiskMaxAgeSecs = 7 * 24 * 3600; // for pictures whose host says nothing about freshness
const char* const kLabelRequestProperty = "rwaImageRequest";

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
// The disk cache of downloaded pictures. Image hosts often send no freshness headers,
// and the network layer would then fetch a picture again every time; a picture at a
// path does not change, so one that comes without them is kept for a week. The date
// goes in with the entry as it is first written: setting it afterwards rewrote the
// whole file on the main thread once more.
class PictureDiskCache : public QNetworkDiskCache {
public:
    using QNetworkDiskCache::QNetworkDiskCache;

    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override
    {
        if (!metaData.isValid() || !metaData.saveToDisk() || metaData.expirationDate().isValid())
            return QNetworkDiskCache::prepare(metaData);
        QNetworkCacheMetaData kept = metaData;
        kept.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(kDiskMaxAgeSecs));
        return QNetworkDiskCache::prepare(kept);
    }
};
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

ImageLoader::ImageLoader()
{
    m_memory.setMaxCost(kMemoryCacheKB);
}

QString ImageLoader::diskCacheDirectory() const
{
    return AppPaths::cacheDir() + QStringLiteral("/images");
}

void ImageLoader::ensureNetwork()
{
    if (m_network) return;
    m_network = new QNetworkAccessManager(this);
    systemthreads::markHttpThreadOf(m_network);
    m_disk = new PictureDiskCache(this);
    const QString dir = diskCacheDirectory();
    AppPaths::ensurePrivateDir(dir);
    m_disk->setCacheDirectory(dir);
    m_disk->setMaximumCacheSize(kDiskCacheBytes);
    m_network->setCache(m_disk); // the manager takes ownership
}

QString ImageLoader::keyFor(const QUrl& url)
{
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

QPixmap ImageLoader::cachedImage(const QUrl& url, const DisplaySize& display) const
{
    if (!isLoadable(url)) return QPixmap();
    if (const Decoded* hit = m_memory.object(keyFor(keyFor(url), display))) return hit->pixmap;
    return QPixmap();
}

void ImageLoader::clearMemoryCache()
{
    m_memory.clear();
}

void ImageLoader::clearDiskCache()
{
    ensureNetwork();
    m_disk->clear();
}

void ImageLoader::forgetAll()
{
    ++m_era;
    // Downloads under way end now, unsaved (an aborted reply leaves nothing in the disk
    // cache); their waiters hear of a failure, after this call as always.
    const QHash<QString, QList<Waiter>> waiting = std::exchange(m_pending, {});
    if (m_network)
        for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>()) reply->abort();
    for (const QList<Waiter>& waiters : waiting)
        for (const Waiter& w : waiters) Scheduler::shared().async([w] { callWaiter(w, QPixmap(), QSize()); });
    m_memory.clear();
    if (m_disk) {
        m_disk->clear();
    } else {
        // Not opened in this run: what an earlier run kept goes all the same.
        QDir(diskCacheDirectory()).removeRecursively();
        AppPaths::ensurePrivateDir(diskCacheDirectory());
    }
}

void ImageLoader::callWaiter(const Waiter& w, const QPixmap& pixmap, const QSize& pictureSize)
{
    if (w.hasContext && !w.context) return;
    if (w.done) w.done(pixmap, pictureSize);
}

DisplaySize DisplaySize::of(const QSizeF& points, qreal ratio, Qt::AspectRatioMode mode)
{
    const qreal r = ratio > 0 ? ratio : 1;
    DisplaySize d;
    d.pixels = QSize(qRound(points.width() * r), qRound(points.height() * r));
    if (d.pixels.width() <= 0 || d.pixels.height() <= 0) d.pixels = QSize();
    d.mode = mode;
    d.devicePixelRatio = r;
    return d;
}

DisplaySize DisplaySize::ofWidth(qreal points, qreal ratio)
{
    // No picture is this tall for its width: the width decides.
    constexpr int kAnyHeight = 1 << 20;
    DisplaySize d = of(QSizeF(points, 1), ratio, Qt::KeepAspectRatio);
    if (!d.isEmpty()) d.pixels.setHeight(kAnyHeight);
    return d;
}

QSize DisplaySize::drawnSize(const QSize& picture) const
{
    if (isEmpty() || picture.isEmpty()) return picture;
    const QSizeF drawn = QSizeF(picture).scaled(QSizeF(pixels), mode);
    return QSize(qRound(drawn.width()), qRound(drawn.height())).expandedTo(QSize(1, 1));
}

QString ImageLoader::keyFor(const QString& urlKey, const DisplaySize& display)
{
    if (display.isEmpty()) return urlKey;
    return urlKey
           + QStringLiteral("#%1x%2/%3@%4%5")
                 .arg(display.pixels.width())
                 .arg(display.pixels.height())
                 .arg(int(display.mode))
                 .arg(display.devicePixelRatio)
                 .arg(display.growsToBox ? QStringLiteral("+") : QString());
}

QSize ImageLoader::decodedSize(const QSize& original, const DisplaySize& display)
{
    if (original.isEmpty() || display.isEmpty()) return original;
    QSize size = original.scaled(display.pixels, display.mode);
    if (size.width() > original.width() || size.height() > original.height()) {
        // A view that draws the picture larger than it is: made at that size here.
        if (display.growsToBox) return display.drawnSize(original);
        // Past the box the picture is cut off (covering) or would only grow: never more
        // pixels than the picture has, on either side.
        return original;
    }
    return size.expandedTo(QSize(1, 1));
}

namespace {
std::function<void(const QImage&)>& decodeWatch()
{
    static std::function<void(const QImage&)> watch;
    return watch;
}
} // namespace

void ImageLoader::setDecodeWatch(std::function<void(const QImage&)> watch)
{
    decodeWatch() = std::move(watch);
}

QImage ImageLoader::decode(const QByteArray& bytes, const DisplaySize& display, QSize* pictureSize)
{
    QImage image;
    QBuffer buffer;
    buffer.setData(bytes);
    if (buffer.open(QIODevice::ReadOnly)) {
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QSize stored = reader.size();
        // A quarter turn from the picture's orientation tag swaps its sides on screen.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize wanted = decodedSize(shown, display);
        // Readers scale down while they read; a picture made larger is smoothed below.
        if (stored.isValid() && wanted != shown && wanted.width() <= shown.width() && wanted.height() <= shown.height())
            reader.setScaledSize(turned ? wanted.transposed() : wanted);
        if (!reader.read(&image)) image = QImage();
        const QSize full = stored.isValid() ? shown : image.size();
        if (pictureSize) *pictureSize = image.isNull() ? QSize() : full;
        // The formats a pixmap keeps on a raster screen: made here, the main thread's
        // pixmap takes the pixels over without converting them.
        auto keepFormat = [](QImage& picture) {
            const QImage::Format keep = picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
            if (picture.format() != keep) picture.convertTo(keep);
        };
        if (!image.isNull() && !display.isEmpty()) {
            const QSize target = decodedSize(full, display);
            // Made larger from the pixels a pixmap keeps, as a view's paint would scale them.
            if (image.width() < target.width() || image.height() < target.height()) keepFormat(image);
            // A reader that could not tell the size or scale while reading: smoothed here.
            if (image.size() != target) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (target != full) image.setDevicePixelRatio(display.devicePixelRatio);
        }
        if (!image.isNull()) keepFormat(image);
    }
    if (const auto& watch = decodeWatch()) watch(image);
    return image;
}

void ImageLoader::load(const QUrl& url, const DisplaySize& display, QObject* context, Done done)
{
    load(url, display, context, SizedDone([done = std::move(done)](const QPixmap& pm, const QSize&) {
             if (done) done(pm);
         }));
}

void ImageLoader::load(const QUrl& url, const DisplaySize& display, QObject* context, SizedDone done)
{
    Waiter waiter{context, context != nullptr, std::move(done), display};
    auto answerLater = [waiter](const QPixmap& pm, const QSize& pictureSize) {
        Scheduler::shared().async([waiter, pm, pictureSize] { callWaiter(waiter, pm, pictureSize); });
    };
    if (!isLoadable(url)) {
        answerLater(QPixmap(), QSize());
        return;
    }
    const QString key = keyFor(url);
    const QString sized = keyFor(key, display);
    if (const Decoded* hit = m_memory.object(sized)) {
        answerLater(hit->pixmap, hit->pictureSize);
        return;
    }
    if (auto decoding = m_decoding.find(sized); decoding != m_decoding.end()) {
        decoding->append(std::move(waiter));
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
        ServiceReadiness::whenReady([self, url, key, era = m_era] {
            if (self && self->m_era == era) self->startDownload(url, key);
        });
        return;
    }
    startDownload(url, key);
}

void ImageLoader::startDownload(const QUrl& url, const QString& key)
{
    // The service the app was to run here is unavailable: nothing goes to a port on this
    // machine (another program may hold the one it was to serve on).
    if (ServiceReadiness::refuses(url)) {
        QPointer<ImageLoader> self(this);
        Scheduler::shared().async(
            [self, key] {
                if (self) self->fail(key);
            },
            this);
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
        fail(key);
        return;
    }
    const QByteArray bytes = reply->readAll();
    const QUrl url = reply->request().url();
    // One decode for each size asked for; a size already decoding takes the waiters on.
    const QList<Waiter> waiters = m_pending.take(key);
    for (const Waiter& w : waiters) {
        const QString sized = keyFor(key, w.display);
        auto decoding = m_decoding.find(sized);
        if (decoding != m_decoding.end()) {
            decoding->append(w);
            continue;
        }
        m_decoding.insert(sized, {w});
        struct Result {
            QImage image;
            QSize pictureSize;
        };
        auto result = std::make_shared<Result>();
        QPointer<ImageLoader> self(this);
        const DisplaySize display = w.display;
        Scheduler::shared().global(
            // Decoding and scaling are the slow part: off the main thread.
            [bytes, display, result] { result->image = decode(bytes, display, &result->pictureSize); },
            [self, sized, url, result, era = m_era] {
                if (self) self->decoded(sized, url, std::move(result->image), result->pictureSize, era);
            });
    }
}

void ImageLoader::fail(const QString& key)
{
    const QList<Waiter> waiters = m_pending.take(key);
    for (const Waiter& w : waiters) callWaiter(w, QPixmap(), QSize());
}

void ImageLoader::decoded(const QString& key, const QUrl& url, QImage image, const QSize& pictureSize, quint64 era)
{
    QPixmap pm;
    if (!image.isNull()) pm = QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
    if (pm.isNull()) {
        // Bytes that are no picture are not worth keeping on disk either.
        if (m_disk) m_disk->remove(url);
    } else if (era == m_era) {
        m_memory.insert(key, new Decoded{pm, pictureSize}, costOf(pm));
    }
    const QSize size = pm.isNull() ? QSize() : pictureSize;
    const QList<Waiter> waiters = m_decoding.take(key);
    for (const Waiter& w : waiters) callWaiter(w, pm, size);
}

void ImageLoader::setImage(QLabel* label, const QUrl& url, const QPixmap& placeholder)
{
    DisplaySize display;
    if (label && label->hasScaledContents())
        display = DisplaySize::of(label->size(), label->devicePixelRatioF(), Qt::IgnoreAspectRatio);
    setImage(label, url, placeholder, display);
}

void ImageLoader::setImage(QLabel* label, const QUrl& url, const QPixmap& placeholder, const DisplaySize& display)
{
    if (!label) return;
    // Each request on a label has a number of its own: an answer to an earlier one (the
    // label reused for another picture, or the same at another size) finds a newer
    // number and is dropped.
    static quint64 requests = 0;
    const quint64 request = ++requests;
    label->setProperty(kLabelRequestProperty, request);
    const QPixmap cached = shared().cachedImage(url, display);
    label->setPixmap(cached.isNull() ? placeholder : cached);
    if (!cached.isNull()) return;
    QPointer<QLabel> guard(label);
    shared().load(url, display, label, [guard, request](const QPixmap& pm) {
        if (!guard || pm.isNull()) return;
        if (guard->property(kLabelRequestProperty).toULongLong() != request) return; // the label moved on
        guard->setPixmap(pm);
    });
}

} // namespace rwa
