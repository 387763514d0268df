/*
 * Shows rows grouped in sections inside a scrolling viewport, giving cells only to rows that meet
 * the visible band. Heights flow one way: rebuildGeometry collects them as runs of equal rows,
 * recomputeTops turns the runs into positions, and layoutContent reads those positions to recycle,
 * request and place cells. Whatever changes heights or the rows sliding out must therefore call
 * recomputeTops and then layoutContent. Selection and swipe state belong to the table and are
 * keyed by index path, so they outlast the cell that displays them. Cells report presses and
 * delete taps back to the table, which passes them to the delegate or data source.
 */
#include "platform/views/TableView.h"

#include "platform/views/Animation.h"
#include "platform/views/ShowTogether.h"
#include "platform/core/LogCategories.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace rwa {

namespace {
const QColor kSelectedColor(0xd9, 0xd9, 0xd9);
const QColor kDeleteColor(0xff, 0x3b, 0x30);
constexpr double kSwipeOpenVelocity = 300; // points per second to the left opens the row whatever its position

// Takes the section views off view and frees them later (the map is left as it is).
void dropSectionViews(const std::map<int, QWidget*>& views)
{
    // The map still points at these views afterwards, so both callers clear or replace it before
    // the event loop runs the deferred deletes.
    for (const auto& [section, v] : views) {
        v->hide();
        v->deleteLater();
    }
}

// Rounds the two edges rather than the height, so neighbours share an edge and leave no gap or
// overlap. Two rows of 44.5 from 0 become 0 to 45 and 45 to 89, one pixel row apart in height. A
// bottom above the top gives height 0.
QRect pixelRect(double x, double top, double w, double bottom)
{
    const int y0 = int(std::lround(top)), y1 = int(std::lround(bottom));
    return QRect(int(std::lround(x)), y0, int(std::lround(w)), std::max(0, y1 - y0));
}
} // namespace

// --- TableViewCell ------------------------------------------------------------

TableViewCell::TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier)
{
    setObjectName(QStringLiteral("tableViewCell"));
    m_deleteButton = new QPushButton(QStringLiteral("删除"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setFlat(true);
    m_deleteButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; }").arg(kDeleteColor.name()));
    m_deleteButton->hide();
    QObject::connect(m_deleteButton, &QPushButton::clicked, this, [this] {
        if (m_table) m_table->deleteTapped(this);
    });
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
}

void TableViewCell::setSelected(bool selected)
{
    if (m_selected == selected) return;
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    update();
}

// A negative offset is cut to 0, so the content can't move right of its closed position. No upper
// limit is set here; crossDragMoved applies its own.
void TableViewCell::setSwipe(double offset)
{
    m_swipe = std::max(0.0, offset);
    placeContent();
}

// The content keeps its full width and moves left, and the button fills exactly the strip that
// this frees. With width 320 and offset 80 the content covers -80 to 240 and the button 240 to
// 320. An offset that rounds to 0 hides the button.
void TableViewCell::placeContent()
{
    const int s = int(std::lround(m_swipe));
    m_contentView->setGeometry(-s, 0, width(), height());
    m_deleteButton->setGeometry(width() - s, 0, s, height());
    m_deleteButton->setVisible(s > 0);
}

void TableViewCell::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeContent();
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    // Pressed and selected look alike. Child widgets paint after their parent, so this fill lies
    // behind the cell's own views.
    if (m_selectionStyle == SelectionStyle::None || !(m_selected || m_highlighted)) return;
    QPainter p(this);
    p.fillRect(rect(), kSelectedColor);
}

void TableViewCell::mousePressEvent(QMouseEvent* e)
{
    // A cell without a table leaves the event to the base class; with one, accepting it keeps it
    // from propagating to the parent widget.
    if (e->button() != Qt::LeftButton || !m_table) return QWidget::mousePressEvent(e);
    e->accept();
    m_table->cellPressed(this);
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_table) return QWidget::mouseReleaseEvent(e);
    e->accept();
    // The release can arrive with the pointer outside the cell, and such a release must not select
    // the row.
    m_table->cellReleased(this, rect().contains(e->position().toPoint()));
}

// --- TableView ----------------------------------------------------------------

TableView::TableView(QWidget* parent) : ScrollView(parent, Qt::Vertical)
{
    setObjectName(QStringLiteral("tableView"));
    connect(this, &ScrollView::willBeginDragging, this, [this] { hideDeleteButton(true); });
}

TableView::~TableView() = default;

void TableView::registerFactory(const QString& reuseIdentifier, CellFactory factory)
{
    m_pool.registerFactory(reuseIdentifier, std::move(factory));
}

TableViewCell* TableView::dequeueReusableCell(const QString& reuseIdentifier)
{
    bool created = false;
    TableViewCell* cell = m_pool.dequeue(reuseIdentifier, viewport(), created);
    // A factory may build the cell with another identifier or none, so a new cell is stamped with
    // the one it was requested under.
    if (cell && created) cell->m_reuseIdentifier = reuseIdentifier;
    return cell;
}

