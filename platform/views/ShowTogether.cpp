#include "platform/views/ShowTogether.h"

#include <QApplication>
#include <QLayout>
#include <QSet>
#include <QWidget>

namespace rwa {

namespace {

bool holds(const QWidget* parent, const QWidget* w)
{
    return w && (w == parent || parent->isAncestorOf(w));
}

// Whether hiding `parent` for a moment could be felt: see the header.
bool mayHideAMoment(QWidget* parent)
{
    if (!parent->isVisible() || parent->isWindow()) return false;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) return false;
    if (holds(parent, QApplication::focusWidget()) || holds(parent, QWidget::mouseGrabber())
        || holds(parent, QWidget::keyboardGrabber()))
        return false;
    const QWidget* above = parent->parentWidget();
    return !(above && above->layout() && above->layout()->indexOf(parent) >= 0);
}

int shownChildren(const QWidget* parent)
{
    int shown = 0;
    for (const QObject* child : parent->children())
        shown += child->isWidgetType() && static_cast<const QWidget*>(child)->isVisible();
    return shown;
}

// A view shown because its parent was, never on its own.
bool shownWithParent(const QWidget* w)
{
    return !w->isWindow() && !w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// Whether `w` shows whenever `top` does: nothing between them is hidden.
bool showsWith(const QWidget* w, const QWidget* top)
{
    for (; w && w != top; w = w->parentWidget())
        if (w->isHidden() || w->isWindow()) return false;
    return w == top;
}

} // namespace

ShowsHeld::ShowsHeld(QWidget* parent)
{
    if (!parent || !mayHideAMoment(parent)) return;
    m_parent = parent;
    m_onScreen.append(parent);
    for (QWidget* w : parent->findChildren<QWidget*>())
        if (w->isVisible()) m_onScreen.append(w);
    parent->hide();
}

ShowsHeld::~ShowsHeld()
{
    if (!m_parent) return;
    // A view made under a view on screen stays hidden until shown; made under the held
    // parent's hidden views, it would show with them. One made meanwhile under a view
    // that was on screen is hidden as it would have been.
    QSet<const QWidget*> onScreen;
    for (const QPointer<QWidget>& w : std::as_const(m_onScreen))
        if (w) onScreen.insert(w);
    for (QWidget* w : m_parent->findChildren<QWidget*>())
        if (shownWithParent(w) && !onScreen.contains(w) && onScreen.contains(w->parentWidget())
            && showsWith(w->parentWidget(), m_parent))
            w->hide();
    m_parent->show();
}

void showTogether(QWidget* parent, const QList<QWidget*>& widgets)
{
    QList<QWidget*> together, alone;
    for (QWidget* w : widgets) {
        if (!w) continue;
        if (!w->isHidden()) {
            // Made under a parent off screen, it would show with it; shown now on its
            // own (no question asked off screen), it also stays shown should the parent
            // be off screen only for a held fill (ShowsHeld).
            if (!w->isVisible() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
            continue;
        }
        (parent && parent->isAncestorOf(w) ? together : alone).append(w);
    }
    // Hiding the parent hides and shows again what it already shows: worth it only when
    // more come than are there.
    if (together.size() >= 2 && together.size() > shownChildren(parent) && mayHideAMoment(parent)) {
        parent->hide();
        for (QWidget* w : std::as_const(together)) w->show();
        parent->show();
    } else {
        alone += together;
    }
    for (QWidget* w : std::as_const(alone)) w->show();
}

} // namespace rwa
