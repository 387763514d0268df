#pragma once
// The two icon grids of a member card: interests (collection view tag 10) and
// liked sports (tag 11). Each entry is a title and an icon name joined by "|";
// the icon name is looked up in IconAndColor. The grid is the data source of
// both collection views, which reuse their cells; a tap does nothing.
//
//     grid.interestArr = member.MemberInterest().split(',');
//     grid.interestView = container;
//     grid.initInterestAndSports(InterestSportsGrid::kInterestsTag);
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/views/CollectionView.h"

namespace rwa {

class InterestSportsGrid : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    static constexpr int kInterestsTag = 10;
    static constexpr int kSportsTag = 11;
    static constexpr double kItemWidth = 60;
    static constexpr double kItemHeight = 80;
    static constexpr double kRowHeight = 90;
    static QString reuseIdentifier() { return QStringLiteral("UICollectionViewCell"); }

    QStringList interestArr;
    QStringList sportsArr;
    QPointer<QWidget> interestView;
    QPointer<QWidget> sportsView;

    // Builds the grid of `tag` into its container (or reloads the one built there
    // before) and makes the container as high as the grid. Returns the collection view.
    CollectionView* initInterestAndSports(int tag);

    // Rows of a grid of `count` items on a screen `screenWidth` wide (at least 1).
    static int rowsFor(int count, double screenWidth);
    // The title and the icon name of one entry; an entry without "|" has no icon.
    static std::pair<QString, QString> splitEntry(const QString& entry);

    int numberOfItems(CollectionView& view) override;
    CollectionViewCell* cellForItem(CollectionView& view, int item) override;

private:
    const QStringList& listFor(const CollectionView& view) const;
};

} // namespace rwa
