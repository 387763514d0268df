#pragma once
// Remote images for image views: a memory cache of decoded pictures in front of a
// disk cache of downloaded bytes (the network layer's own disk cache, which names
// its files by hashing the URL). Loads never block the main thread: the bytes
// arrive asynchronously and are decoded off the main thread. Concurrent loads of
// the same URL share one download. A failure of any kind (bad URL, refused
// connection, HTTP error, bytes that are no picture) ends in a null pixmap.
#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace rwa {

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
    void load(const QUrl& url, QObject* context, Done done);

    // Shows `placeholder` (or the cached picture at once) in `label`, then the
    // loaded picture. A later setImage on the same label wins over earlier loads.
    static void setImage(QLabel* label, const QUrl& url, const QPixmap& placeholder = QPixmap());

    // The decoded picture in the memory cache, or a null pixmap.
    QPixmap cachedImage(const QUrl& url) const;
    void clearMemoryCache();
    void clearDiskCache();
    // Downloads under way.
    int pendingCount() const { return int(m_pending.size()); }
    // The folder of the disk cache (AppPaths::cacheDir() + "/images").
    QString diskCacheDirectory() const;

private:
    struct Waiter {
        QPointer<QObject> context;
        bool hasContext = false;
        Done done;
    };
    ImageLoader();
    void ensureNetwork();
    // Stops the network manager and its thread; the next load makes a new one.
    void releaseNetwork();
    static QString keyFor(const QUrl& url);
    void startDownload(const QUrl& url, const QString& key);
    void finished(const QString& key, QNetworkReply* reply);
    void deliver(const QString& key, const QPixmap& pixmap);
    static void callWaiter(const Waiter& w, const QPixmap& pixmap);

    QNetworkAccessManager* m_network = nullptr;
    QNetworkDiskCache* m_disk = nullptr;
    QCache<QString, QPixmap> m_memory;
    QHash<QString, QList<Waiter>> m_pending;
};

} // namespace rwa
