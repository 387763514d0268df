#pragma once
// A tile of the photo album: the picture (`img`), the delete button (`delete1`, the
// glyph U+E629 at its top right; its tag is the tile's index) and the state bar
// (`titleview`) at the foot of the picture with its label (`title`). The last tile
// of the grid is the add tile: the picture "plus", no delete button, no bar.
// Reused by the album's grid under "ChImageCell".
#include "platform/views/CollectionView.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>

namespace rwa {

class PhotoModel;
class RWImageView;

class ChImageCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr double kDeleteSide = 28;
    static constexpr double kBarHeight = 20;

    explicit ChImageCell(const QString& reuseIdentifier = QStringLiteral("ChImageCell"), QWidget* parent = nullptr);

    RWImageView* img = nullptr;
    QPushButton* delete1 = nullptr;
    QWidget* titleview = nullptr;
    QLabel* title = nullptr;

    // Every fill starts here: bar and label shown, delete button shown, white text on
    // a black bar (a reused tile keeps nothing of its earlier photo).
    void resetLook();
    // The add tile.
    void fillAddTile();
    // Photo tile `index`: the picture at `imageRoot` + the photo's path, the delete
    // button tagged with the index, the state of the photo's review.
    void fillPhoto(const PhotoModel& photo, int index, const QString& imageRoot);

    // The label's text colour and the bar's colour as shown.
    QColor titleColor() const;
    QColor barColor() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void setBarColor(const QColor& c);
    void setTitleColor(const QColor& c);
};

} // namespace rwa
