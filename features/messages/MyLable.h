#pragma once
// The text of a chat bubble. A press held 1.0 s, or a right click, shows a menu
// with the single item "Copy", which puts the whole text on the clipboard. Wrapped, its
// lines break as the bubble's size was measured (WrappedLabel).
#include "foundation/ui/WrappedLabel.h"
#include "platform/core/Scheduler.h"

namespace rwa {

class PopupMenu;

class MyLable : public WrappedLabel {
    Q_OBJECT
public:
    static constexpr qint64 kPressMs = 1000;
    static QString copyTitle() { return QStringLiteral("Copy"); }

    explicit MyLable(QWidget* parent = nullptr);
    ~MyLable() override;

    // Shows the menu beside the bubble (what the long press does).
    PopupMenu* showCopyMenu();
    // The only action it takes: the whole text to the clipboard.
    void copy();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void cancelPress();
    Scheduler::TaskId m_press = 0;
};

} // namespace rwa
