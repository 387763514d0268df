/*
 * Builds a row of wheels from the owner's callbacks and tells a choice by the member from one made
 * in code. A reload asks for counts and texts, adds or drops columns to match, then refills them.
 * Both kinds of selection pass through currentRowChanged, where m_fromCode decides whether the row
 * is centred and reported or left to selectRow. Centring widens the scroll range, then jumps or
 * glides by a repeating task, at most one per column.
 */
#include "foundation/ui/PickerView.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace rwa {

PickerColumn::PickerColumn(QWidget* parent) : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: #333333; font-size: 17px; }"
                                 "QListWidget::item { border: none; }"
                                 "QListWidget::item:selected { background: rgba(255,255,255,110); color: black; }"));
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no row is current, as after a clear, and is not a choice.
        if (m_fromCode || row < 0) return;
        centerOn(row, true);
        emit memberSelectedRow(row);
    });
}

PickerColumn::~PickerColumn()
{
    stopGlide();
}

void PickerColumn::setTitles(const QStringList& titles)
{
    stopGlide();
    // Clearing and filling can change the current row; the flag keeps that from being reported.
    m_fromCode = true;
    clear();
    for (const QString& t : titles) {
        auto* item = new QListWidgetItem(t, this);
        item->setTextAlignment(Qt::AlignCenter);
        // The height must stay kRowHeight, since offsetCentring computes positions from it without
        // asking the list.
        item->setSizeHint(QSize(0, kRowHeight));
    }
    m_fromCode = false;
}

QStringList PickerColumn::titles() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

void PickerColumn::selectRow(int row, bool animated)
{
    if (row < 0 || row >= count()) return;
    m_fromCode = true;
    setCurrentRow(row);
    m_fromCode = false;
    // Called directly because the signal's handler returns early under the flag, and no signal
    // comes when the row is already current.
    centerOn(row, animated);
}

// In a viewport 180 high, row 0 gives 0 + 18 - 90 = -72 and row 3 gives 108 + 18 - 90 = 36, so
// negative offsets are normal.
int PickerColumn::offsetCentring(int row) const
{
    // The offset that puts the row's middle on the viewport's middle. Rows near either
    // end need room beyond the list: the range of offsets reaches past both ends.
    return row * kRowHeight + kRowHeight / 2 - viewport()->height() / 2;
}

void PickerColumn::extendScrollRange()
{
    if (count() == 0) return;
    verticalScrollBar()->setRange(offsetCentring(0), offsetCentring(count() - 1));
}

void PickerColumn::centerOn(int row, bool animated)
{
    stopGlide();
    // The range comes first because a scroll bar clamps its value to it.
    extendScrollRange();
    QScrollBar* bar = verticalScrollBar();
    const int target = std::clamp(offsetCentring(row), bar->minimum(), std::max(bar->minimum(), bar->maximum()));
    if (!animated || bar->value() == target) {
        bar->setValue(target);
        return;
    }
    // The wheel glides to the row in small steps on the app's clock.
    const int start = bar->value();
    const qint64 begin = Scheduler::shared().nowMs();
    m_glideTask = Scheduler::shared().every(
        kScrollStepMs,
        [this, start, target, begin] {
            // Progress follows the clock, not the number of ticks, so a late tick catches up. The
            // glide slows towards its end: after 120 of 240 ms, t is 0.5 and eased is 0.75.
            const double t = std::min(1.0, double(Scheduler::shared().nowMs() - begin) / kScrollDurationMs);
            const double eased = 1.0 - (1.0 - t) * (1.0 - t);
            verticalScrollBar()->setValue(start + int(std::lround((target - start) * eased)));
            if (t >= 1.0) stopGlide();
        },
        this);
}

void PickerColumn::stopGlide()
{
    if (m_glideTask) Scheduler::shared().cancel(m_glideTask);
    m_glideTask = 0;
}

void PickerColumn::wheelEvent(QWheelEvent* e)
{
    e->accept();
    const int dy = e->angleDelta().y();
    if (dy == 0 || count() == 0) return;
    // One event moves one row, whatever the size of its delta. With no current row (-1), either
    // direction clamps to row 0.
    const int row = std::clamp(currentRow() + (dy > 0 ? -1 : 1), 0, count() - 1);
    if (row != currentRow()) setCurrentRow(row);
}

void PickerColumn::updateGeometries()
{
    QListWidget::updateGeometries();
    // The base call sets the list's ordinary range, so the wider one is put back after it.
    extendScrollRange();
    // A running glide is left alone, since centring here would cancel it and jump.
    if (currentRow() >= 0 && !isGliding()) centerOn(currentRow(), false);
}

PickerView::PickerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pickerView"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    resize(width(), kDefaultHeight);
    fitWheels();
}

int PickerView::visibleRows() const
{
    const int rows = std::max(1, height() / PickerColumn::kRowHeight);
    // A height of 216 holds 6 rows of 36, so 5 are shown; fitWheels then splits the spare 36 into
    // 18 above and 18 below.
    return rows % 2 == 1 ? rows : rows - 1;
}

void PickerView::fitWheels()
{
    // The space the whole rows leave goes half above, half below the wheels.
    const int spare = std::max(0, height() - visibleRows() * PickerColumn::kRowHeight);
    layout()->setContentsMargins(4, spare / 2, 4, spare - spare / 2);
    layout()->activate();
}

void PickerView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitWheels();
}

PickerColumn* PickerView::column(int component) const
{
    if (component < 0 || component >= m_columns.size()) return nullptr;
    return m_columns[component];
}

QStringList PickerView::titlesOf(int component) const
{
    QStringList out;
    // A missing or negative count gives no rows; a missing titleForRow gives blank ones.
    const int rows = numberOfRowsInComponent ? std::max(0, numberOfRowsInComponent(component)) : 0;
    for (int r = 0; r < rows; ++r) out << (titleForRow ? titleForRow(r, component) : QString());
    return out;
}

void PickerView::reloadAllComponents()
{
    const int n = numberOfComponents ? std::max(0, numberOfComponents()) : 0;
    while (m_columns.size() > n) {
        PickerColumn* c = m_columns.takeLast();
        delete c;
    }
    while (m_columns.size() < n) {
        auto* c = new PickerColumn(this);
        // The captured index stays right because columns are added and removed only at the end of
        // the list.
        const int index = m_columns.size();
        c->setObjectName(QStringLiteral("pickerColumn%1").arg(index));
        connect(c, &PickerColumn::memberSelectedRow, this, [this, index](int row) {
            if (didSelectRow) didSelectRow(row, index);
        });
        static_cast<QHBoxLayout*>(layout())->addWidget(c, 1);
        c->show();
        m_columns << c;
    }
    for (int i = 0; i < n; ++i) reloadComponent(i);
}

void PickerView::reloadComponent(int component)
{
    PickerColumn* c = column(component);
    if (!c) return;
    // Read before setTitles clears the selection. No selection (-1) becomes row 0, and row 6
    // becomes row 2 when only 3 rows remain; didSelectRow hears of neither.
    const int previous = std::max(0, c->selectedRow());
    c->setTitles(titlesOf(component));
    if (c->count() > 0) c->selectRow(std::min(previous, c->count() - 1), false);
}

int PickerView::selectedRowInComponent(int component) const
{
    PickerColumn* c = column(component);
    return c ? c->selectedRow() : -1;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (PickerColumn* c = column(component)) c->selectRow(row, animated);
}

QString PickerView::selectedTitle(int component) const
{
    PickerColumn* c = column(component);
    if (!c || c->selectedRow() < 0) return QString();
    return c->item(c->selectedRow())->text();
}

} // namespace rwa
