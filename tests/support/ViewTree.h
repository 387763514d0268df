#pragma once
// Every view under a root in the order of the tree (stacking order among siblings), one
// line each: class, name, tag, geometry, shown or hidden, enabled or not. Two trees built
// apart compare equal when they hold the same views in the same places.
#include "platform/views/ViewTags.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <string>

namespace rwa::test {

// Views under one named `skipped` are left out, with it.
inline std::string viewsOf(QWidget* root, const QStringList& skipped = {})
{
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        bool skip = false;
        for (QWidget* p = w; p && p != root; p = p->parentWidget()) skip = skip || skipped.contains(p->objectName());
        if (skip) continue;
        const QRect g = w->geometry();
        out << QStringLiteral("%1 %2 tag %3 at %4,%5 %6x%7 %8 %9")
                   .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                   .arg(tagOf(w))
                   .arg(g.x())
                   .arg(g.y())
                   .arg(g.width())
                   .arg(g.height())
                   .arg(w->isVisibleTo(root) ? QStringLiteral("shown") : QStringLiteral("hidden"))
                   .arg(w->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

} // namespace rwa::test