int TableView::pooledCellCount() const
{
    return m_pool.size();
}

int TableView::liveCellCount() const
{
    int ghosts = 0;
    for (const auto& g : m_ghosts) ghosts += g.cell ? 1 : 0;
    return int(m_visible.size()) + pooledCellCount() + ghosts;
}

// Strips a cell of everything tied to its row before the pool gets it. Null is accepted because a
// ghost's cell pointer may have gone null. When the pool refuses the cell, it is destroyed.
void TableView::recycle(TableViewCell* cell)
{
    if (!cell) return;
    // Inside a pass the cell is not hidden here, as the same pass may hand it out again for
    // another row.
    if (!m_pool.inPass()) cell->hide();
    cell->m_indexPath = {};
    cell->setHighlighted(false);
    cell->setSelected(false);
    cell->setSwipe(0);
    if (!m_pool.put(cell)) destroyCell(cell);
}

// Detaching the cell from the table takes effect at once: until the deferred delete runs, its
// mouse events go to the base class and its button does nothing.
void TableView::destroyCell(TableViewCell* cell)
{
    cell->hide();
    // Possibly inside one of the cell's own event handlers: let it unwind first.
    cell->m_table = nullptr;
    cell->deleteLater();
}

// The result must be held in a local for as long as the pass should last. The second callback
// recognises a cell placed in this table: layoutContent sets both the table and a valid path, and
// recycle clears the path.
ReusePool<TableViewCell>::Pass TableView::reusePass()
{
    return {m_pool, [this](TableViewCell* cell) { destroyCell(cell); },
            [this](const TableViewCell* cell) { return cell->m_table == this && cell->m_indexPath.isValid(); }};
}

// A negative, infinite or NaN answer falls back to m_rowHeight. Zero is accepted, and
// layoutContent then makes no cell for the row.
double TableView::rowHeightFor(const IndexPath& p)
{
    const double h = m_delegate ? m_delegate->heightForRow(*this, p) : -1;
    return std::isfinite(h) && h >= 0 ? h : m_rowHeight;
}

// An unknown section counts as having no rows, so callers can test a row against this without
// checking the upper section bound first.
int TableView::numberOfRows(int section) const
{
    return section >= 0 && section < int(m_sections.size()) ? m_sections[size_t(section)].rows : 0;
}

namespace {
// The run holding a row: the last one that starts at or before it (runs cover every row).
template <class Runs>
auto runOf(Runs& runs, int row)
{
    // Finds the first run that starts after the row and steps back one. With runs starting at 0, 3
    // and 10, row 5 finds the run at 10 and returns the one at 3. The row must be 0 or more and
    // the runs not empty, or the step back leaves the range.
    auto it = std::upper_bound(runs.begin(), runs.end(), row, [](int r, const auto& run) { return r < run.first; });
    return it - 1;
}

// Heights that are whole multiples of 1/64 add up without rounding, so a run of them
// gives each row the top a row-by-row sum would.
bool addsUpExactly(double h)
{
    // 44.5 * 64 is 2848, a whole number, so it passes; 44.3 * 64 is 2835.2 and does not. The upper
    // bound leaves room in a double's 53 bits for summing many rows.
    return h < 1e9 && std::floor(h * 64) == h * 64;
}
} // namespace

// Reads placed, not runs, so a height changed by setHeight shows only after recomputeTops.
double TableView::Section::heightOf(int row) const
{
    return runOf(placed, row)->height;
}

double TableView::Section::topOf(int row) const
{
    // For a run that starts at row 10 with top 440 and height 44, row 12 lies at 440 + 2 * 44 =
    // 528.
    const auto it = runOf(placed, row);
    return it->top + (row - it->first) * it->height;
}

int TableView::Section::rowAt(double y) const
{
    auto it = std::upper_bound(placed.begin(), placed.end(), y, [](double v, const Run& run) { return v < run.top; });
    // Happens when there are no rows, or when y lies above row 0, as in the section header or in
    // the gap of a row sliding out in front of it.
    if (it == placed.begin()) return -1;
    --it;
    // Rows without height all share the run's top, so the last of them is the answer; this also
    // avoids dividing by zero.
    if (it->height <= 0) return it->first + it->count - 1;
    // With height 44 and 10 rows from top 0, y = 100 gives row 2 and y = 1000 is held at row 9. A
    // point below the run, in a gap or footer, thus still yields a row, and callers must check
    // that the row reaches down to it.
    int k = int(std::clamp(std::floor((y - it->top) / it->height), 0.0, double(it->count - 1)));
    // The division may round across a row's edge: settle on the tops themselves.
    while (k + 1 < it->count && it->top + (k + 1) * it->height <= y) ++k;
    while (k > 0 && it->top + k * it->height > y) --k;
    return it->first + k;
}

