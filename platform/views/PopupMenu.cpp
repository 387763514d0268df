/*
 * Builds and runs the one pop-up menu as a child widget laid over its whole window, so that
 * presses beside the panel land on the menu. The static show calls turn an anchor into a target
 * and a bounding rect in window coordinates, take away the shown menu and pass both rects to the
 * constructor, which picks a side, places the panel and makes the rows. A click on a row goes
 * through choose, other dismissals straight to closeMenu, which hides the menu and has it deleted
 * later; the returned pointer is good only until then.
 */
#include "platform/views/PopupMenu.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace rwa {

namespace {
QPointer<PopupMenu>& current()
{
    // A QPointer turns null by itself when the menu is destroyed along with its window.
    static QPointer<PopupMenu> menu;
    return menu;
}

// The rounded panel and its arrow.
class MenuPanel : public QWidget {
public:
    MenuPanel(QWidget* parent, bool arrowUp, int arrowX) : QWidget(parent), m_up(arrowUp), m_arrowX(arrowX) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const int a = PopupMenu::kArrowSize;
        const QRectF body = m_up ? QRectF(0, a, width(), height() - a) : QRectF(0, 0, width(), height() - a);
        QPainterPath path;
        path.addRoundedRect(body, 6, 6);
        // The arrow's base reaches 1 into the body so that simplified() joins both into one
        // outline. Winding fill counts the overlap as inside, where the default odd-even rule
        // would cut it out.
        QPolygonF arrow;
        if (m_up) arrow << QPointF(m_arrowX - a, a + 1) << QPointF(m_arrowX, 0) << QPointF(m_arrowX + a, a + 1);
        else
            arrow << QPointF(m_arrowX - a, height() - a - 1) << QPointF(m_arrowX, height())
                  << QPointF(m_arrowX + a, height() - a - 1);
        path.addPolygon(arrow);
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path.simplified(), QColor(255, 255, 255));
        p.setPen(QPen(QColor(0, 0, 0, 40), 1));
        p.drawPath(path.simplified());
    }

private:
    bool m_up;
    int m_arrowX;
};
} // namespace

PopupMenu* PopupMenu::showFromPoint(QWidget* host, const QPoint& anchor, int width, const std::vector<MenuItem>& items,
                                    Chosen chosen)
{
    // Checked before hideMenu, so a call that has nothing to show leaves the present menu in
    // place.
    if (!host || items.empty()) return nullptr;
    QWidget* window = host->window();
    hideMenu();
    const QPoint at = host->mapTo(window, anchor);
    auto* menu = new PopupMenu(window, QRect(at, QSize(0, 0)), window->rect(), false, width, items, std::move(chosen));
    current() = menu;
    return menu;
}

QRect PopupMenu::visibleRectInWindow(const QWidget* view)
{
    if (!view) return {};
    const QWidget* window = view->window();
    QRect shown(view->mapTo(window, QPoint(0, 0)), view->size());
    // A row half scrolled out of its list keeps only the half inside it; one scrolled out
    // completely ends up as an empty rect.
    for (const QWidget* w = view->parentWidget(); w && w != window; w = w->parentWidget())
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    return shown & window->rect();
}

PopupMenu* PopupMenu::showBeside(QWidget* target, QWidget* area, int width, const std::vector<MenuItem>& items, Chosen chosen)
{
    if (!target || items.empty()) return nullptr;
    QWidget* window = target->window();
    const QRect bounds = area && area->window() == window ? visibleRectInWindow(area) : window->rect();
    QRect shown = visibleRectInWindow(target) & bounds;
    // With no part showing, the full rect still gives an anchor, and the constructor's clamps
    // bring the panel back inside the bounds.
    if (shown.isEmpty()) shown = QRect(target->mapTo(window, QPoint(0, 0)), target->size());
    hideMenu();
    auto* menu = new PopupMenu(window, shown, bounds, true, width, items, std::move(chosen));
    current() = menu;
    return menu;
}

PopupMenu* PopupMenu::showFromWidget(QWidget* anchor, int width, const std::vector<MenuItem>& items, Chosen chosen)
{
    if (!anchor) return nullptr;
    return showFromPoint(anchor, QPoint(anchor->width() / 2, anchor->height()), width, items, std::move(chosen));
}

void PopupMenu::hideMenu()
{
    if (PopupMenu* m = current()) m->closeMenu();
}

PopupMenu* PopupMenu::shownMenu()
{
    return current();
}

