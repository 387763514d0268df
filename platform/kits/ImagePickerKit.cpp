/*
 * Gets one picture per pick and reports it through answer(), which puts the callback on the main
 * queue. Without a display or an installed chooser, pick() takes the next drawn sample. Otherwise
 * it queues a step that asks for a file, reads it and, if asked, shows the square crop, whose own
 * callback then gives the answer. Since the asking screen may close at several points along the
 * way, weak pointers to it are checked again after each wait.
 */
#include "platform/kits/ImagePickerKit.h"

#include "platform/core/Scheduler.h"
#include "platform/kits/KitSlot.h"
#include "platform/kits/SquareCropView.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>

#include <algorithm>

namespace rwa {

namespace {
// Pictures larger than this on a side are refused: a broken or hostile file must not
// make the app decode gigabytes.
constexpr int kMaxPictureSide = 8000;
} // namespace

ImagePickerKit& ImagePickerKit::shared()
{
    return KitSlot<ImagePickerKit, LocalImagePickerKit>::shared();
}

void ImagePickerKit::install(ImagePickerKit* impl)
{
    KitSlot<ImagePickerKit, LocalImagePickerKit>::install(impl);
}

void ImagePickerKit::answer(QObject* context, const Done& done, Result result)
{
    if (!done) return;
    // These two lines make the fields agree: a null picture counts as a cancel, and a cancel
    // carries no picture.
    if (result.image.isNull()) result.cancelled = true;
    if (result.cancelled) result.image = QImage();
    QPointer<QObject> guard(context);
    // A null guard alone can not tell "no context was given" from "the context has gone"; only the
    // second drops the answer, so the difference is noted while the pointer is fresh.
    const bool hasContext = context != nullptr;
    Scheduler::shared().async([guard, hasContext, done, result] {
        if (hasContext && !guard) return;
        done(result);
    });
}

bool LocalImagePickerKit::isSourceAvailable(Source) const
{
    return true;
}

bool LocalImagePickerKit::hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int LocalImagePickerKit::sampleCount()
{
    return 3;
}

QImage LocalImagePickerKit::samplePicture(int index)
{
    static const QColor tops[] = {QColor(0xf7, 0xaa, 0xa5), QColor(0x57, 0xbb, 0xd9), QColor(0x9c, 0xcc, 0x65)};
    static const QColor bottoms[] = {QColor(0x7a, 0x3b, 0x6e), QColor(0x1e, 0x3a, 0x5f), QColor(0x2e, 0x5e, 0x2b)};
    // The remainder of a negative number is negative in C++, hence the second step: index -1 gives
    // -1 + 3 = 2, and index 4 gives 1 + 3 = 4, then 1.
    const int n = ((index % sampleCount()) + sampleCount()) % sampleCount();
    QImage image(600, 800, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, tops[n]);
    sky.setColorAt(1, bottoms[n]);
    p.fillRect(image.rect(), sky);
    // A head and shoulders, as a portrait.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(300, 330), 110 + 10 * n, 120 + 10 * n);
    // The left edge moves out by 10 for each 20 of added width, so the shoulders stay centred on x
    // = 300 (n = 2: 110 + 380 / 2). They reach down to 820, past the 800 high picture, which cuts
    // off their lower edge.
    p.drawRoundedRect(QRectF(130 - 10 * n, 500, 340 + 20 * n, 320), 160, 160);
    return image;
}

QImage LocalImagePickerKit::readPicture(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    // Asked before read(), so that the limit is applied before the whole picture is decoded. A
    // file whose size can not be told this way is refused as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return {};
    return reader.read();
}

QImage LocalImagePickerKit::middleSquare(const QImage& picture)
{
    const int side = std::min(picture.width(), picture.height());
    // A 600 x 800 picture has side 600 and is cut from (0, 100), losing 100 rows at the top and
    // 100 at the bottom.
    return picture.copy((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
}

bool LocalImagePickerKit::pick(Source source, QWidget* parent, QObject* context, Done done, Editing editing)
{
    Result result;
    result.source = source;
    if (!isMemberChoosing()) {
        result.image = samplePicture(m_nextSample++);
        if (editing == Editing::SquareCrop) result.image = middleSquare(result.image);
        result.cancelled = false;
        answer(context, done, result);
        return true;
    }
    // The file dialog runs its own loop until the member closes it: it opens on the next
    // turn, so that what asked for the pick (a sheet going away, say) has moved on first.
    QPointer<QWidget> over(parent);
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    const bool hasParent = parent != nullptr;
    // The chooser is copied now, so a setFileChooser() call before the queued step runs does not
    // affect this pick.
    const FileChooser chooser =
        m_chooser ? m_chooser
                  : FileChooser([](QWidget* window, const QString& title, const QString& folder, const QString& filter) {
                        return QFileDialog::getOpenFileName(window, title, folder, filter);
                    });
    Scheduler::shared().async([over, guard, hasContext, hasParent, chooser, source, done, editing, result]() mutable {
        // Nobody is left to take the picture: the screen that asked has gone.
        auto askerGone = [&] { return (hasContext && !guard) || (hasParent && !over); };
        if (askerGone()) return;
        const QString title = source == Source::Camera ? QStringLiteral("拍照") : QStringLiteral("选取现有的");
        const QString path =
            chooser(over ? over->window() : nullptr, title, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                    QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
        // The dialog ran an event loop, in which the asking screen may have been destroyed, so the
        // earlier check no longer holds.
        if (askerGone()) return;
        // With no path chosen, the result keeps its initial state, which is cancelled.
        if (!path.isEmpty()) {
            result.image = readPicture(path);
            result.cancelled = result.image.isNull();
        }
        if (!result.cancelled && editing == Editing::SquareCrop) {
            const bool shown = SquareCropView::show(over, result.image, [guard, hasContext, done, result](const QImage& kept) {
                // answer() takes a null context to mean that none was given, so a context that has
                // gone must be caught here; otherwise the callback would still run.
                if (hasContext && !guard) return;
                Result edited = result;
                edited.image = kept;
                edited.cancelled = kept.isNull();
                answer(guard, done, edited);
            });
            // Once the crop is shown, its callback gives the answer; going on would answer twice.
            // If it could not be shown, the middle square stands in.
            if (shown) return;
            result.image = middleSquare(result.image);
        }
        answer(guard, done, result);
    });
    return true;
}

} // namespace rwa
