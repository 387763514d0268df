#pragma once
// A table of rows grouped in sections, in the manner of a phone platform's table view.
//
// The data source says how many sections and rows there are and makes the cell of an
// index path, normally by asking the table for a cell to reuse under an identifier
// (dequeueReusableCell). The delegate gives heights, section header and footer views
// and hears of selections. Only the cells on view exist, plus a small pool per
// identifier kept for reuse; a cell that scrolls away is handed back to that pool.
//
// Rows of an editable row slide left to reveal a delete button; tapping it tells the
// data source, which drops the row from its data and calls deleteRows, and the row
// slides out and closes up on the scheduler's clock.
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/views/ReusePool.h"
#include "platform/views/ScrollView.h"

class QPushButton;

namespace rwa {

struct IndexPath {
    int section = -1;
    int row = -1;
    bool isValid() const { return section >= 0 && row >= 0; }
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

class TableView;

class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class SelectionStyle { None, Default };

    explicit TableViewCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // Where the cell's own views go (it slides over the delete button).
    QWidget* contentView() const { return m_contentView; }
    // Where the cell is shown now (invalid while it waits in the reuse pool).
    IndexPath indexPath() const { return m_indexPath; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle s)
    {
        m_selectionStyle = s;
        update();
    }
    // How far the content is slid left to show the delete button (0: closed).
    double swipeOffset() const { return m_swipe; }
    QPushButton* deleteButton() const { return m_deleteButton; }

    // Called before the table hands the cell out again: clear what the last row set.
    virtual void prepareForReuse() {}

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    friend class TableView;
    void setSwipe(double offset);
    void placeContent();

    QString m_reuseIdentifier;
    QWidget* m_contentView = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPointer<TableView> m_table;
    IndexPath m_indexPath;
    bool m_selected = false;
    bool m_highlighted = false;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    double m_swipe = 0;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual TableViewCell* cellForRow(TableView&, const IndexPath&) = 0;
    // Rows that may be deleted by sliding them left.
    virtual bool canEditRow(TableView&, const IndexPath&) { return false; }
    // The delete button of a row was tapped: drop the row from the data, then call deleteRows.
    virtual void commitDelete(TableView&, const IndexPath&) {}
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A negative answer means the table's default.
    virtual double heightForRow(TableView&, const IndexPath&) { return -1; }
    // For a long list of a few kinds of rows: the rows, in ascending order, whose height
    // may differ from the row before them. The table then asks heightForRow for the
    // section's first row and for these rows only, each height holding until the next
    // such row, so a reload costs the same at any length. An empty list: every row is
    // as high as the first. No answer (the default): every row is asked for.
    virtual std::optional<std::vector<int>> rowHeightChanges(TableView&, int section)
    {
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual double heightForHeader(TableView&, int section)
    {
        Q_UNUSED(section);
        return -1;
    }
    virtual double heightForFooter(TableView&, int section)
    {
        Q_UNUSED(section);
        return -1;
    }
    // The table takes the views it is given and drops them when they scroll away.
    virtual QWidget* viewForHeader(TableView&, int section)
    {
        Q_UNUSED(section);
        return nullptr;
    }
    virtual QWidget* viewForFooter(TableView&, int section)
    {
        Q_UNUSED(section);
        return nullptr;
    }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
    virtual QString titleForDeleteConfirmation(TableView&, const IndexPath&) { return QStringLiteral("删除"); }
};

class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class RowAnimation { None, Fade, Left, Right, Top, Bottom, Automatic };
    using CellFactory = std::function<TableViewCell*(const QString& reuseIdentifier)>;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // Neither is owned; clear them (or let the table go) before they go.
    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    void setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }
    TableViewDataSource* dataSource() const { return m_dataSource; }
    TableViewDelegate* delegate() const { return m_delegate; }

