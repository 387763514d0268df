#pragma once
// The image picker's test driver: records each pick and answers with scripted pictures
// or cancels, in order. A pick with no answer scripted waits for the next one.
#include "platform/kits/ImagePickerKit.h"

#include <QList>
#include <deque>
#include <optional>

namespace rwa {

class ImagePickerKitDriver : public ImagePickerKit {
    Q_OBJECT
public:
    void scriptPick(const QImage& image);
    void scriptCancel();
    void setSourceAvailable(Source source, bool available);

    bool isSourceAvailable(Source source) const override;
    bool pick(Source source, QWidget* parent, QObject* context, Done done, Editing editing = Editing::None) override;
    bool isMemberChoosing() const override { return memberChoosing; }
    // Clear it to stand in for a run with no display, where no one chooses.
    bool memberChoosing = true;

    QList<Source> requests() const { return m_requests; }
    // The editing each pick allowed, in order (the scripted pictures stand for the edited ones).
    QList<Editing> editings() const { return m_editings; }
    bool isWaiting() const { return m_waiting.has_value(); }

private:
    struct Pending {
        Source source;
        QPointer<QObject> context;
        bool hasContext;
        Done done;
    };
    void deliver(const Pending& to, const std::optional<QImage>& image);

    std::deque<std::optional<QImage>> m_script; // nullopt: cancel
    std::optional<Pending> m_waiting;
    QList<Source> m_requests;
    QList<Editing> m_editings;
    bool m_cameraAvailable = true;
    bool m_libraryAvailable = true;
};

} // namespace rwa
