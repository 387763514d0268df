#pragma once
// The image picker: the member takes a picture with the camera or chooses one from the
// photo library; the caller gets the picture, or learns that the member cancelled.
// The answer always comes on a later turn of the main queue (through the Scheduler),
// and is dropped when the caller's context object is gone.
//
// Local form: a file dialog for pictures (for either source), then, with editing allowed,
// the square crop (SquareCropView). Without a display (offscreen) there is no one to
// choose, so it picks from sample pictures it draws itself, a different one each time,
// and keeps their middle square. Tests install ImagePickerKitDriver.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace rwa {

class ImagePickerKit : public QObject {
    Q_OBJECT
public:
    enum class Source { Camera, PhotoLibrary };
    // What the picker lets the member do with the chosen picture before it is handed
    // over: nothing, or move and zoom it under a square and keep that square.
    enum class Editing { None, SquareCrop };

    struct Result {
        Source source = Source::PhotoLibrary;
        bool cancelled = true;
        QImage image; // upright; null when cancelled
    };
    using Done = std::function<void(const Result&)>;

    static ImagePickerKit& shared();
    static void install(ImagePickerKit* impl);

    virtual bool isSourceAvailable(Source source) const = 0;
    // Starts a pick from `source` over `parent`; `done` gets the answer unless `context`
    // went first. False (and no answer) when the source is not available. With editing
    // allowed, the answer is the square the member kept.
    virtual bool pick(Source source, QWidget* parent, QObject* context, Done done, Editing editing = Editing::None) = 0;
    // Whether a member chooses each picture (false: pictures come without anyone
    // choosing, so asking again for another is no use).
    virtual bool isMemberChoosing() const { return true; }

protected:
    // Hands an answer to a caller on the next turn of the main queue.
    static void answer(QObject* context, const Done& done, Result result);
};

class LocalImagePickerKit : public ImagePickerKit {
    Q_OBJECT
public:
    bool isSourceAvailable(Source source) const override;
    bool pick(Source source, QWidget* parent, QObject* context, Done done, Editing editing = Editing::None) override;
    bool isMemberChoosing() const override { return hasDisplay() || bool(m_chooser); }

    // What asks the member for a picture file: the desktop's file dialog, over the window
    // of the screen that asked (never a child of that screen: a push may close the screen
    // while the dialog is up). Tests put their own in; an empty one restores the dialog.
    using FileChooser =
        std::function<QString(QWidget* window, const QString& title, const QString& folder, const QString& filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // Whether there is a display to show a file dialog on.
    static bool hasDisplay();
    // The sample picture number `index` (they repeat after a few).
    static QImage samplePicture(int index);
    static int sampleCount();
    // Reads a picture file, upright; null when it is not a picture.
    static QImage readPicture(const QString& path);
    // The largest square in the middle of a picture (the crop a member leaves as it is).
    static QImage middleSquare(const QImage& picture);

private:
    int m_nextSample = 0;
    FileChooser m_chooser;
};

} // namespace rwa