// Splits the run that holds the row into at most three. Setting row 4 of a run of 10 rows from 44
// to 60 leaves rows 0 to 3 at 44, row 4 at 60 and rows 5 to 9 at 44. Order and full coverage are
// kept, which runOf depends on.
void TableView::Section::setHeight(int row, double height)
{
    const auto it = runOf(runs, row);
    if (it->height == height) return;
    // Copied because erasing the run below invalidates the iterator.
    const Run run = *it;
    std::vector<Run> parts;
    if (row > run.first) parts.push_back({run.first, row - run.first, run.height, 0});
    parts.push_back({row, 1, height, 0});
    const int after = run.first + run.count - 1 - row;
    if (after > 0) parts.push_back({row + 1, after, run.height, 0});
    runs.insert(runs.erase(it), parts.begin(), parts.end());
}

void TableView::measureRows(Section& sec, int s)
{
    // The data source is used unchecked: rebuildGeometry counts no sections without one, so this
    // isn't reached then.
    sec.rows = std::max(0, m_dataSource->numberOfRows(*this, s));
    sec.runs.clear();
    if (sec.rows == 0) return;
    if (const std::optional<std::vector<int>> changes = m_delegate ? m_delegate->rowHeightChanges(*this, s) : std::nullopt) {
        int first = 0;
        double h = rowHeightFor({s, 0});
        for (const int c : *changes) {
            // Drops duplicates, entries out of order, rows past the end, and row 0, whose height
            // is already known. For 100 rows, the list 0, 20, 20, 150 gives two runs, rows 0 to 19
            // and 20 to 99.
            if (c <= first || c >= sec.rows) continue;
            sec.runs.push_back({first, c - first, h, 0});
            first = c;
            h = rowHeightFor({s, c});
        }
        sec.runs.push_back({first, sec.rows - first, h, 0});
        return;
    }
    // Row by row; equal neighbours share a run while the sums stay exact.
    bool exact = true;
    for (int r = 0; r < sec.rows; ++r) {
        const double h = rowHeightFor({s, r});
        // Once one height fails the test, every later row gets a run of its own, even beside an
        // equal neighbour. Heights 44, 44, 44.3, 44.3 give three runs: two rows together, then two
        // single rows.
        exact = exact && addsUpExactly(h);
        if (exact && !sec.runs.empty() && sec.runs.back().height == h) ++sec.runs.back().count;
        else sec.runs.push_back({r, 1, h, 0});
    }
}

void TableView::rebuildGeometry()
{
    const int ns = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
    // All earlier measurements are discarded here. While the delegate is asked below, the new
    // sections are only partly filled and have no tops yet, so geometry read from inside those
    // calls is not meaningful.
    m_sections.assign(size_t(ns), Section{});
    for (int s = 0; s < ns; ++s) {
        Section& sec = m_sections[size_t(s)];
        const double hh = m_delegate ? m_delegate->heightForHeader(*this, s) : -1;
        const double fh = m_delegate ? m_delegate->heightForFooter(*this, s) : -1;
        sec.headerHeight = std::isfinite(hh) && hh >= 0 ? hh : m_headerHeight;
        sec.footerHeight = std::isfinite(fh) && fh >= 0 ? fh : m_footerHeight;
        measureRows(sec, s);
    }
    recomputeTops();
}

// Walks the sections from top to bottom, accumulating heights into section tops, placed runs and
// ghost tops. A ghost takes up its remaining height in front of row `before`, which splits a run
// there. For 10 rows of 44 and a ghost of 44 before row 3, rows 0 to 2 start at 0, the ghost at
// 132 and rows 3 to 9 at 176.
void TableView::recomputeTops()
{
    double y = m_tableHeaderHeight;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        Section& sec = m_sections[s];
        sec.top = y;
        const double rowsTop = y + sec.headerHeight;
        // Rows sliding out keep room in front of the row that follows them while it closes up.
        std::vector<Ghost*> gaps;
        for (auto& g : m_ghosts)
            if (g.section == int(s)) gaps.push_back(&g);
        // Neighbouring deleted rows share the same `before`; a stable sort keeps them in their old
        // order from top to bottom.
        std::stable_sort(gaps.begin(), gaps.end(), [](Ghost* a, Ghost* b) { return a->before < b->before; });
        size_t gi = 0;
        double acc = 0;
        sec.placed.clear();
        sec.placed.reserve(sec.runs.size() + gaps.size());
        for (const Run& run : sec.runs) {
            const int end = run.first + run.count;
            for (int first = run.first; first < end;) {
                // Takes every gap due at or before this row. The next gap then lies strictly
                // further on, so each piece below has at least one row and the loop advances.
                while (gi < gaps.size() && gaps[gi]->before <= first) {
                    gaps[gi]->top = rowsTop + acc;
                    acc += gaps[gi]->remaining;
                    ++gi;
                }
                const int stop = gi < gaps.size() && gaps[gi]->before < end ? gaps[gi]->before : end;
                sec.placed.push_back({first, stop - first, run.height, acc});
                acc += (stop - first) * run.height;
                first = stop;
            }
        }
        // Gaps left over belong behind the last row, or to a section that has no rows now. They
        // still count towards the section's height until they close.
        for (; gi < gaps.size(); ++gi) {
            gaps[gi]->top = rowsTop + acc;
            acc += gaps[gi]->remaining;
        }
        sec.rowsHeight = acc;
        y += sec.height();
    }
    // layoutContent works out the table footer's position from this size, so the footer height has
    // to be part of it.
    setContentSize(QSizeF(width(), y + m_tableFooterHeight));
}

