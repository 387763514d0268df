#include "platform/views/ShowTogether.h"

#include <QApplication>
#include <QLayout>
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

} // namespace

void showTogether(QWidget* parent, const QList<QWidget*>& widgets)
{
    QList<QWidget*> together, alone;
    for (QWidget* w : widgets) {
        if (!w || !w->isHidden()) continue;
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
