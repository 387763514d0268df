#pragma once
// The photo-editing kit's test driver: the local editor, with a switch that makes
// creation fail and a count of the editors made.
#include "platform/kits/PhotoEditKit.h"

namespace rwa {

class PhotoEditKitDriver : public LocalPhotoEditKit {
    Q_OBJECT
public:
    PhotoEditKitDriver() = default;

    void setCreationFails(bool fails) { m_fails = fails; }
    bool creationFails() const { return m_fails; }
    int createdCount() const { return m_created; }
    // Back to a new launch's state.
    void reset()
    {
        m_started = false;
        m_fails = false;
        m_created = 0;
    }

    PhotoEditorViewController* createEditor(const QImage& image, PhotoEditorReceiver* receiver,
                                            QObject* receiverLifetime = nullptr) override
    {
        if (m_fails) return nullptr;
        PhotoEditorViewController* editor = LocalPhotoEditKit::createEditor(image, receiver, receiverLifetime);
        if (editor) ++m_created;
        return editor;
    }

private:
    bool m_fails = false;
    int m_created = 0;
};

} // namespace rwa