// A row that doesn't exist gives an empty rectangle. A row of height 0 gives one whose isValid()
// is also false, so callers that must tell the two apart check the row count too.
QRectF TableView::rectForRow(const IndexPath& p) const
{
    if (p.section < 0 || p.section >= int(m_sections.size())) return {};
    const Section& sec = m_sections[size_t(p.section)];
    if (p.row < 0 || p.row >= sec.rows) return {};
    return QRectF(0, sec.top + sec.headerHeight + sec.topOf(p.row), width(), sec.heightOf(p.row));
}

QRectF TableView::rectForHeader(int s) const
{
    if (s < 0 || s >= int(m_sections.size())) return {};
    const Section& sec = m_sections[size_t(s)];
    return QRectF(0, sec.top, width(), sec.headerHeight);
}

QRectF TableView::rectForFooter(int s) const
{
    if (s < 0 || s >= int(m_sections.size())) return {};
    const Section& sec = m_sections[size_t(s)];
    return QRectF(0, sec.top + sec.headerHeight + sec.rowsHeight, width(), sec.footerHeight);
}

QRectF TableView::rectForSection(int s) const
{
    if (s < 0 || s >= int(m_sections.size())) return {};
    const Section& sec = m_sections[size_t(s)];
    return QRectF(0, sec.top, width(), sec.height());
}

IndexPath TableView::indexPathForRowAt(QPointF vp) const
{
    const double y = vp.y() + contentOffset().y();
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& sec = m_sections[s];
        // The lower edge is excluded, so a point on the border of two sections belongs to the
        // lower one.
        if (y < sec.top || y >= sec.top + sec.height()) continue;
        const double ry = y - sec.top - sec.headerHeight;
        // The last row whose top is at or above the point holds it, if it reaches down to it.
        const int r = sec.rowAt(ry);
        // If row 2 ends at 132 and a gap of 44 follows, a point at 150 still gets row 2 from
        // rowAt, but fails this test and hits no row.
        if (r >= 0 && ry < sec.topOf(r) + sec.heightOf(r)) return {int(s), r};
        return {};
    }
    return {};
}

TableViewCell* TableView::cellForRow(const IndexPath& p) const
{
    const auto it = m_visible.find(p);
    return it == m_visible.end() ? nullptr : it->second;
}

QList<TableViewCell*> TableView::visibleCells() const
{
    // m_visible is ordered by section and then row, so the cells come out from top to bottom.
    QList<TableViewCell*> out;
    for (const auto& [p, c] : m_visible) out.append(c);
    return out;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> out;
    for (const auto& [p, c] : m_visible) out.append(p);
    return out;
}

QWidget* TableView::headerViewForSection(int s) const
{
    const auto it = m_headerViews.find(s);
    return it == m_headerViews.end() ? nullptr : it->second;
}

QWidget* TableView::footerViewForSection(int s) const
{
    const auto it = m_footerViews.find(s);
    return it == m_footerViews.end() ? nullptr : it->second;
}

namespace {
double naturalHeight(QWidget* v)
{
    // WA_Resized tells a height that was set explicitly from the default one of a fresh widget.
    // Without it the size hint decides, and the hint's -1 for a plain widget becomes 0.
    return v->height() > 0 && v->testAttribute(Qt::WA_Resized) ? v->height() : std::max(0, v->sizeHint().height());
}
} // namespace

// Takes over the new view and frees the previous one, unless both are the same. Null empties the
// slot. The height is measured only here, so a view whose height changes later must be set again.
void TableView::setEndView(QPointer<QWidget>& slot, double& height, QWidget* view)
{
    if (slot && slot != view) slot->deleteLater();
    slot = view;
    height = 0;
    if (view) {
        height = naturalHeight(view);
        view->setParent(viewport());
        view->show();
    }
    recomputeTops();
    layoutContent();
}

void TableView::setTableHeaderView(QWidget* view)
{
    setEndView(m_tableHeader, m_tableHeaderHeight, view);
}

void TableView::setTableFooterView(QWidget* view)
{
    setEndView(m_tableFooter, m_tableFooterHeight, view);
}

