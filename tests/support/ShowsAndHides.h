#pragma once
// Counts the show and hide events that widgets of one class get, application-wide,
// while it lives (each show of a widget under the pointer costs a round trip to the
// window system).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace rwa::test {

template <class Widget>
struct ShowsAndHides : QObject {
    int shows = 0, hides = 0;
    ShowsAndHides() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShowsAndHides() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (qobject_cast<Widget*>(o)) {
            shows += e->type() == QEvent::Show;
            hides += e->type() == QEvent::Hide;
        }
        return false;
    }
};

} // namespace rwa::test
