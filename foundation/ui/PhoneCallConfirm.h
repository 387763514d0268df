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

    // Shows the confirmation on the key window and returns it (it owns itself).
    // An empty number shows nothing and returns nullptr.
    static Alert* confirmCall(const QString& number);
};

} // namespace rwa