void TableView::reloadData()
{
    // The pass spans the recycling here and the layoutContent at the end, so cells given up by the
    // old rows can serve the new ones.
    const auto pass = reusePass();
    for (auto& g : m_ghosts) recycle(g.cell);
    m_ghosts.clear();
    for (auto& [p, c] : m_visible) recycle(c);
    m_visible.clear();
    dropSectionViews(m_headerViews);
    dropSectionViews(m_footerViews);
    m_headerViews.clear();
    m_footerViews.clear();
    m_swipeOpen = false;
    m_swipeRow = {};
    rebuildGeometry();
    if (m_selected.isValid() && !rectForRow(m_selected).isValid()) m_selected = {};
    // The content may have become shorter than the old offset allows. During a drag the offset is
    // left alone.
    if (!isDragging()) applyOffset(clampedOffset(contentOffset()));
    layoutContent();
}

void TableView::reloadRows(const QList<IndexPath>& paths)
{
    bool any = false;
    for (const IndexPath& p : paths) {
        if (!rectForRow(p).isValid()) continue;
        // This changes only the section's runs; positions are recomputed once after the loop,
        // however many rows were named. Row counts are not asked for again.
        m_sections[size_t(p.section)].setHeight(p.row, rowHeightFor(p));
        const auto it = m_visible.find(p);
        if (it != m_visible.end()) {
            recycle(it->second);
            m_visible.erase(it);
        }
        any = true;
    }
    if (!any) return;
    recomputeTops();
    layoutContent();
}

void TableView::deleteRows(QList<IndexPath> paths, RowAnimation animation)
{
    // The binary searches below need sorted paths, and a duplicate would be counted as two deleted
    // rows.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    // A previous deletion still closing up finishes at once.
    for (auto& g : m_ghosts) recycle(g.cell);
    m_ghosts.clear();
    m_swipeOpen = false;
    m_swipeRow = {};

    // Paths use the old numbering, and this gives the shift to the new one. With rows 2 and 5
    // deleted, old row 7 becomes 5, and deleted row 5 becomes a ghost before new row 4, which was
    // row 6.
    auto deletedBefore = [&](int section, int row) {
        int n = 0;
        for (const IndexPath& d : paths) n += d.section == section && d.row < row;
        return n;
    };
    std::vector<int> expected(m_sections.size());
    for (size_t s = 0; s < m_sections.size(); ++s) expected[s] = m_sections[s].rows;

    std::map<IndexPath, TableViewCell*> moved;
    std::vector<Ghost> ghosts;
    for (auto& [p, c] : m_visible) {
        const bool deleted = std::binary_search(paths.begin(), paths.end(), p);
        if (!deleted) {
            moved[{p.section, p.row - deletedBefore(p.section, p.row)}] = c;
            continue;
        }
        // The height has to be read now, from the old geometry, because rebuildGeometry below
        // replaces it.
        const double h = rectForRow(p).height();
        // With an invalid path the cell can't be highlighted, selected or deleted again while it
        // slides out.
        c->m_indexPath = {};
        c->setHighlighted(false);
        ghosts.push_back(Ghost{c, p.section, p.row - deletedBefore(p.section, p.row), h, h, 0});
    }
    for (const IndexPath& d : paths)
        if (d.section >= 0 && d.section < int(expected.size()) && d.row >= 0 && d.row < m_sections[size_t(d.section)].rows)
            --expected[size_t(d.section)];
    if (m_selected.isValid()) {
        if (std::binary_search(paths.begin(), paths.end(), m_selected)) m_selected = {};
        else m_selected.row -= deletedBefore(m_selected.section, m_selected.row);
    }
    m_visible = std::move(moved);
    // Kept cells must learn their new rows, or their next tap would report the old number.
    for (auto& [p, c] : m_visible) c->m_indexPath = p;

    rebuildGeometry();
    // Deleting 2 of 10 rows must leave the data source reporting 8. It has to drop the rows before
    // calling deleteRows, otherwise the counts differ and the table reloads without animation.
    bool consistent = expected.size() == m_sections.size();
    for (size_t s = 0; consistent && s < expected.size(); ++s) consistent = expected[s] == m_sections[s].rows;
    if (!consistent) {
        // The data source's counts do not match the deletion: show what it says now.
        qCWarning(lcUi, "TableView: row counts after a deletion do not match; reloading");
        for (auto& g : ghosts) recycle(g.cell);
        reloadData();
        return;
    }
    // No ghosts means that none of the deleted rows had a cell, so there is nothing to slide out.
    if (animation == RowAnimation::None || ghosts.empty()) {
        for (auto& g : ghosts) recycle(g.cell);
        if (!isDragging()) applyOffset(clampedOffset(contentOffset()));
        layoutContent();
        return;
    }
    m_ghosts = std::move(ghosts);
    // Puts the leaving cells at the bottom of the stack, so the rows closing up pass over them.
    for (auto& g : m_ghosts) g.cell->lower();
    recomputeTops();
    layoutContent();
    Animation::start(
        this, kRowAnimationMs, AnimationCurve::EaseInOut,
        [this, animation](double t) {
            for (auto& g : m_ghosts) {
                // The gap shrinks while the cell keeps its full height. For a row of 44 at t =
                // 0.25 the gap is 33, so the rows below have moved up by 11.
                g.remaining = g.height * (1 - t);
                // Right leaves to the right, Left and Automatic to the left. The other animations
                // don't move sideways, and Top and Bottom rely on the closing rows to cover the
                // cell.
                g.slide = animation == RowAnimation::Right                                          ? width() * t
                          : animation == RowAnimation::Left || animation == RowAnimation::Automatic ? -width() * t
                                                                                                    : 0;
                if (g.cell && animation == RowAnimation::Fade) setOpacity(g.cell, 1 - t);
            }
            recomputeTops();
            layoutContent();
        },
        [this](bool) {
            for (auto& g : m_ghosts) {
                // The cell goes back to the pool, so a fade must be undone or its next row would
                // be invisible.
                if (g.cell) setOpacity(g.cell, 1);
                recycle(g.cell);
            }
            m_ghosts.clear();
            recomputeTops();
            if (!isDragging()) applyOffset(clampedOffset(contentOffset()));
            layoutContent();
        });
}

