#pragma once
// The "举报会员" dialog of a member's card (proposals, profile): a text field,
// "取消" and "确定"; "确定" hands the text to `send` while `owner` still lives.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <functional>
#include <vector>

#include "platform/views/PopupMenu.h"

namespace rwa {

void showMemberReportDialog(QObject* owner, std::function<void(const QString&)> send);

// The menu of a member's card: "咨询专员", "改变择偶条件" and, with `withReport`, "举报".
std::vector<MenuItem> memberCardMenuItems(bool withReport);

// Shows that menu from `anchor`; its items call the host's callService(),
// changeRequirement() and showReport(), as long as the host lives.
template <class Host>
void showMemberCardMenu(Host* host, QWidget* anchor, bool withReport)
{
    QPointer<Host> self(host);
    PopupMenu::showFromWidget(anchor, 160, memberCardMenuItems(withReport), [self](int index) {
        if (!self) return;
        if (index == 0) self->callService();
        else if (index == 1) self->changeRequirement();
        else if (index == 2) self->showReport();
    });
}

} // namespace rwa
