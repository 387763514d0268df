#pragma once
// One item of the interests and sports grids: an icon glyph over a title, in a
// 60 x 80 item. Reused by its collection view under "UICollectionViewCell".
#include "platform/views/CollectionView.h"

#include <QLabel>

namespace rwa {

class SportCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit SportCollectionViewCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    QLabel* iconLbl = nullptr;
    QLabel* textLbl = nullptr;

    // Copies text, font and colour of the two prepared labels into the cell.
    void loadIconLbl(const QLabel& icon, const QLabel& text);

protected:
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace rwa