void TableView::placeSectionViews(int s, double top, double bottom, std::map<int, QWidget*>& headers,
                                  std::map<int, QWidget*>& footers, QList<QWidget*>& shown)
{
    const double off = contentOffset().y();
    auto place = [&](std::map<int, QWidget*>& current, std::map<int, QWidget*>& next, const QRectF& r, bool header) {
        // A view skipped here stays in the current map, and layoutContent drops what remains
        // there.
        if (r.height() <= 0 || r.bottom() <= top || r.top() >= bottom) return;
        QWidget* v = nullptr;
        const auto it = current.find(s);
        if (it != current.end()) {
            v = it->second;
            // Moving the view from one map to the other marks it as still in use and saves it from
            // being dropped.
            current.erase(it);
        } else if (m_delegate) {
            v = header ? m_delegate->viewForHeader(*this, s) : m_delegate->viewForFooter(*this, s);
            if (v) {
                // Changing the parent hides a widget, so a new view joins `shown` to be made
                // visible with the others.
                v->setParent(viewport());
                shown.append(v);
            }
        }
        if (!v) return;
        v->setGeometry(pixelRect(0, r.top() - off, width(), r.bottom() - off));
        v->raise();
        next[s] = v;
    };
    place(m_headerViews, headers, rectForHeader(s), true);
    place(m_footerViews, footers, rectForFooter(s), false);
}

void TableView::layoutContent()
{
    // Data source and delegate calls below can lead back here. A nested layout would change
    // m_visible and the section maps under the running loops, so it is skipped, not queued.
    if (m_inLayout) return;
    const auto pass = reusePass();
    m_inLayout = true;
    const double off = contentOffset().y();
    const double top = off, bottom = off + height();
    const double w = width();

    if (m_tableHeader) m_tableHeader->setGeometry(pixelRect(0, -off, w, m_tableHeaderHeight - off));
    if (m_tableFooter) {
        const double ft = contentSize().height() - m_tableFooterHeight;
        m_tableFooter->setGeometry(pixelRect(0, ft - off, w, ft + m_tableFooterHeight - off));
    }

    // Which rows meet the visible band. Views that come on screen in this pass are shown
    // together at its end.
    QList<QWidget*> shown;
    std::vector<IndexPath> wanted;
    std::map<int, QWidget*> headers, footers;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& sec = m_sections[s];
        if (sec.top + sec.height() <= top) continue;
        // Section tops never decrease, so no later section can reach the band.
        if (sec.top >= bottom) break;
        const double rowsTop = sec.top + sec.headerHeight;
        // Starts at the first row that can meet the band instead of scanning from row 0. With rows
        // of 44 from 0 and a band of 100 to 400, it runs from row 2, at 88, to row 9, at 396. A
        // result of -1 starts at row 0.
        for (int r = std::max(0, sec.rowAt(top - rowsTop)); r < sec.rows && rowsTop + sec.topOf(r) < bottom; ++r) {
            const double h = sec.heightOf(r);
            // rowAt may return the row in front of a gap, which can already end above the band.
            // Rows without height never get a cell.
            if (rowsTop + sec.topOf(r) + h <= top || h <= 0) continue;
            wanted.push_back({int(s), r});
        }
        placeSectionViews(int(s), top, bottom, headers, footers, shown);
    }
    // The old maps now hold just the views that no section took over, so these have left the band.
    dropSectionViews(m_headerViews);
    dropSectionViews(m_footerViews);
    m_headerViews = std::move(headers);
    m_footerViews = std::move(footers);

    // Cells that left the band go back to the pool before new ones are asked for.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // The search works because `wanted` was filled in ascending section and row order.
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = m_visible.erase(it);
    }
    for (const IndexPath& p : wanted) {
        TableViewCell* cell = cellForRow(p);
        if (!cell) {
            if (!m_dataSource) continue;
            cell = m_dataSource->cellForRow(*this, p);
            // A null cell leaves the row blank; as it isn't entered in m_visible, the next layout
            // asks for it again.
            if (!cell) continue;
            if (cell->parentWidget() != viewport()) cell->setParent(viewport());
            cell->m_table = this;
            cell->m_indexPath = p;
            // A reused cell carries no selection or swipe, so both are restored from the table. A
            // selected row that scrolls away and back looks selected again.
            cell->setSelected(p == m_selected);
            cell->setSwipe(m_swipeOpen && p == m_swipeRow ? kDeleteButtonWidth : 0);
            if (m_delegate) cell->deleteButton()->setText(m_delegate->titleForDeleteConfirmation(*this, p));
            m_visible[p] = cell;
        }
        const QRectF r = rectForRow(p);
        cell->setGeometry(pixelRect(0, r.top() - off, w, r.bottom() - off));
        shown.append(cell);
    }
    for (auto& g : m_ghosts) {
        if (!g.cell) continue;
        g.cell->setGeometry(pixelRect(g.slide, g.top - off, w, g.top + g.height - off));
        shown.append(g.cell);
    }
    showTogether(viewport(), shown);
    // Cells parented during this pass are stacked above their older siblings, so the headers are
    // raised over them again.
    for (auto& [s, v] : m_headerViews) v->raise();
    m_inLayout = false;
}

