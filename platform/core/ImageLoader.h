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
    // A picture smaller than the box comes smoothed up to the size it is drawn at there,
    // on the decoding worker, for a view that would otherwise scale it up on the main
    // thread as it paints; without it such a picture comes as it is.
    bool growsToBox = false;

    bool isEmpty() const { return pixels.isEmpty(); }
    bool operator==(const DisplaySize&) const = default;
    // The size in device pixels a picture of `picture` pixels is drawn at in the box, for
    // its mode (rounded as a view draws it, at least 1 x 1); an empty box: the picture's.
    QSize drawnSize(const QSize& picture) const;
    // The box of a widget of `points` at `ratio` device pixels per point.
    static DisplaySize of(const QSizeF& points, qreal ratio, Qt::AspectRatioMode mode);
    // A picture `points` wide, as tall as its shape makes it (for views sized by their picture).
    static DisplaySize ofWidth(qreal points, qreal ratio);
};

class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QPixmap&)>;
    // The same, with the picture's own size in pixels, upright (invalid after a failure):
    // for a view whose frame follows the picture's shape, whatever size it was decoded at.
    using SizedDone = std::function<void(const QPixmap&, const QSize& pictureSize)>;

    static constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024; // larger bodies are refused
    static constexpr int kTransferTimeoutMs = 15000;

    static ImageLoader& shared();

    // Loads `url` and calls `done` on the main thread, always after this call has
    // returned (even for a memory-cache hit). With a `context`, `done` is dropped
    // when the context is gone before the image arrives.
    void load(const QUrl& url, QObject* context, Done done) { load(url, DisplaySize(), context, std::move(done)); }
    // The same, decoded for `display`: a picture larger than the box comes at the size it
    // is drawn at (its device pixel ratio set to the box's); a smaller one as it is.
    void load(const QUrl& url, const DisplaySize& display, QObject* context, Done done);
    void load(const QUrl& url, const DisplaySize& display, QObject* context, SizedDone done);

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
    // size for the mode, never larger than the picture (nor with a side under 1) unless
    // the box asks for it (`growsToBox`: then the size it is drawn at).
    static QSize decodedSize(const QSize& original, const DisplaySize& display);
    // Decodes `bytes` for `display` (see load()); a null image for bytes that are no
    // picture. Runs on the calling thread. `pictureSize`, when given, gets the picture's
    // own size (upright).
    static QImage decode(const QByteArray& bytes, const DisplaySize& display, QSize* pictureSize = nullptr);
    // Called on the thread of every decode, right after it, with what it made (diagnostics
    // and tests).
    static void setDecodeWatch(std::function<void(const QImage& decoded)> watch);
    void clearMemoryCache();
    void clearDiskCache();
    // Forgets every picture (a member's session ended: the next one sees none of the
    // last one's pictures): both caches emptied, the downloads under way stopped (their
    // waiters get a null pixmap) and what a decode under way makes not kept.
    void forgetAll();
    // Downloads and decodes under way.
    int pendingCount() const { return int(m_pending.size() + m_decoding.size()); }
    // The folder of the disk cache (AppPaths::cacheDir() + "/images").
    QString diskCacheDirectory() const;

private:
    struct Waiter {
        QPointer<QObject> context;
        bool hasContext = false;
        SizedDone done;
        DisplaySize display;
    };
    // A decoded picture kept in memory, with the size of the picture it was decoded from.
    struct Decoded {
        QPixmap pixmap;
        QSize pictureSize;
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
    void decoded(const QString& key, const QUrl& url, QImage image, const QSize& pictureSize, quint64 era);
    static void callWaiter(const Waiter& w, const QPixmap& pixmap, const QSize& pictureSize);

    QNetworkAccessManager* m_network = nullptr;
    QNetworkDiskCache* m_disk = nullptr;
    QCache<QString, Decoded> m_memory;
    // Waiters by URL while its bytes download, then by URL and size while they decode.
    QHash<QString, QList<Waiter>> m_pending;
    QHash<QString, QList<Waiter>> m_decoding;
    // Counts forgetAll(): a download or decode begun before the last one keeps nothing.
    quint64 m_era = 0;
};

} // namespace rwa
