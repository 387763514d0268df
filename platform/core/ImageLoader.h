#pragma once
// Remote images for image views: a memory cache of decoded pictures in front of a
// disk cache of downloaded bytes (the network layer's own disk cache, which names
// its files by hashing the URL). Loads never block the main thread: the bytes
// arrive asynchronously and are decoded off the main thread, straight to the size
// they are shown at when the caller gives it (a JPEG is decoded at a fraction of its
// size, then smoothed to the box), and converted there to the pixel format a pixmap
// keeps, so the main thread only wraps the finished pixels. Concurrent loads of
// the same URL share one download. A failure of any kind (bad URL, refused
// connection, HTTP error, bytes that are no picture) ends in a null pixmap.
#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace rwa {

// The box a picture is drawn in, in device pixels, and how it goes in it: stretched
// over it (IgnoreAspectRatio), fitted inside it (KeepAspectRatio) or covering it
// (KeepAspectRatioByExpanding). An empty box asks for the picture as it is.
struct DisplaySize {
    QSize pixels;
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;
    qreal devicePixelRatio = 1;

    bool isEmpty() const { return pixels.isEmpty(); }
    bool operator==(const DisplaySize&) const = default;
    // The box of a widget of `points` at `ratio` device pixels per point.
    static DisplaySize of(const QSizeF& points, qreal ratio, Qt::AspectRatioMode mode);
};

class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QPixmap&)>;

    static constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;  // larger bodies are refused
    static constexpr int kTransferTimeoutMs = 15000;

    static ImageLoader& shared();

    // Loads `url` and calls `done` on the main thread, always after this call has
    // returned (even for a memory-cache hit). With a `context`, `done` is dropped
    // when the context is gone before the image arrives.
    void load(const QUrl& url, QObject* context, Done done) { load(url, DisplaySize(), context, std::move(done)); }
    // The same, decoded for `display`: a picture larger than the box comes at the size it
    // is drawn at (its device pixel ratio set to the box's); a smaller one as it is.
    void load(const QUrl& url, const DisplaySize& display, QObject* context, Done done);

    // Shows `placeholder` (or the cached picture at once) in `label`, then the
    // loaded picture. A later setImage on the same label wins over earlier loads: an
    // answer to an earlier one never lands. A label that stretches its contents gets
    // the picture decoded at its size.
    static void setImage(QLabel* label, const QUrl& url, const QPixmap& placeholder = QPixmap());
    static void setImage(QLabel* label, const QUrl& url, const QPixmap& placeholder, const DisplaySize& display);

    // The decoded picture in the memory cache, or a null pixmap.
    QPixmap cachedImage(const QUrl& url) const { return cachedImage(url, DisplaySize()); }
    QPixmap cachedImage(const QUrl& url, const DisplaySize& display) const;

    // The size a picture of `original` pixels is decoded at for `display`: the box's
    // size for the mode, never larger than the picture (nor with a side under 1).
    static QSize decodedSize(const QSize& original, const DisplaySize& display);
    // Decodes `bytes` for `display` (see load()); a null image for bytes that are no
    // picture. Runs on the calling thread.
    static QImage decode(const QByteArray& bytes, const DisplaySize& display);
    // Called on the thread of every decode, right after it (diagnostics and tests).
    static void setDecodeWatch(std::function<void()> watch);
    void clearMemoryCache();
    void clearDiskCache();
    // Downloads and decodes under way.
    int pendingCount() const { return int(m_pending.size() + m_decoding.size()); }
    // The folder of the disk cache (AppPaths::cacheDir() + "/images").
    QString diskCacheDirectory() const;

private:
    struct Waiter {
        QPointer<QObject> context;
        bool hasContext = false;
        Done done;
        DisplaySize display;
    };
    ImageLoader();
    void ensureNetwork();
    // Stops the network manager and its thread; the next load makes a new one.
    void releaseNetwork();
    static QString keyFor(const QUrl& url);
    static QString keyFor(const QString& urlKey, const DisplaySize& display);
    void startDownload(const QUrl& url, const QString& key);
    void finished(const QString& key, QNetworkReply* reply);
    // Hands a failed download to each of its waiters.
    void fail(const QString& key);
    void decoded(const QString& key, const QUrl& url, QImage image);
    static void callWaiter(const Waiter& w, const QPixmap& pixmap);

    QNetworkAccessManager* m_network = nullptr;
    QNetworkDiskCache* m_disk = nullptr;
    QCache<QString, QPixmap> m_memory;
    // Waiters by URL while its bytes download, then by URL and size while they decode.
    QHash<QString, QList<Waiter>> m_pending;
    QHash<QString, QList<Waiter>> m_decoding;
};

} // namespace rwa