void TableView::scrollToRow(const IndexPath& p, ScrollPosition position, bool animated)
{
    const QRectF r = rectForRow(p);
    // A row of height 0 has an invalid rectangle too; the count check lets it through, so only a
    // path that names no row returns here.
    if (!r.isValid() && r.height() == 0 && !(p.isValid() && p.section < numberOfSections() && p.row < numberOfRows(p.section)))
        return;
    const double insetTop = contentInset().top() + controlInsetBefore();
    const double insetBottom = contentInset().bottom() + controlInsetAfter();
    const double off = contentOffset().y();
    const double visible = height() - insetTop - insetBottom;
    // Scrolls as little as needed: a row fully in view stays put, one above goes to the top edge,
    // any other to the bottom. At offset 100 and height 400 without insets, a row from 484 to 528
    // gives offset 528 - 400 = 128.
    if (position == ScrollPosition::None) {
        if (r.top() >= off + insetTop && r.bottom() <= off + height() - insetBottom) return;
        position = r.top() < off + insetTop ? ScrollPosition::Top : ScrollPosition::Bottom;
    }
    double y = off;
    switch (position) {
    case ScrollPosition::Top:
        y = r.top() - insetTop;
        break;
    case ScrollPosition::Middle:
        y = r.center().y() - insetTop - visible / 2;
        break;
    case ScrollPosition::Bottom:
        y = r.bottom() - height() + insetBottom;
        break;
    case ScrollPosition::None:
        break;
    }
    // Near the ends of the content the clamp wins, so the row may stop short of the requested
    // place.
    setContentOffset(clampedOffset(QPointF(0, y)), animated);
}

void TableView::selectRow(const IndexPath& p, bool, ScrollPosition position)
{
    if (m_selected.isValid() && m_selected != p)
        if (auto* c = cellForRow(m_selected)) c->setSelected(false);
    // A path that names no row, such as an invalid one, clears the selection.
    if (!rectForRow(p).isValid() && !(p.isValid() && p.row < numberOfRows(p.section))) {
        m_selected = {};
        return;
    }
    // Remembered even when the row has no cell; layoutContent marks the cell as selected once it
    // is made.
    m_selected = p;
    if (auto* c = cellForRow(p)) c->setSelected(true);
    if (position != ScrollPosition::None) scrollToRow(p, position, false);
}

void TableView::deselectRow(const IndexPath& p, bool animated)
{
    // The selection itself ends at once; with animation, only the cell's look lingers for
    // kDeselectMs.
    if (m_selected == p) m_selected = {};
    TableViewCell* c = cellForRow(p);
    if (!c) return;
    if (!animated) {
        c->setSelected(false);
        return;
    }
    QPointer<TableViewCell> cell = c;
    Scheduler::shared().after(
        kDeselectMs,
        [this, cell, p] {
            // By now the cell may be gone, may show another row, or its row may have been selected
            // again; in each case it must be left alone.
            if (cell && cell->indexPath() == p && m_selected != p) cell->setSelected(false);
        },
        this);
}

void TableView::cellPressed(TableViewCell* cell)
{
    if (!m_allowsSelection || isDragging() || m_swipeOpen || !cell->indexPath().isValid()) return;
    cell->setHighlighted(true);
}

void TableView::cellReleased(TableViewCell* cell, bool inside)
{
    // Comes before the early returns, so a press that turned into a drag doesn't leave the row
    // highlighted.
    cell->setHighlighted(false);
    if (!inside || isDragging()) return;
    if (m_swipeOpen) {
        // A tap while a delete button shows only puts the row back.
        hideDeleteButton(true);
        return;
    }
    if (!m_allowsSelection || !cell->indexPath().isValid()) return;
    userSelect(cell->indexPath());
}

