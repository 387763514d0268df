#pragma once
// A list picker of side-by-side wheels ("components"), each a column of texts with
// one selected row. The owner supplies the contents through callbacks and hears the
// member's choices through `didSelectRow`; selecting a row from code never reports.
#include <QListWidget>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/core/Scheduler.h"

namespace rwa {

// One wheel: a list with the selected row highlighted and scrolled to the middle.
// Every row, the first and the last included, can sit in the middle, so the
// highlighted band lies at the same height in every wheel of a picker.
// A click on a row, a turn of the mouse wheel or a change of the current row that does
// not come from `selectRow` counts as the member turning the wheel.
class PickerColumn : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kScrollStepMs = 16;
    static constexpr int kScrollDurationMs = 240;

    explicit PickerColumn(QWidget* parent = nullptr);
    ~PickerColumn() override;

    void setTitles(const QStringList& titles);
    QStringList titles() const;
    int selectedRow() const { return currentRow(); }
    // Selects from code (no report); `animated` glides the wheel to the row.
    void selectRow(int row, bool animated);
    bool isGliding() const { return m_glideTask != 0; }

signals:
    void memberSelectedRow(int row);

protected:
    void wheelEvent(QWheelEvent* e) override;
    // Keeps the selected row in the middle whenever the list's geometry settles.
    void updateGeometries() override;

private:
    int offsetCentring(int row) const;
    void extendScrollRange();
    void centerOn(int row, bool animated);
    void stopGlide();
    bool m_fromCode = false;
    Scheduler::TaskId m_glideTask = 0;
};

class PickerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultHeight = 216;

    explicit PickerView(QWidget* parent = nullptr);

    // Contents, asked on every reload.
    std::function<int()> numberOfComponents;
    std::function<int(int component)> numberOfRowsInComponent;
    std::function<QString(int row, int component)> titleForRow;
    // The member turned `component` to `row`.
    std::function<void(int row, int component)> didSelectRow;

    void reloadAllComponents();
    // Refills one column; its selection stays on the same row when that row still exists.
    void reloadComponent(int component);
    int componentCount() const { return m_columns.size(); }
    PickerColumn* column(int component) const;
    // How many whole rows each wheel shows: the largest odd count that fits the picker's
    // height, so the selected row has as many whole rows above it as below it.
    int visibleRows() const;
    // -1 when the column has no rows (or does not exist).
    int selectedRowInComponent(int component) const;
    void selectRow(int row, int component, bool animated);
    // The text of the selected row of a column; empty when none.
    QString selectedTitle(int component) const;

protected:
    // The wheels take whole rows of the height, centred: no row is cut at the edges.
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitWheels();
    QStringList titlesOf(int component) const;
    QList<QPointer<PickerColumn>> m_columns;
};

} // namespace rwa
