#pragma once
// A small pop-up menu: a rounded panel of rows (an icon and a title each) with an
// arrow pointing at an anchor, shown over the anchor's window. The menu sits
// below the anchor point (above it when there is no room below) and is kept
// inside the window. A tap on a row hides the menu and reports the row's index;
// a tap anywhere outside the panel only hides it. One menu is shown at a time:
// showing another, or hideMenu(), takes the shown one away.
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

namespace rwa {

struct MenuItem {
    QString title;
    QPixmap icon; // optional
};

class PopupMenu : public QWidget {
    Q_OBJECT
public:
    using Chosen = std::function<void(int index)>;

    static constexpr int kRowHeight = 44;
    static constexpr int kArrowSize = 8;
    static constexpr int kMargin = 8; // kept from the window's edges

    // Shows the menu `width` points wide with its arrow at `anchor`, a point in
    // `host`'s coordinates (any widget of the window).
    static PopupMenu* showFromPoint(QWidget* host, const QPoint& anchor, int width, const std::vector<MenuItem>& items,
                                    Chosen chosen);
    // Shows the menu under the bottom centre of `anchor` (a bar button, say).
    static PopupMenu* showFromWidget(QWidget* anchor, int width, const std::vector<MenuItem>& items, Chosen chosen);
    // Shows the menu for `target` (a message, say) without covering it: above the part
    // of `target` that shows, its arrow pointing down at it, or below it when there is
    // no room above; always inside what shows of `area` (a list's visible part), less
    // kMargin at the sides. Where neither side has room, the menu takes the side with
    // more room and is kept inside `area`.
    static PopupMenu* showBeside(QWidget* target, QWidget* area, int width, const std::vector<MenuItem>& items, Chosen chosen);
    // What shows of `view` in its window's coordinates: its rect cut by its ancestors'.
    static QRect visibleRectInWindow(const QWidget* view);
    // Hides the menu that is shown, if any (no index is reported).
    static void hideMenu();
    // Escape on the window: closes the menu without a choice, as a tap beside it does.
    Q_INVOKABLE bool closeByEscape();
    static PopupMenu* shownMenu();

    QWidget* panel() const { return m_panel; }
    QPushButton* row(int index) const;
    int count() const { return int(m_rows.size()); }
    bool pointsUp() const { return m_pointsUp; } // the panel hangs below the anchor
    QPoint anchorInWindow() const { return m_anchor; }

signals:
    void chosen(int index);
    void hidden();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The panel `width` wide with its arrow at `target`'s top centre (hanging above it)
    // or bottom centre (below it), inside `bounds` (window coordinates). With
    // `preferAbove` false, `target` is a point and the panel hangs below it unless
    // there is no room in the window.
    PopupMenu(QWidget* window, const QRect& target, const QRect& bounds, bool preferAbove, int width,
              const std::vector<MenuItem>& items, Chosen chosen);
    void choose(int index);
    void closeMenu();

    QWidget* m_panel = nullptr;
    std::vector<QPushButton*> m_rows;
    Chosen m_chosen;
    QPoint m_anchor;
    bool m_pointsUp = true;
    bool m_closing = false;
};

} // namespace rwa
