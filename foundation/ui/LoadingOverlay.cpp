/*
 * Covers a view with an animated image and keeps mouse input from reaching it. The tag is the only
 * record of an overlay: showing checks for it and removing searches by it, so callers need not
 * keep a pointer. While it lives, a repeating scheduler task advances the frames and an event
 * filter on the view keeps the cover at the view's size.
 */
#include "foundation/ui/LoadingOverlay.h"

#include "platform/core/Bundle.h"
#include "platform/views/ViewTags.h"
#include "platform/views/ViewController.h" // before Window.h, which needs the complete type
#include "platform/views/Window.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

namespace rwa {

namespace {
// Starts from the children, so a root that carries the tag itself is not returned. Children that
// are not widgets are skipped.
QWidget* firstTaggedDescendant(QWidget* root, int tag)
{
    if (!root) return nullptr;
    for (QObject* child : root->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        if (QWidget* found = viewWithTag(w, tag)) return found;
    }
    return nullptr;
}
} // namespace

QWidget* LoadingOverlay::findIn(QWidget* view)
{
    return firstTaggedDescendant(view, kTag);
}

LoadingOverlay* LoadingOverlay::showOn(QWidget* view)
{
    if (!view || findIn(view)) return nullptr;
    return new LoadingOverlay(view);
}

bool LoadingOverlay::removeFrom(QWidget* view)
{
    QWidget* overlay = findIn(view);
    if (!overlay) return false;
    // Detaching at once means findIn() no longer sees the overlay, so showOn() can add a new one
    // right away. The deletion itself waits for the event loop, which lets this run from within
    // one of the overlay's own handlers.
    overlay->hide();
    overlay->setParent(nullptr);
    overlay->deleteLater();
    return true;
}

LoadingOverlay::LoadingOverlay(QWidget* view) : QWidget(view)
{
    setObjectName(QStringLiteral("loadingOverlay"));
    setTag(this, kTag);
    // No background of its own: the view stays visible under it.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setGeometry(view->rect());

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("loadingImageView"));
    m_image->setScaledContents(true);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutImage();
    showFrame(0);

    // A child widget does not follow its parent's size, so the view's resizes are watched.
    view->installEventFilter(this);
    // Puts the cover above the view's existing children; a child added to a visible parent also
    // stays hidden until shown.
    raise();
    show();

    m_task = Scheduler::shared().every(
        kFrameMs, [this] { step(); }, this);
}

LoadingOverlay::~LoadingOverlay()
{
    // Ends the repeating task, whose callback uses this object.
    if (m_task) Scheduler::shared().cancel(m_task);
}

void LoadingOverlay::layoutImage()
{
    // Half the main screen's width, 320:300 high, centred on the view.
    const int w = Application::mainScreenSize().width() / 2;
    // Multiplied before dividing, to keep the integer precision: a screen 375 wide gives w = 187
    // and h = 59840 / 300 = 199.
    const int h = w * 320 / 300;
    m_image->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void LoadingOverlay::showFrame(int frame)
{
    m_frame = frame;
    m_image->setPixmap(Bundle::image(QStringLiteral("lod%1").arg(frame + 1)));
}

void LoadingOverlay::step()
{
    // Wraps from frame 7 ("lod8") back to 0 ("lod1").
    showFrame((m_frame + 1) % kFrameCount);
}

bool LoadingOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutImage();
    }
    // The resize is only observed, not consumed, so the view still handles it.
    return QWidget::eventFilter(watched, event);
}

// The overlay takes the touches meant for the view under it.
void LoadingOverlay::mousePressEvent(QMouseEvent* e)
{
    // An accepted mouse event is not passed on to the parent widget, which is the covered view.
    e->accept();
}
void LoadingOverlay::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
}
void LoadingOverlay::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
}
void LoadingOverlay::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
}
void LoadingOverlay::wheelEvent(QWheelEvent* e)
{
    e->accept();
}

} // namespace rwa
