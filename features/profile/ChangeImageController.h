#pragma once
// The album screen "相册管理" of the own profile: the member's photos as a grid of
// tiles with the review state of each and the mark of the cover, and an add tile at
// the end. A tile opens the photo viewer on that photo (where an approved photo can
// become the cover); its delete button deletes the photo; the add tile offers the
// library or the camera and runs the shared pick, edit and upload flow, after which
// the album reloads. The album reloads each time the screen comes on view.
//
// A delete's answer removes the photo whose id the request sent, wherever it stands
// by then (the grid may have changed while the request was out); the own main photo
// follows only when that photo was the first.
//
// Its back button pops it and clears AppState::toiuxiangBool when it is set.
#include "features/profile/ChImaModel.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/CollectionView.h"

#include <QPointer>

namespace rwa {


class pickEditUploadFlow;

class ChangeImageController : public OneBaseViewController, public CollectionViewDataSource, public CollectionViewDelegate {
    Q_OBJECT
public:
    static constexpr double kSectionInset = 5;
    static constexpr double kItemSpacing = 3;
    static constexpr double kGridTop = 64;

    explicit ChangeImageController(QObject* parent = nullptr);
    ~ChangeImageController() override;

    // The side of a square tile on a screen that wide: a third of (width - 20) on a
    // 320-point screen, a quarter on any other.
    static double itemSide(double screenWidth);

    // The last album the service gave.
    const ChImaModel& chimaModel() const { return m_chimaModel; }
    CollectionView* collectionview() const { return m_collectionview; }
    pickEditUploadFlow* flow() const { return m_flow; }
    // The source sheet of the add tile while it is up.
    ActionSheet* sourceSheet() const { return m_sheet; }
    // Albums taken from replies since the screen was made (failed loads not counted).
    int loadedAlbums() const { return m_loadedAlbums; }

    // Asks the service for the album.
    void loadData();

    // CollectionView
    int numberOfItems(CollectionView&) override;
    CollectionViewCell* cellForItem(CollectionView& view, int item) override;
    void didSelectItem(CollectionView&, int item) override;

public slots:
    // A tile's delete button (its tag is the tile's index): deletes that photo.
    void delete1(QObject* sender);
    void goBackAction() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void albumReplied(const QVariant& reply);
    void deleteReplied(const QString& photoId, const QVariant& reply);
    void openViewer(int item);
    void showSourceSheet();

    ChImaModel m_chimaModel;
    CollectionView* m_collectionview = nullptr;
    pickEditUploadFlow* m_flow = nullptr;
    QPointer<ActionSheet> m_sheet;
    int m_loadedAlbums = 0;
};

} // namespace rwa
