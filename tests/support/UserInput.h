#pragma once
// Input as a user gives it: a click goes to the window at the point where the user
// clicks, so whichever widget lies on top there (a sheet, a bar, an overlay) takes it.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace rwa::test {

// The point of `target` (its centre by default) in its window's coordinates.
inline QPoint pointInWindow(const QWidget* target, QPoint local = QPoint(-1, -1))
{
    if (local == QPoint(-1, -1)) local = target->rect().center();
    return target->mapTo(target->window(), local);
}

// A rectangle of `target` in its window's coordinates; by default the whole of it.
inline QRect rectInWindow(const QWidget* target, const QRect& local)
{
    return QRect(target->mapTo(target->window(), local.topLeft()), local.size());
}
inline QRect rectInWindow(const QWidget* target)
{
    return rectInWindow(target, target->rect());
}

// The native window under `target`, made if the top-level widget has none yet.
inline QWindow* windowOf(QWidget* target)
{
    QWidget* top = target->window();
    if (!top->windowHandle()) top->winId();
    return top->windowHandle();
}

// A click at `target`'s point, delivered to the window; the widget on top takes it.
inline void userClick(QWidget* target, QPoint local = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(windowOf(target), button, mods, pointInWindow(target, local));
}

// A click at a point of the window that holds `anyWidget`.
inline void userClickAt(QWidget* anyWidget, QPoint windowPoint, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(windowOf(anyWidget), button, {}, windowPoint);
}

// Text pasted over the whole of `field` as a user does it: a click on the field, Ctrl+A,
// the text on the clipboard and Ctrl+V, the keys sent to the window (the field that took
// the click has the focus).
inline void userPaste(QLineEdit* field, const QString& text)
{
    userClick(field);
    QTest::keyClick(windowOf(field), Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(windowOf(field), Qt::Key_V, Qt::ControlModifier);
}

// The widget a click at `target`'s point would reach (the deepest visible child there).
inline QWidget* widgetUnder(QWidget* target, QPoint local = QPoint(-1, -1))
{
    QWidget* top = target->window();
    return top->childAt(pointInWindow(target, local));
}

// A turn of the mouse wheel over `target`'s point, as the window system delivers it: to
// the widget on top there, passed on to its parents while they ignore it.
inline void userWheel(QWidget* target, QPoint angleDelta, QPoint local = QPoint(-1, -1))
{
    const QPoint inWindow = pointInWindow(target, local);
    QWidget* top = target->window();
    QWidget* under = top->childAt(inWindow);
    if (!under) under = top;
    const QPointF at = under->mapFrom(top, QPointF(inWindow));
    QWheelEvent e(at, under->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(under, &e);
}

// A double click at `target`'s point as a member's hand gives it, the window system
// stamping each event: a click, then `between` runs (the app answers the first click:
// a reply arrives, the screen changes), then the second click 150 ms after the first,
// which Qt delivers as a double click to whatever lies under the pointer then.
inline void userDoubleClick(QWidget* target, const std::function<void()>& between, QPoint local = QPoint(-1, -1))
{
    static int stamp = 1000000;
    stamp += 10000; // far from any earlier click
    QWindow* w = windowOf(target);
    const QPointF at(pointInWindow(target, local));
    const QPointF global = target->window()->mapToGlobal(at);
    qt_handleMouseEvent(w, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, stamp);
    qt_handleMouseEvent(w, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, stamp + 60);
    QCoreApplication::processEvents();
    if (between) between();
    qt_handleMouseEvent(w, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, stamp + 150);
    qt_handleMouseEvent(w, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, stamp + 210);
    QCoreApplication::processEvents();
}

} // namespace rwa::test
