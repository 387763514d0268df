#pragma once
// Every call the app places goes through here: a dialog names the number and asks
// "呼叫" or "取消"; only "呼叫" hands the number to the desktop's dialler (the
// external URL kit, which takes only dialable numbers).
#include <QString>

namespace rwa {

class Alert;

class PhoneCallConfirm {
public:
    static QString titleText() { return QStringLiteral("拨打电话"); }
    static QString callTitle() { return QStringLiteral("呼叫"); }
    static QString cancelTitle() { return QStringLiteral("取消"); }
    // The dialog's message for `number`.
    static QString messageFor(const QString& number);

    static QString unreachableTitle() { return QStringLiteral("无法拨打电话"); }
    static QString copyTitle() { return QStringLiteral("复制"); }
    static QString dismissTitle() { return QStringLiteral("知道了"); }
    // The message of the alert shown when the desktop could not place the call.
    static QString unreachableMessageFor(const QString& number);

    // Shows the confirmation on the key window and returns it (it owns itself).
    // An empty number shows nothing and returns nullptr. When the desktop does not
    // take the call, an alert shows the number (selectable) with "复制", which puts
    // it on the clipboard, and "知道了".
    static Alert* confirmCall(const QString& number);
    // That alert, on its own.
    static Alert* showUnreachable(const QString& number);
};

} // namespace rwa
