#pragma once
// What the daily proposals (`DatingController`) and another member's profile
// (`LookFilesViewController`) do with the member they show: pass ("没兴趣"), invite in
// person or through the service's agent, like, report, change the own criteria. The
// requests, the sheet, the dialog and the editor are these; each screen keeps what it
// does with an accepted reply (the proposals move on to the next member, the profile
// closes its bar or leaves).
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace rwa {

class ViewController;

namespace memberActions {

// How a screen reads the replies of these requests. The two readings differ only on a
// reply that is missing or of another shape.
enum class Replies {
    // The proposals: a reply that is no object is passed over (the like and the
    // report take it for a refusal).
    Lenient,
    // The profile: a missing reply is passed over; one of another shape is a failed
    // request, the error HUD "网络异常" (the like takes it for a refusal); a refused
    // report shows its "info" before its "Message".
    Strict,
};

// "/Dating/NoInterest" with `params` ("MemberID", "MatchID"), the loading overlay on
// `overlay`; `answered` gets the reply object while `owner` lives. A failed request logs
// "Onclick 没兴趣无效".
void sendNoInterest(QObject* owner, const QVariantMap& params, QWidget* overlay, Replies replies,
                    std::function<void(const QVariantMap&)> answered);

// The sheet "邀请方式" over the screen's view: the destructive "我来邀请" calls `send`
// with the mode "2", the agent's line ("专员邀约(%1)" with the agent invitations left,
// else "专员邀约") with "3" (also when none is left); "取消" does nothing.
void showInvitationSheet(ViewController* screen, std::function<void(const QString& mode)> send);

// "/Dating/SendDating" with `params` ("MatchID", "Status" the mode, "MemberID"), the
// loading overlay on `overlay`; `answered` gets the reply object while `owner` lives.
void sendInvitation(QObject* owner, const QVariantMap& params, QWidget* overlay, Replies replies,
                    std::function<void(const QVariantMap&)> answered);

// One of the member's agent invitations used up: AppState's MatchmakerCount less one,
// never below 0.
void useAgentInvitation();

// "/Personal/MemberDianZan" with `params` ("MemberID", "TargetMemID"), as `method`
// (a CKRequestType), no overlay. On a reply whose "Message" is "success" `toggle` flips
// the member's like and says whether it is liked now (none: the member is no longer on
// show), which is logged; any other reply shows "点赞失败". A failed request logs
// "Onclick 点赞异常".
void sendLike(QObject* owner, const QVariantMap& params, int method, Replies replies,
              std::function<std::optional<bool>()> toggle);

// The text of the report dialog (`showMemberReportDialog`) about the member `reported`
// names ("toMemberID"; none: no member on show) goes to "/Member/ComplaintMember"
// ("MemberID", "toMemberID", "info"), no overlay: an empty text shows "请输入举报信息"
// and sends nothing, as does no member. An accepted report shows "我们已经收到有关会员的
// 举报，在24小时内我们的工作人员将会处理" and is logged; a refused one its text, or "举报失败".
// A failed request logs "Onclick 举报异常".
void sendReport(const QString& text, const std::optional<QString>& reported, Replies replies);

// "改变择偶条件": logged, then the own criteria editor (`RequirementViewController`, as a
// change, `isDimss` handed on) pushed over `screen` with the tab bar hidden.
void openCriteriaEditor(ViewController* screen, bool isDimss);

} // namespace memberActions

} // namespace rwa