PopupMenu::PopupMenu(QWidget* window, const QRect& target, const QRect& bounds, bool preferAbove, int width,
                     const std::vector<MenuItem>& items, Chosen chosen)
    : QWidget(window), m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("popupMenu"));
    setProperty("rwaOverlay", true);
    setGeometry(window->rect());

    const int rows = int(items.size());
    const int h = rows * kRowHeight + kArrowSize;
    const int left = bounds.left() + kMargin, right = bounds.left() + bounds.width() - kMargin;
    // The inner max keeps the clamp's limits in order in a very narrow area. In a 320 wide window
    // the sides are 8 and 312, so a width of 400 becomes 304.
    width = std::clamp(width, 40, std::max(40, right - left));
    int y = 0;
    if (preferAbove) {
        const int bottom = bounds.top() + bounds.height();
        const int roomAbove = target.top() - bounds.top(), roomBelow = bottom - (target.top() + target.height());
        // Three rows need 3 * 44 + 8 = 140. With 100 free above and 450 below, the panel goes
        // below; with 100 above and 60 below it stays above, the larger side.
        m_pointsUp = roomAbove < h && (roomBelow >= h || roomBelow > roomAbove);
        m_anchor = QPoint(target.center().x(), m_pointsUp ? target.top() + target.height() : target.top());
        y = m_pointsUp ? m_anchor.y() : m_anchor.y() - h;
        // A panel taller than the bounds starts at their top, so its first rows stay reachable.
        y = std::clamp(y, bounds.top(), std::max(bounds.top(), bottom - h));
    } else {
        m_anchor = target.topLeft();
        // Above is taken only when below fails and above fits. With h = 140 in a window 568 high,
        // an anchor at 420 still hangs below (420 + 140 + 8 = 568), while one at 421 goes above.
        m_pointsUp = m_anchor.y() + h + kMargin <= window->height() || m_anchor.y() < h + kMargin;
        y = m_pointsUp ? m_anchor.y() : m_anchor.y() - h;
    }
    int x = m_anchor.x() - width / 2;
    x = std::clamp(x, left, std::max(left, right - width));
    // Keeps the arrow's base clear of the corners of radius 6, even when the panel was pushed
    // sideways. Anchor 300, width 160 and right side 312 give x = 152 and an offset of 148, cut to
    // 146. The least width of 40 keeps these limits in order.
    const int arrowX = std::clamp(m_anchor.x() - x, kArrowSize + 6, width - kArrowSize - 6);

    m_panel = new MenuPanel(this, m_pointsUp, arrowX);
    m_panel->setObjectName(QStringLiteral("popupMenu.panel"));
    m_panel->setGeometry(x, y, width, h);
    const int top = m_pointsUp ? kArrowSize : 0;
    for (int i = 0; i < rows; ++i) {
        auto* b = new QPushButton(items[size_t(i)].title, m_panel);
        b->setObjectName(QStringLiteral("popupMenu.row.%1").arg(i));
        b->setFlat(true);
        if (!items[size_t(i)].icon.isNull()) {
            b->setIcon(QIcon(items[size_t(i)].icon));
            b->setIconSize(QSize(24, 24));
        }
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 12px; color: #333333; font-size: 15px;"
                                        " background: transparent; border: none;%1 }"
                                        "QPushButton:pressed { background: #eeeeee; }")
                             .arg(i + 1 < rows ? QStringLiteral(" border-bottom: 1px solid #e5e5e5;") : QString()));
        b->setGeometry(0, top + i * kRowHeight, width, kRowHeight);
        connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
        m_rows.push_back(b);
    }
    show();
    raise();
}

QPushButton* PopupMenu::row(int index) const
{
    return index >= 0 && index < count() ? m_rows[size_t(index)] : nullptr;
}

// Closes first, so hidden comes before chosen and the callback may show another menu at once. The
// callback is a local copy, usable without the menu.
void PopupMenu::choose(int index)
{
    if (m_closing) return;
    Chosen cb = m_chosen;
    QPointer<PopupMenu> self(this);
    closeMenu();
    if (self) emit chosen(index);
    if (cb) cb(index);
}

void PopupMenu::closeMenu()
{
    if (m_closing) return;
    m_closing = true;
    // Cleared before hidden is emitted, so a slot that asks for the shown menu no longer finds
    // this one.
    if (current() == this) current() = nullptr;
    hide();
    emit hidden();
    // Deletion is deferred because the call may come from the click of a row button that this menu
    // owns.
    deleteLater();
}

bool PopupMenu::closeByEscape()
{
    closeMenu();
    return true;
}

void PopupMenu::mousePressEvent(QMouseEvent* e)
{
    // Accepting the press keeps it from passing on to the window beneath.
    e->accept();
}

void PopupMenu::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // The panel's rect includes the strip beside the arrow, so a release there leaves the menu
    // open.
    if (!m_panel->geometry().contains(e->position().toPoint())) closeMenu();
}

} // namespace rwa
