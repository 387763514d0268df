#pragma once
// The photo pager at the top of the member card: one square page per photo in a
// horizontal paging scroll view. Only the pages in view hold image views (at
// most two); views leaving the range go to a reuse set and serve the pages
// coming in. A photo loads through ImageLoader when its page comes into range;
// the placeholder shows until it arrives and stays when it fails. A tap opens
// the photo viewer on that photo. Without photos one placeholder square shows.
//
//     pager.imageData = member.MemberPhotoPaths().split(',');
//     pager.setupScrollView();
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "foundation/ui/RWImageView.h"
#include "platform/views/PagedScrollView.h"

namespace rwa {

class RWImageView;
class ViewController;

class PhotoPager : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstPageTag = 101;

    // How a host's copy differs.
    struct Config {
        // "headImgNormal" (member profile, proposals) or "noavatar_middle" (guest).
        QString placeholder = QStringLiteral("headImgNormal");
        // Proposals and guest: one pager serves member after member (reset recycles
        // the pages and returns to page 0); profile: set up once per load.
        bool servesManyMembers = true;
        // Proposals and guest log the tap as a usage event.
        bool logsTap = true;
        // The picture shown when there is no photo; empty: the placeholder.
        QString noPhotoPicture;
    };

    PhotoPager(PagedScrollView* scrollView, Config config, QObject* parent = nullptr);

    QPointer<PagedScrollView> scrollView;
    QStringList imageData;
    // Who the photos belong to, handed to the viewer on a tap.
    std::function<qint64()> photoMemberID;
    std::function<qint64()> toMemberID; // guest browsing only
    // The screen whose navigation stack the viewer is pushed on.
    QPointer<ViewController> host;
    // When set, a tap on a page goes here instead of opening the member's photos.
    std::function<void(RWImageView*)> onPageTap;
    // When set, the no-photo picture takes taps and sends them here.
    std::function<void()> onNoPhotoTap;

    const Config& config() const { return m_config; }

    void setupScrollView();
    void showImages();
    void showImageViewAtIndex(int index);
    void onClick(RWImageView* view);

    QList<RWImageView*> visibleImageViews() const;
    QList<RWImageView*> reusedImageViews() const;
    RWImageView* placeholderView() const { return m_placeholder; }
    // Image views made so far (visible, reused and the placeholder excluded).
    int madeViewCount() const { return m_made; }

    // The URL of an image path under the image host: `imgdomain` + path, the whole
    // text percent-escaped once (UTF-8).
    static QUrl imageUrl(const QString& path);
    // Starts making the picture `name` at the size a page shows it (a page shows its
    // placeholder until its photo comes), on a worker: the first page then draws it
    // without scaling it on the main thread.
    static void prefetchPagePlaceholder(const QString& name);
    static QUrl escapedUrl(const QString& text);

private:
    void updateContentSize();

    Config m_config;
    QSet<RWImageView*> m_visible;
    QSet<RWImageView*> m_reused;
    QPointer<RWImageView> m_placeholder;
    int m_made = 0;
};

} // namespace rwa
