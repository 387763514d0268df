/*
 * Pairs picks with scripted answers, whichever comes first. A pick takes the oldest scripted
 * answer or waits; a scripted answer goes to the waiting pick or joins the queue. Both ways meet
 * in deliver(), which passes through the base answer(), so the callback still comes on a later
 * turn.
 */
#include "platform/kits/ImagePickerKitDriver.h"

namespace rwa {

void ImagePickerKitDriver::setSourceAvailable(Source source, bool available)
{
    (source == Source::Camera ? m_cameraAvailable : m_libraryAvailable) = available;
}

bool ImagePickerKitDriver::isSourceAvailable(Source source) const
{
    return source == Source::Camera ? m_cameraAvailable : m_libraryAvailable;
}

void ImagePickerKitDriver::deliver(const Pending& to, const std::optional<QImage>& image)
{
    // Checked here because answer() would take the null pointer of a context that has gone for "no
    // context given".
    if (to.hasContext && !to.context) return;
    Result result;
    result.source = to.source;
    result.cancelled = !image.has_value();
    // A null picture given to scriptPick() still ends as a cancel, since answer() turns it into
    // one.
    if (image) result.image = *image;
    answer(to.context, to.done, result);
}

bool ImagePickerKitDriver::pick(Source source, QWidget*, QObject* context, Done done, Editing editing)
{
    // Refused before anything is recorded, so such a pick does not show in requests() or
    // editings().
    if (!isSourceAvailable(source)) return false;
    m_requests << source;
    m_editings << editing;
    Pending pending{source, context, context != nullptr, std::move(done)};
    if (m_script.empty()) {
        m_waiting = std::move(pending);
        return true;
    }
    const std::optional<QImage> next = m_script.front();
    m_script.pop_front();
    deliver(pending, next);
    return true;
}

void ImagePickerKitDriver::scriptPick(const QImage& image)
{
    if (m_waiting) {
        // Copied out first, because reset() destroys the stored pick.
        const Pending to = *m_waiting;
        m_waiting.reset();
        deliver(to, image);
        return;
    }
    m_script.emplace_back(image);
}

void ImagePickerKitDriver::scriptCancel()
{
    if (m_waiting) {
        const Pending to = *m_waiting;
        m_waiting.reset();
        deliver(to, std::nullopt);
        return;
    }
    m_script.emplace_back(std::nullopt);
}

} // namespace rwa
