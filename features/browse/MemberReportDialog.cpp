/*
 * Shows a text-entry alert for reporting a member and, on confirmation, passes the typed text to
 * the caller's function, provided the owner still exists.
 */
#include "features/browse/MemberReportDialog.h"

#include "foundation/ui/Alert.h"
#include "platform/kits/UsageStats.h"

#include <QPointer>
#include <QTextEdit>

namespace rwa {

void showMemberReportDialog(QObject* owner, std::function<void(const QString&)> send)
{
    UsageStats::shared().event(QStringLiteral("function"), QStringLiteral("Onclick 举报会员"));
    auto* dialog = new Alert(QStringLiteral("举报会员"), std::nullopt, nullptr, QStringLiteral("取消"), {QStringLiteral("确定")});
    dialog->setObjectName(QStringLiteral("reportAlert"));
    dialog->setContentAlignment(1);
    dialog->setAlertStyle(Alert::StylePlainText);
    QPointer<QObject> alive(owner);
    // Button 0 is the cancel button and 1 the confirm button. An empty text is passed on too, so
    // the receiver has to cope with it.
    dialog->setClickBlock([alive, send = std::move(send)](Alert* a, qint64 index) {
        if (alive && index == 1 && a->textField()) send(a->textField()->toPlainText());
    });
    dialog->show();
}

} // namespace rwa
