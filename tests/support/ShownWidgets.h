#pragma once
// The widgets a member has on view: found by name, alerts among them, and buttons by
// their titles.
#include "foundation/ui/Alert.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace rwa::test {

// The first widget of type T named `name` inside `root` that is on view, or null.
template <class T = QWidget>
T* shownNamed(const QWidget* root, const QString& name)
{
    if (!root) return nullptr;
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// The alert named `name` that shows on `root` (a window), or null.
inline Alert* shownAlert(const QWidget* root, const QString& name)
{
    return shownNamed<Alert>(root, name);
}

// The button of `alert` with that title, or null.
inline QAbstractButton* alertButton(const Alert* alert, const QString& title)
{
    if (!alert) return nullptr;
    for (QAbstractButton* b : alert->buttons())
        if (b->text() == title) return b;
    return nullptr;
}

// The button on view inside `in` with that title, or null.
inline QAbstractButton* shownButton(const QWidget* in, const QString& title)
{
    if (!in) return nullptr;
    for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == title) return b;
    return nullptr;
}

} // namespace rwa::test
