/*
 * Lays out and feeds two collection views through one object that is data source and delegate of
 * both. initInterestAndSports picks the list and the container by tag, creates the view on the
 * first call, sizes view and container to the rows needed and reloads. The view then asks back
 * through numberOfItems and cellForItem, where listFor finds the list by the tag stored on the
 * view. List and container therefore have to be set before initInterestAndSports is called.
 */
#include "features/common/InterestSportsGrid.h"

#include "features/common/SportCollectionViewCell.h"
#include "foundation/ui/IconAndColor.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

// A cell of 60 and its gap of 10 share what the two side margins of 20 leave: at width 375 that is
// 335 / 70, so 4 per row, and 10 entries need 3 rows. A screen too narrow for one cell gives
// perRow 0 and returns 1 before the modulo could divide by zero.
int InterestSportsGrid::rowsFor(int count, double screenWidth)
{
    const int perRow = int((screenWidth - 40) / 70);
    const int rows = perRow > 0 ? count / perRow : 0;
    if (rows == 0) return 1;
    return (count % perRow) != 0 ? rows + 1 : rows;
}

std::pair<QString, QString> InterestSportsGrid::splitEntry(const QString& entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    if (bar < 0) return {entry, QString()};
    const qsizetype next = entry.indexOf(QLatin1Char('|'), bar + 1);
    return {entry.left(bar), entry.mid(bar + 1, next < 0 ? -1 : next - bar - 1)};
}

const QStringList& InterestSportsGrid::listFor(const CollectionView& view) const
{
    return tagOf(&view) == kInterestsTag ? interestArr : sportsArr;
}

CollectionView* InterestSportsGrid::initInterestAndSports(int tag)
{
    QWidget* container = tag == kInterestsTag ? interestView.data() : sportsView.data();
    if (!container) return nullptr;
    const double screenW = Application::mainScreenSize().width();
    const int n = int((tag == kInterestsTag ? interestArr : sportsArr).size());
    const int rows = rowsFor(n, screenW);
    const QString name = tag == kInterestsTag ? QStringLiteral("interestGrid") : QStringLiteral("sportsGrid");
    // A container refilled for the next member keeps its grid and the grid its cells.
    auto* view = container->findChild<CollectionView*>(name, Qt::FindDirectChildrenOnly);
    if (!view) {
        auto layout = std::make_unique<GridLayout>(QSizeF(kItemWidth, kItemHeight), 10, 10, QMarginsF(20, 0, 20, 0));
        view = new CollectionView(std::move(layout), container);
        view->setObjectName(name);
        setTag(view, tag);
        view->setDataSource(this);
        view->setDelegate(this);
        // The view is made as high as all its rows, so it has nothing to scroll itself.
        view->setScrollEnabled(false);
        view->registerClass<SportCollectionViewCell>(reuseIdentifier());
    }
    view->setGeometry(0, 0, int(screenW), int(rows * kRowHeight));
    container->resize(container->width() > 0 ? container->width() : int(screenW), int(rows * kRowHeight));
    view->show();
    view->reloadData();
    return view;
}

int InterestSportsGrid::numberOfItems(CollectionView& view)
{
    return int(listFor(view).size());
}

CollectionViewCell* InterestSportsGrid::cellForItem(CollectionView& view, int item)
{
    auto* cell = static_cast<SportCollectionViewCell*>(view.dequeueReusableCell(reuseIdentifier()));
    const QStringList& list = listFor(view);
    // An index outside the list becomes an empty entry, so the cell comes out blank.
    const auto [titleText, iconName] = splitEntry(item >= 0 && item < list.size() ? list[item] : QString());
    // These labels only carry text, font and colour into the cell; they die on return, so
    // loadIconLbl must not keep pointers to them.
    QLabel icon, title;
    if (!iconName.isNull()) {
        IconAndColor& ic = IconAndColor::sharedManager().getIconAndColor(iconName);
        icon.setText(ic.iconText());
        QPalette p = icon.palette();
        p.setColor(QPalette::WindowText, ic.iconColor().isValid() ? ic.iconColor() : QColor(Qt::black));
        icon.setPalette(p);
    }
    icon.setFont(iconFont(45));
    title.setText(titleText);
    title.setFont(systemFontOfSize(12));
    QPalette tp = title.palette();
    tp.setColor(QPalette::WindowText, Qt::black);
    title.setPalette(tp);
    cell->loadIconLbl(icon, title);
    return cell;
}

} // namespace rwa
