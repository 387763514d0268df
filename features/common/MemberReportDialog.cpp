/*
 * Asks for the text of a report in an alert with one text field, and builds the menu of the member
 * card, whose items are told apart by position.
 */
#include "features/common/MemberReportDialog.h"

#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/kits/UsageStats.h"

#include <QPointer>
#include <QTextEdit>

namespace rwa {

void showMemberReportDialog(QObject* owner, std::function<void(const QString&)> send)
{
    logFunctionEvent(QStringLiteral("Onclick 举报会员"));
    auto* dialog = new Alert(QStringLiteral("举报会员"), std::nullopt, nullptr, QStringLiteral("取消"), {QStringLiteral("确定")});
    dialog->setObjectName(QStringLiteral("reportAlert"));
    dialog->setContentAlignment(1);
    dialog->setAlertStyle(Alert::StylePlainText);
    QPointer<QObject> alive(owner);
    dialog->setClickBlock([alive, send = std::move(send)](Alert* a, qint64 index) {
        // Index 1 is "确定"; any other button sends nothing. The owner is checked first because it
        // may be destroyed while the dialog is still open.
        if (alive && index == 1 && a->textField()) send(a->textField()->toPlainText());
    });
    dialog->show();
}

std::vector<MenuItem> memberCardMenuItems(bool withReport)
{
    std::vector<MenuItem> items{
        {QStringLiteral("咨询专员"), iconImage(char16_t(0xE6D8), 24, rgb255(87, 187, 217))},
        {QStringLiteral("改变择偶条件"), iconImage(char16_t(0xE6E0), 24, rgb255(35, 97, 167))},
    };
    // Added last, so the two items before it keep indexes 0 and 1 with or without it;
    // showMemberCardMenu() picks the host's call by index.
    if (withReport) items.push_back({QStringLiteral("举报"), iconImage(char16_t(0xE6E2), 24, rgb255(142, 6, 10))});
    return items;
}

} // namespace rwa
