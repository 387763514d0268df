#pragma once
// The page bookkeeping that the member card's photo pager and the photo viewer
// share: which pages the bounds touch, and moving page views between the set on
// view and the set waiting for reuse.
#include <QSet>
#include <QWidget>
#include <cmath>
#include <functional>
#include <utility>

namespace rwa::pages {

// first = floor(minX / width), last = floor(maxX / width), kept within
// 0 .. count - 1 (first > last without pages); before the view has a width,
// page 0 alone.
inline std::pair<int, int> visibleRange(double offsetX, double width, int count)
{
    int first = 0, last = 0;
    if (width > 0) {
        first = int(std::floor(offsetX / width));
        last = int(std::floor((offsetX + width) / width));
    }
    if (first < 0) first = 0;
    if (last >= count) last = count - 1;
    return {first, last};
}

// Pages of `visible` outside first..last go to `reused` (hidden); every index of
// first..last without a page on view gets one through `show`.
template <class Page>
void place(QSet<Page*>& visible, QSet<Page*>& reused, std::pair<int, int> range, const std::function<int(const Page*)>& indexOf,
           const std::function<void(int)>& show)
{
    const auto [first, last] = range;
    QSet<int> onView;
    for (auto it = visible.begin(); it != visible.end();) {
        const int index = indexOf(*it);
        if (index < first || index > last) {
            (*it)->hide();
            reused.insert(*it);
            it = visible.erase(it);
        } else {
            onView.insert(index);
            ++it;
        }
    }
    for (int i = first; i <= last; ++i)
        if (!onView.contains(i)) show(i);
}

// Takes any page out of `reused`, or nullptr when it is empty.
template <class Page>
Page* takeReused(QSet<Page*>& reused)
{
    if (reused.isEmpty()) return nullptr;
    Page* page = *reused.begin();
    reused.erase(reused.begin());
    return page;
}

} // namespace rwa::pages
