#pragma once
// Counts the show and hide events that widgets of one class (and, when given, one object
// name) get, application-wide, while it lives (each show of a widget under the pointer
// costs a round trip to the window system).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>

#include <utility>

namespace rwa::test {

template <class Widget>
struct ShowsAndHides : QObject {
    int shows = 0, hides = 0;
    QString name;
    explicit ShowsAndHides(QString objectName = {}) : name(std::move(objectName))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ShowsAndHides() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (qobject_cast<Widget*>(o) && (name.isEmpty() || o->objectName() == name)) {
            shows += e->type() == QEvent::Show;
            hides += e->type() == QEvent::Hide;
        }
        return false;
    }
};

} // namespace rwa::test
