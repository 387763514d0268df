#pragma once
// Navigation-bar items a screen makes and keeps: the holder that owns an item until a
// bar takes it, the screen's back item "backBBI" and the empty item beside it.
//
//     BarItemHolder<> m_backBBI;
//     QPushButton* Screen::backBBI()
//     {
//         return m_backBBI.getOrMake([this] { return backBarItem(this, [this] { goBackAction(); }); });
//     }
//     ...
//     item.leftItems = {backBBI(), m_spacer.getOrMake([] { return emptyBarItem(QStringLiteral("leftSpacerItem")); })};
#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>

namespace rwa {

// An item (or any widget made ahead of its parent) the holder owns while it has no
// parent: a bar that shows it becomes its parent and owner. When the holder goes, an
// item no bar took goes with it; one a bar took stays with the bar.
template <class T = QPushButton>
class BarItemHolder {
public:
    BarItemHolder() = default;
    ~BarItemHolder() { dropUnowned(); }
    BarItemHolder(const BarItemHolder&) = delete;
    BarItemHolder& operator=(const BarItemHolder&) = delete;

    T* get() const { return m_item.data(); }
    operator T*() const { return m_item.data(); }
    T* operator->() const { return m_item.data(); }

    // The held item; when none is held (or it was deleted), `make()` makes it first.
    template <class Make>
    T* getOrMake(Make&& make)
    {
        if (!m_item) m_item = std::forward<Make>(make)();
        return m_item.data();
    }

    // Holds `item` instead: the one held before is deleted when no bar took it.
    BarItemHolder& operator=(T* item)
    {
        if (item != m_item.data()) dropUnowned();
        m_item = item;
        return *this;
    }

private:
    void dropUnowned()
    {
        if (m_item && !m_item->parent()) delete m_item.data();
    }

    QPointer<T> m_item;
};

// The back item "backBBI": the glyph back button of RWUIFactory that runs `action` on a
// tap (dropped once `target` is gone), its glyph tinted `tint` when one is given.
QPushButton* backBarItem(QObject* target, std::function<void()> action, const QColor& tint = QColor());

// An empty custom item named `name` (a flat 0 x 0 button with no title or image that takes
// no focus): the spacer a screen puts beside its back or edit item.
QPushButton* emptyBarItem(const QString& name);

// A text item named `name`: `title` in white at 16 pixels (paler while disabled), flat,
// taking no focus, `width` x 30.
QPushButton* textBarItem(const QString& name, const QString& title, int width);

} // namespace rwa
