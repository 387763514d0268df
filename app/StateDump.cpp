#include "app/StateDump.h"

#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextEdit>

namespace rwa {

namespace {

QString textOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* field = qobject_cast<const QLineEdit*>(w)) return field->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(w)) return edit->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return plain->toPlainText();
    return {};
}

qint64 area(const QRegion& region)
{
    qint64 sum = 0;
    for (const QRect& r : region) sum += qint64(r.width()) * r.height();
    return sum;
}

// The share of `w` that other widgets of its window leave uncovered: its own region
// within every ancestor (a parent clips what lies outside it, such as a refresh header
// parked above a list's top), without every widget painted above it (later siblings of
// it and of its ancestors, and what lies on them).
double shownShare(QWidget* w)
{
    const QRect own(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    if (own.isEmpty()) return 0;
    QRegion left(own.intersected(w->window()->rect()));
    for (QWidget* child = w; child && !child->isWindow(); child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        if (!parent) break;
        if (!parent->isWindow()) left &= QRect(parent->mapTo(parent->window(), QPoint(0, 0)), parent->size());
        const QObjectList& siblings = parent->children();
        const qsizetype at = siblings.indexOf(child);
        for (qsizetype i = at + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(siblings.at(i));
            if (!above || above->isWindow() || !above->isVisible()) continue;
            if (above->testAttribute(Qt::WA_TransparentForMouseEvents) && !above->autoFillBackground()) continue;
            left -= QRect(above->mapTo(above->window(), QPoint(0, 0)), above->size());
        }
    }
    return double(area(left)) / (double(own.width()) * own.height());
}

void addWidgets(QWidget* w, const QJsonArray& ancestors, QJsonArray& out)
{
    if (!w->isVisible()) return;
    QJsonObject o;
    o["class"] = QString::fromUtf8(w->metaObject()->className());
    o["name"] = w->objectName();
    const QString text = textOf(w);
    auto* field = qobject_cast<QLineEdit*>(w);
    if (field && field->echoMode() != QLineEdit::Normal) {
        // What the screen hides (a password's dots) stays out of the file: its length only.
        o["masked"] = true;
        o["length"] = int(text.size());
    } else if (!text.isEmpty()) {
        o["text"] = text;
    }
    if (field) o["placeholder"] = field->placeholderText();
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    o["x"] = at.x();
    o["y"] = at.y();
    o["w"] = w->width();
    o["h"] = w->height();
    o["focus"] = w->hasFocus();
    o["shown"] = w->isWindow() ? 1.0 : shownShare(w);
    o["in"] = ancestors;
    out.append(o);
    QJsonArray inner = ancestors;
    if (!w->objectName().isEmpty()) inner.append(w->objectName());
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow()) addWidgets(cw, inner, out);
}

} // namespace

QJsonObject stateDump(QWidget* window)
{
    QJsonObject dump;
    auto* appWindow = qobject_cast<Window*>(window);
    ViewController* root = appWindow ? appWindow->rootViewController() : nullptr;
    ViewController* top = topScreenOf(root);
    dump["top"] = top ? QString::fromUtf8(top->metaObject()->className()) : QString();
    auto* tabs = qobject_cast<TabBarControllerBase*>(root);
    dump["tab"] = tabs ? tabs->selectedIndex() : -1;
    QJsonObject focus;
    if (QWidget* f = QApplication::focusWidget()) {
        focus["class"] = QString::fromUtf8(f->metaObject()->className());
        focus["name"] = f->objectName();
    }
    dump["focus"] = focus;
    QJsonArray widgets;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) addWidgets(w, {}, widgets);
    dump["widgets"] = widgets;
    return dump;
}

bool writeStateDump(QWidget* window, const QString& path, QString* error)
{
    QSaveFile file(path);
    // The account names what the member typed: the file is the member's alone, whatever
    // stood at the path before (the new file replaces it).
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(QJsonDocument(stateDump(window)).toJson()) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace rwa
