#pragma once
// The "举报会员" dialog of a member's card (proposals, profile): a text field,
// "取消" and "确定"; "确定" hands the text to `send` while `owner` still lives.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "platform/views/PopupMenu.h"

namespace rwa {

void showMemberReportDialog(QObject* owner, std::function<void(const QString&)> send);

// The menu of a member's card: "咨询专员", "改变择偶条件" and, with `withReport`, "举报".
std::vector<MenuItem> memberCardMenuItems(bool withReport);

} // namespace rwa
