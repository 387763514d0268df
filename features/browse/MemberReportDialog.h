#pragma once
// The "举报会员" dialog of a member's card (proposals, profile): a text field,
// "取消" and "确定"; "确定" hands the text to `send` while `owner` still lives.
#include <QObject>
#include <QString>
#include <functional>

namespace rwa {

void showMemberReportDialog(QObject* owner, std::function<void(const QString&)> send);

} // namespace rwa