    // Defaults for rows and sections the delegate gives no height for.
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double h) { m_rowHeight = std::max(0.0, h); }
    double sectionHeaderHeight() const { return m_headerHeight; }
    void setSectionHeaderHeight(double h) { m_headerHeight = std::max(0.0, h); }
    double sectionFooterHeight() const { return m_footerHeight; }
    void setSectionFooterHeight(double h) { m_footerHeight = std::max(0.0, h); }

    // --- reuse -------------------------------------------------------------
    void registerFactory(const QString& reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerClass(const QString& reuseIdentifier)
    {
        registerFactory(reuseIdentifier, [](const QString& id) -> TableViewCell* { return new Cell(id); });
    }
    // A pooled cell of that identifier (after prepareForReuse) or a new one from its factory;
    // null when nothing is registered under it and none waits in the pool.
    TableViewCell* dequeueReusableCell(const QString& reuseIdentifier);
    // How many cells of an identifier wait for reuse at most; the rest are destroyed.
    static constexpr int kPoolLimit = ReusePool<TableViewCell>::kLimit;
    int pooledCellCount() const;
    // Cells the table holds: those on view, those in the pool, those sliding out.
    int liveCellCount() const;

    // --- data --------------------------------------------------------------
    void reloadData();
    // Asks the data source again for the cells and heights of these rows.
    void reloadRows(const QList<IndexPath>& paths);
    // The data source already dropped these rows; they slide out and the rows below close up.
    void deleteRows(QList<IndexPath> paths, RowAnimation animation = RowAnimation::Automatic);
    static constexpr qint64 kRowAnimationMs = 300;

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;

    // --- geometry (content coordinates) -----------------------------------
    QRectF rectForRow(const IndexPath& path) const;
    QRectF rectForHeader(int section) const;
    QRectF rectForFooter(int section) const;
    QRectF rectForSection(int section) const;
    // The row under a point of the viewport; invalid when there is none.
    IndexPath indexPathForRowAt(QPointF viewportPoint) const;

    TableViewCell* cellForRow(const IndexPath& path) const; // only cells on view
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QWidget* headerViewForSection(int section) const; // only views on view
    QWidget* footerViewForSection(int section) const;

    // Views above the first section and below the last; owned by the table.
    void setTableHeaderView(QWidget* view);
    QWidget* tableHeaderView() const { return m_tableHeader; }
    void setTableFooterView(QWidget* view);
    QWidget* tableFooterView() const { return m_tableFooter; }

    void scrollToRow(const IndexPath& path, ScrollPosition position, bool animated = false);

    // --- selection ---------------------------------------------------------
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    IndexPath indexPathForSelectedRow() const { return m_selected; }
    // By code: the delegate is not told (as on the phone).
    void selectRow(const IndexPath& path, bool animated = false, ScrollPosition position = ScrollPosition::None);
    void deselectRow(const IndexPath& path, bool animated = false);
    static constexpr qint64 kDeselectMs = 250;

    // --- slide to delete ---------------------------------------------------
    static constexpr double kDeleteButtonWidth = 80.0;
    // The row whose delete button shows (invalid when none).
    IndexPath swipedRow() const { return m_swipeOpen ? m_swipeRow : IndexPath(); }
    void showDeleteButton(const IndexPath& path, bool animated = true);
    void hideDeleteButton(bool animated = true);

signals:
    void rowSelected(const IndexPath& path);

protected:
    void layoutContent() override;
    bool beginCrossDrag(QPointF startInViewport) override;
    bool wantsCrossDrag(QPointF startInViewport) const override;
    void crossDragMoved(double delta) override;
    void crossDragEnded(double velocity) override;

private:
    friend class TableViewCell;
    // Rows first .. first + count - 1, all `height` high; `top` is the first one's,
    // relative to the section's first row (gaps of rows sliding out included).
    struct Run {
        int first = 0;
        int count = 0;
        double height = 0;
        double top = 0;
    };
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        int rows = 0;
        std::vector<Run> runs;   // the rows' heights, in order (tops unused)
        std::vector<Run> placed; // the runs as laid out: split where a row sliding out keeps room
        double rowsHeight = 0;   // gaps included
        double height() const { return headerHeight + rowsHeight + footerHeight; }
        double heightOf(int row) const;
        double topOf(int row) const;
        // The last row whose top is at or above y (relative to the first row); -1 when none.
        int rowAt(double y) const;
        void setHeight(int row, double height);
    };
    struct Ghost {
        QPointer<TableViewCell> cell;
        int section = 0;
        int before = 0; // the row it was in front of, in the new numbering
        double height = 0;
        double remaining = 0; // room it still takes while the rows close up
        double slide = 0;     // how far it has slid sideways
        double top = 0;       // content coordinates, set by recomputeTops
    };

    double rowHeightFor(const IndexPath& p);
    void rebuildGeometry();
    void measureRows(Section& sec, int section);
    void recomputeTops();
    void recycle(TableViewCell* cell);
    // Puts a cell that will not come back out of view and frees it later.
    void destroyCell(TableViewCell* cell);
    ReusePool<TableViewCell>::Pass reusePass();
    // Places the section's header and footer views; those that come on screen are added
    // to `shown` (shown at the pass's end).
    void placeSectionViews(int section, double viewTop, double viewBottom, std::map<int, QWidget*>& headers,
                           std::map<int, QWidget*>& footers, QList<QWidget*>& shown);
    void cellPressed(TableViewCell* cell);
    void cellReleased(TableViewCell* cell, bool inside);
    void userSelect(const IndexPath& path);
    void deleteTapped(TableViewCell* cell);
    void animateSwipe(TableViewCell* cell, double to);
    void setEndView(QPointer<QWidget>& slot, double& height, QWidget* view);

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = 44;
    double m_headerHeight = 0;
    double m_footerHeight = 0;
    bool m_allowsSelection = true;

    ReusePool<TableViewCell> m_pool;
    std::map<IndexPath, TableViewCell*> m_visible;
    std::map<int, QWidget*> m_headerViews;
    std::map<int, QWidget*> m_footerViews;
    std::vector<Ghost> m_ghosts;
    std::vector<Section> m_sections;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    double m_tableHeaderHeight = 0;
    double m_tableFooterHeight = 0;
    IndexPath m_selected;
    bool m_inLayout = false;

    IndexPath m_swipeRow;
    bool m_swipeOpen = false;
    double m_swipeStart = 0;
};

} // namespace rwa
