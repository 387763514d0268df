/*
 * Hands a web address to the desktop and, if that fails, offers it for copying in an alert. The
 * address is trimmed once, and that trimmed text is what gets checked, opened, shown and copied.
 */
#include "foundation/ui/WebLinkHandOff.h"

#include "foundation/ui/Alert.h"
#include "platform/kits/ExternalUrlKit.h"
#include "platform/views/Window.h"

#include <QClipboard>
#include <QGuiApplication>

namespace rwa {

QString WebLinkHandOff::unreachableMessageFor(const QString& address)
{
    return QStringLiteral("这台电脑上没有可以打开网页的程序，请复制链接，用浏览器或手机打开：\n%1").arg(address);
}

bool WebLinkHandOff::open(const QString& address, const QString& invalidText)
{
    const QString trimmed = address.trimmed();
    if (!ExternalUrlKit::isWebAddress(trimmed)) {
        Alert::showMessage(invalidText, Application::mainScreenSize().height() / 1.21);
        return false;
    }
    if (ExternalUrlKit::shared().open(QUrl(trimmed, QUrl::StrictMode))) return true;
    showCopyable(unreachableTitle(), unreachableMessageFor(trimmed), trimmed, QStringLiteral("webLinkUnreachable"));
    // False covers both a refused address and one the desktop did not take; only the message shown
    // differs.
    return false;
}

Alert* WebLinkHandOff::showCopyable(const QString& title, const QString& text, const QString& copied, const QString& objectName)
{
    auto* alert = new Alert(title, text, nullptr, dismissTitle(), {copyTitle()});
    alert->setObjectName(objectName);
    alert->setMessageSelectable(true);
    // The text is captured by value because the click can come after the caller's string is gone.
    alert->setClickBlock([copied](Alert*, qint64 index) {
        if (index != 1) return;
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(copied);
    });
    alert->show();
    return alert;
}

} // namespace rwa
