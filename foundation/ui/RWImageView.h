#pragma once
// An image view that takes taps: addTarget(target, action) and a touch that ends
// on the view sends the action with the view itself (the touch is not passed on). A
// touch let go outside the view, as when a scroller around it takes the drag over,
// sends nothing. Without a target a tap does nothing. It draws its image in a content mode, and loads remote images through
// the shared ImageLoader:
//
//     auto* iv = new RWImageView(QRect(0, 0, w, h), pager);
//     iv->setContentMode(RWImageView::ScaleAspectFill);
//     iv->setImageWithURL(url, Bundle::image("noavatar_middle"));
//     iv->addTarget(this, [this](RWImageView* v) { openPhoto(tagOf(v)); });
#include <QLabel>
#include <QPixmap>

#include "platform/core/ImageLoader.h"
#include <QPointer>
#include <QUrl>
#include <functional>

namespace rwa {

class RWImageView : public QLabel {
    Q_OBJECT
public:
    using Action = std::function<void(RWImageView* sender)>;
    enum ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };
    Q_ENUM(ContentMode)

    explicit RWImageView(QWidget* parent = nullptr);
    // initWithFrame: user interaction on.
    explicit RWImageView(const QRect& frame, QWidget* parent = nullptr);

    void addTarget(QObject* target, Action action);
    QObject* target() const { return m_target; }
    bool hasAction() const { return bool(m_action); }

    void setImage(const QPixmap& image)
    {
        m_pending = {};
        setPixmap(image);
    }
    QPixmap image() const
    {
        takePendingImage();
        return pixmap();
    }
    // A picture still being made (the launch picture, decoded on a worker): `take` gives
    // it, waiting for it if need be, when the view is first drawn or its image is asked
    // for, so the window can come up meanwhile. Another image set first replaces it.
    void setImageWhenDrawn(std::function<QPixmap()> take) { m_pending = std::move(take); }
    // Shows `placeholder` (or the cached picture) at once, then the loaded picture,
    // decoded off the main thread at the size the view draws it (its frame in device
    // pixels, for the content mode; a view with no size yet gets the picture as it is,
    // and the size it takes later once it has kept it a moment). Asking again for the
    // picture the view already shows changes nothing (a reused row filled with the same
    // member keeps its picture without a repaint).
    void setImageWithURL(const QUrl& url, const QPixmap& placeholder = QPixmap());
    // The box a loaded picture is decoded for: the frame and content mode now.
    DisplaySize displaySize() const;
    // The same for a view of `points` at `ratio` device pixels per point in `mode`.
    static DisplaySize displaySizeFor(const QSizeF& points, qreal ratio, ContentMode mode);
    // How long a new size must hold before the picture is decoded again for it.
    static constexpr int kRefitDelayMs = 120;

    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    // Clips the image to the view (on by default for ScaleAspectFill).
    bool clipsToBounds() const { return m_clips; }
    void setClipsToBounds(bool on);

    // Whether touches reach the view (on by default for this class).
    bool isUserInteractionEnabled() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }
    void setUserInteractionEnabled(bool on) { setAttribute(Qt::WA_TransparentForMouseEvents, !on); }

    // Rounds the view's corners by `radius` (half the side: a circle), drawn with a
    // smooth edge (roundCorners): the corners show what lies under the view. 0 draws
    // square corners.
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

    // Where the image is drawn in the view's coordinates for the content mode.
    QRectF imageRect() const;

    // Called on the main thread each time a paint has to scale the picture to the size it
    // draws it at (a picture not made at that size): its pixel size and the size drawn.
    // Diagnostics and tests; an empty function stops it.
    using PaintScaleWatch = std::function<void(const RWImageView* view, const QSize& from, const QSize& to)>;
    static void setPaintScaleWatch(PaintScaleWatch watch);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Takes the picture still being made, if any; true when one was taken.
    bool takePendingImage() const;
    // Asks for the picture again at the view's size once it has held a moment.
    void scheduleRefit();
    void refit();

    QPointer<QObject> m_target;
    Action m_action;
    mutable std::function<QPixmap()> m_pending;
    // The paint that took the pending picture drew the whole view: the repaint that
    // setting the picture asks for from inside that paint would draw it again.
    bool m_drawnWholeWithTakenPicture = false;
    QUrl m_url;
    DisplaySize m_display; // the box the shown URL's picture was asked for
    quint64 m_refitTask = 0;
    // The picture scaled to the size it is drawn at, made once per picture and size
    // rather than on every paint.
    QPixmap m_scaled;
    qint64 m_scaledKey = 0;
    ContentMode m_mode = ScaleToFill;
    bool m_clips = false;
    double m_cornerRadius = 0;
};

} // namespace rwa
