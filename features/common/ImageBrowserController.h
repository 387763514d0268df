#pragma once
// The full-screen photo viewer. The opener sets the mode (`index1`), the source
// (`mutarray`, `photoMemberID`, `ToMemberID`) and the photo to start on
// (`index`, from 1), then pushes it without animation:
//
//     auto* viewer = new ImageBrowserController();
//     viewer->index1 = ImageBrowserController::MemberPhotos;
//     viewer->photoMemberID = member.ToIDNo();
//     viewer->index = 3;
//     nav->pushViewController(viewer, false);
//
// Modes: 1 a member's photos loaded by the viewer (DetPModel; like button for a
// signed-in member), 2 image paths, 3 a restaurant's pictures (maps with
// "PicPath"), 4 the own album (maps with "ID", "photo", "ApproveStatus"; cover
// button), 5 a date's restaurant pictures (paths). Pages zoom and recycle: at
// most two page widgets exist beside the ones waiting for reuse.
//
// A mode outside 1..5 or an empty list shows the black, untitled screen with
// both step buttons inert; `index` is clamped to 1..count.
#include "foundation/models/DetPModel.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/Animation.h"
#include "platform/views/Gestures.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QUrl>
#include <QVariantList>

namespace rwa {

class PagedScrollView;
class ZoomingPhotoPage;

class ImageBrowserController : public OneBaseViewController {
    Q_OBJECT
public:
    enum ImageBrowserMode : qint64 {
        MemberPhotos = 1,
        PhotoPaths = 2,
        RestaurantPictures = 3,
        OwnAlbum = 4,
        DatePictures = 5,
    };
    static constexpr qint64 kButtonLockMs = 300;
    static constexpr qint64 kChromeFadeMs = 250; // the bar and step buttons fade out over this

    explicit ImageBrowserController(QObject* parent = nullptr);
    ~ImageBrowserController() override;

    qint64 index = 1;
    QVariantList mutarray;
    qint64 index1 = 0;
    qint32 photoMemberID = 0;
    qint64 ToMemberID = 0;
    bool isSelect = false;

    QPushButton* zanbutton = nullptr;
    QPushButton* lastbutton = nullptr;
    QPushButton* nextbutton = nullptr;
    QPushButton* coverbutton = nullptr;
    PagedScrollView* scroll = nullptr;

    // The photos shown: the opener's list, or the loaded DetPModels in mode 1.
    const QVariantList& imageData() const { return m_imageData; }
    QList<ZoomingPhotoPage*> visibleImageViews() const { return m_visible.values(); }
    QList<ZoomingPhotoPage*> reusedImageViews() const { return m_reused.values(); }
    int madePageCount() const { return m_made; }

    // The full, escaped URL of entry `i` for the mode (empty outside 1..5).
    QUrl checkImage(int i) const;
    // The page on view (content offset / screen width).
    int currentPage() const;

public slots:
    void button(QPushButton* sender);
    void zan();
    void conver();
    void showImages();
    // Hides the navigation bar (faded) with both step buttons while the bar shows,
    // and shows all three again otherwise.
    void showOrHiden();
    // A pinch on `view`: scaled by the product of the scales of every ended pinch
    // and the running one. A photo page zooms within its limits; a scale that is
    // not a positive number is ignored.
    void changeBigandSmall(QWidget* view, GestureRecognizer::State state, double scale);
    double pinchScale() const { return m_pinchScale; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    enum class StepState { Gray, LastGray, NextGray, Normal };
    void loadImage();
    void createimage();
    void showImageViewAtIndex(int i);
    void afterScroll();
    void didEndDecelerating();
    void setStepState(StepState s);
    void setLikedLook(bool liked);
    void setCoverState(const QVariantMap& photo);
    void openBtnEnable();
    int count() const { return int(m_imageData.size()); }
    bool modeIsKnown() const { return index1 >= MemberPhotos && index1 <= DatePictures; }

    QVariantList m_imageData;
    QSet<ZoomingPhotoPage*> m_visible;
    QSet<ZoomingPhotoPage*> m_reused;
    int m_made = 0;
    double m_pinchScale = 1.0;
    bool m_hidBar = false;
    QPointer<Animation> m_chromeFade;
    void showChrome();
    bool chromeFading() const { return m_chromeFade && m_chromeFade->isRunning(); }
    void applyPinchScale(QWidget* view, double scale);
};

} // namespace rwa
