#pragma once
// Web addresses the member asks to open elsewhere (the store page to rate the app, an
// update or a download) go to the desktop through here, and the member always learns
// the outcome: when no program on the desktop takes the address, an alert says so and
// shows the address (selectable) with "复制", which puts it on the clipboard, and
// "知道了". An address that is not an absolute web address is refused with a toast.
#include <QString>
#include <QUrl>

namespace rwa {

class Alert;

class WebLinkHandOff {
public:
    static QString unreachableTitle() { return QStringLiteral("无法打开网页"); }
    static QString copyTitle() { return QStringLiteral("复制"); }
    static QString dismissTitle() { return QStringLiteral("知道了"); }
    // The alert's message for `address`.
    static QString unreachableMessageFor(const QString& address);

    // Hands `address` (text from a reply) to the desktop when it is an absolute
    // "http:" or "https:" address. Refused: the toast `invalidText`. Not taken by the
    // desktop: the alert above. Returns whether the desktop took it.
    static bool open(const QString& address, const QString& invalidText);

    // An alert with a selectable `text` and "复制" (puts `copied` on the clipboard) and
    // "知道了"; shown on the key window, which owns it.
    static Alert* showCopyable(const QString& title, const QString& text, const QString& copied, const QString& objectName);
};

} // namespace rwa