// The old row is fully deselected, and the delegate told, before the new one is selected. Tapping
// the selected row again reports a selection without a deselection. Handlers may delete the table,
// so `self` is checked after each delegate call before members are used again.
void TableView::userSelect(const IndexPath& p)
{
    QPointer<TableView> self = this;
    if (m_selected.isValid() && m_selected != p) {
        const IndexPath old = m_selected;
        if (auto* c = cellForRow(old)) c->setSelected(false);
        m_selected = {};
        if (m_delegate) m_delegate->didDeselectRow(*this, old);
        if (!self) return;
    }
    m_selected = p;
    if (auto* c = cellForRow(p)) c->setSelected(true);
    if (m_delegate) m_delegate->didSelectRow(*this, p);
    if (!self) return;
    emit rowSelected(p);
}

// --- slide to delete ------------------------------------------------------------

void TableView::animateSwipe(TableViewCell* cell, double to)
{
    QPointer<TableViewCell> c = cell;
    // The start is read once, so the slide continues from wherever the row is. From 20 to 80 at t
    // = 0.5 it stands at 50.
    const double from = cell->swipeOffset();
    Animation::start(cell, kRowAnimationMs / 2, AnimationCurve::EaseOut, [c, from, to](double t) {
        if (c) c->setSwipe(from + (to - from) * t);
    });
}

void TableView::showDeleteButton(const IndexPath& p, bool animated)
{
    if (!m_dataSource || !p.isValid() || p.row >= numberOfRows(p.section) || !m_dataSource->canEditRow(*this, p)) return;
    // Only one row may be open. This must come before m_swipeRow is set, because hiding clears it.
    if (m_swipeOpen && m_swipeRow != p) hideDeleteButton(animated);
    m_swipeRow = p;
    m_swipeOpen = true;
    // A row without a cell just keeps the state, and layoutContent opens it when its cell is made.
    if (auto* c = cellForRow(p)) {
        if (animated) animateSwipe(c, kDeleteButtonWidth);
        else c->setSwipe(kDeleteButtonWidth);
    }
}

void TableView::hideDeleteButton(bool animated)
{
    // Tests the row rather than m_swipeOpen, so a row that is being dragged but doesn't count as
    // open yet is closed too.
    if (!m_swipeRow.isValid()) return;
    if (auto* c = cellForRow(m_swipeRow)) {
        if (animated) animateSwipe(c, 0);
        else c->setSwipe(0);
    }
    m_swipeOpen = false;
    m_swipeRow = {};
}

bool TableView::wantsCrossDrag(QPointF start) const
{
    const IndexPath p = indexPathForRowAt(start);
    // canEditRow takes a mutable table, hence the cast in this const method.
    return m_dataSource && p.isValid() && m_dataSource->canEditRow(*const_cast<TableView*>(this), p);
}

bool TableView::beginCrossDrag(QPointF start)
{
    const IndexPath p = indexPathForRowAt(start);
    const bool editable = m_dataSource && p.isValid() && m_dataSource->canEditRow(*this, p);
    if (m_swipeRow.isValid() && m_swipeRow != p) hideDeleteButton(true);
    if (!editable || !cellForRow(p)) return false;
    m_swipeRow = p;
    // A row that is already open continues from its present offset instead of jumping shut.
    m_swipeStart = cellForRow(p)->swipeOffset();
    return true;
}

void TableView::crossDragMoved(double delta)
{
    // delta is measured from the start of the drag and is negative to the left. From 0, a delta of
    // -50 opens 50; from 80, a delta of 30 leaves 50. The limit is 80 * 1.5 = 120.
    if (auto* c = cellForRow(m_swipeRow)) c->setSwipe(std::clamp(m_swipeStart - delta, 0.0, kDeleteButtonWidth * 1.5));
}

void TableView::crossDragEnded(double velocity)
{
    TableViewCell* c = cellForRow(m_swipeRow);
    if (!c) {
        m_swipeRow = {};
        m_swipeOpen = false;
        return;
    }
    // A fast move decides by its direction, a slow one by whether more than half the button, 40,
    // is showing. At offset 50, velocity -100 opens and 400 closes; at offset 10, velocity -350
    // still opens.
    const bool open =
        velocity < -kSwipeOpenVelocity || (velocity <= kSwipeOpenVelocity && c->swipeOffset() > kDeleteButtonWidth / 2);
    m_swipeOpen = open;
    animateSwipe(c, open ? kDeleteButtonWidth : 0);
    if (!open) m_swipeRow = {};
}

void TableView::deleteTapped(TableViewCell* cell)
{
    // Copied, because deleteRows, called from commitDelete, clears the cell's own path while p is
    // still in use.
    const IndexPath p = cell->indexPath();
    if (!p.isValid() || !m_dataSource) return;
    // Cleared before the data source runs, since rows may be renumbered there and m_swipeRow would
    // then name a different one.
    m_swipeOpen = false;
    m_swipeRow = {};
    m_dataSource->commitDelete(*this, p);
}

} // namespace rwa
