/*
 * Sends the requests a member screen makes and turns each reply into a callback, a message or a
 * log entry. Passing and inviting share sendForObject, which drops the reply once its owner is
 * gone and reads it as the Replies mode asks. Liking and reporting read their replies themselves,
 * because there a malformed reply can still count as a refusal. Callers supply the parameters and
 * change their own screen in the callbacks. The count of agent invitations lives in AppState:
 * showInvitationSheet displays it and useAgentInvitation lowers it.
 */
#include "features/common/MemberActions.h"

#include "features/common/ArrangementActions.h"
#include "features/common/PendingAction.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QPointer>
#include <algorithm>

namespace rwa::memberActions {

namespace {

// The reply object, as the screen reads replies; none when there is nothing to do.
std::optional<QVariantMap> replyObject(const QVariant& reply, Replies replies)
{
    // Strict leaves a missing or misshapen reply to replyDictionary, while Lenient drops it
    // silently. Either way an empty optional means that `answered` is not called.
    if (replies == Replies::Strict) return replyDictionary(reply);
    if (!isDictionary(reply)) return std::nullopt;
    return reply.toMap();
}

// Sends `path` and hands its reply object to `answered` while `owner` lives.
void sendForObject(const QString& path, QObject* owner, const QVariantMap& params, QWidget* overlay, Replies replies,
                   std::function<void(const QVariantMap&)> answered, std::function<void(const NetworkError&)> failed)
{
    // The owner is held weakly, since the reply may come after its screen has closed. Only the
    // reply is guarded this way: `failed` runs even when the owner is gone, so it must not touch
    // the owner.
    QPointer<QObject> self(owner);
    CKHttpCommunicate::createRequest(
        path, params, 0,
        [self, replies, answered = std::move(answered)](const QVariant& reply) {
            if (!self) return;
            if (const std::optional<QVariantMap> object = replyObject(reply, replies)) answered(*object);
        },
        std::move(failed), overlay);
}

} // namespace

void sendNoInterest(QObject* owner, const QVariantMap& params, QWidget* overlay, Replies replies,
                    std::function<void(const QVariantMap&)> answered)
{
    sendForObject(QStringLiteral("/Dating/NoInterest"), owner, params, overlay, replies, std::move(answered),
                  [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 没兴趣无效")); });
}

void showInvitationSheet(ViewController* screen, std::function<void(const QString& mode)> send)
{
    AppState* app = AppState::shared();
    // With 3 invitations left the line reads "专员邀约(3)"; at 0 the number is dropped but the line
    // can still be chosen.
    const QString agent =
        app->MatchmakerCount > 0 ? QStringLiteral("专员邀约(%1)").arg(app->MatchmakerCount) : QStringLiteral("专员邀约");
    QPointer<ViewController> self(screen);
    auto* sheet = new ActionSheet(QStringLiteral("邀请方式"), QStringLiteral("取消"), QStringLiteral("我来邀请"), {agent},
                                  [self, send = std::move(send)](ActionSheet&, int index) {
                                      // Index 0 is the destructive button and 1 the agent's line.
                                      // Any other index, such as cancelling, sends nothing.
                                      if (!self) return;
                                      if (index == 0) send(QStringLiteral("2"));
                                      else if (index == 1) send(QStringLiteral("3"));
                                  });
    sheet->setObjectName(QStringLiteral("inviteSheet"));
    sheet->showInView(screen->view());
}

void sendInvitation(QObject* owner, const QVariantMap& params, QWidget* overlay, Replies replies,
                    std::function<void(const QVariantMap&)> answered)
{
    sendForObject(QStringLiteral("/Dating/SendDating"), owner, params, overlay, replies, std::move(answered),
                  CKHttpCommunicate::clientMessageOnly());
}

// Neither the sheet nor sendInvitation lowers the count, so the caller does it here once an agent
// invitation is accepted. A count of 1 becomes 0, and 0 stays 0.
void useAgentInvitation()
{
    AppState* app = AppState::shared();
    app->MatchmakerCount = std::max<qint64>(0, app->MatchmakerCount - 1);
}

void sendLike(QObject* owner, const QVariantMap& params, int method, Replies replies, std::function<std::optional<bool>()> toggle)
{
    // One like or unlike of a member at a time: a second tap before the answer would
    // turn it back.
    const QString key = QStringLiteral("MemberDianZan:") + describe(params.value(QStringLiteral("TargetMemID")));
    // The key contains the target's id, so likes of different members do not block each other.
    if (!pending::begin(key)) return;
    QPointer<QObject> self(owner);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/MemberDianZan"), params, method,
        [self, replies, key, toggle = std::move(toggle)](const QVariant& reply) {
            // Released before the owner check; otherwise a screen closed during the request would
            // leave this member's like blocked. The failure callback releases it for the same
            // reason.
            pending::end(key);
            if (!self) return;
            // Only Strict ends quietly on a missing reply. Under Lenient the message stays empty
            // and the refusal is shown below.
            if (replies == Replies::Strict && (!reply.isValid() || isAbsent(reply))) return;
            const QString message = isDictionary(reply) ? replyText(reply.toMap().value(QStringLiteral("Message"))) : QString();
            if (message != QStringLiteral("success")) {
                Alert::showMessage(QStringLiteral("点赞失败"), screenHeight() / 1.35);
                return;
            }
            // The like is flipped only after the server has confirmed it, so a refused request has
            // nothing to undo.
            const std::optional<bool> liked = toggle();
            if (!liked) return;
            logFunctionEvent(*liked ? QStringLiteral("Onclick 点赞") : QStringLiteral("Onclick 取消点赞"));
        },
        [key](const NetworkError&) {
            pending::end(key);
            logFunctionEvent(QStringLiteral("Onclick 点赞异常"));
        },
        nullptr);
}

void sendReport(const QString& text, const std::optional<QString>& reported, Replies replies)
{
    // A text of blanks and line breaks only says nothing: asked for, as an empty one.
    if (text.trimmed().isEmpty()) {
        Alert::showMessage(QStringLiteral("请输入举报信息"), screenHeight() - 85);
        return;
    }
    // Checked after the text, so an empty text is still asked for when no member is on show.
    if (!reported) return;
    // The text goes out as typed; trimming serves only the emptiness test.
    QVariantMap params{
        {QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("toMemberID"), *reported}, {QStringLiteral("info"), text}};
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/ComplaintMember"), params, 0,
        [replies](const QVariant& reply) {
            QVariantMap r;
            if (replies == Replies::Strict) {
                const std::optional<QVariantMap> object = replyDictionary(reply);
                if (!object) return;
                r = *object;
            } else if (isDictionary(reply)) {
                // A reply that is no object leaves the map empty, so it finds no "success" and
                // ends in the refusal message below.
                r = reply.toMap();
            }
            if (readBool(r.value(QStringLiteral("success")))) {
                Alert::showMessage(QStringLiteral("我们已经收到有关会员的举报，在24小时内我们的工作人员将会处理"),
                                   screenHeight() / 1.21, 3);
                logFunctionEvent(QStringLiteral("Onclick 举报成功"));
                return;
            }
            QString message;
            // Strict tries "info" first and falls back to "Message"; Lenient reads "Message" only.
            // If both come out empty, the fixed text "举报失败" is shown.
            if (replies == Replies::Strict) {
                message = replyText(r.value(QStringLiteral("info")));
                if (message.isEmpty()) message = replyText(r.value(QStringLiteral("Message")));
            } else {
                message = r.value(QStringLiteral("Message")).toString();
            }
            Alert::showMessage(message.isEmpty() ? QStringLiteral("举报失败") : message, screenHeight() - 85);
        },
        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 举报异常")); }, nullptr);
}

void openCriteriaEditor(ViewController* screen, bool isDimss)
{
    logFunctionEvent(QStringLiteral("Onclick 改变择偶条件"));
    // The tap is logged even if nothing opens: a null screen, a screen without a navigation
    // controller or an unregistered editor each end the call quietly.
    NavigationController* nav = screen ? screen->navigationController() : nullptr;
    if (!nav) return;
    ViewController* editor = ScreenRegistry::create(QStringLiteral("RequirementViewController"),
                                                    {{QStringLiteral("isChange"), true}, {QStringLiteral("isDimss"), isDimss}});
    if (!editor) return;
    nav->pushViewController(editor, false);
}

} // namespace rwa::memberActions
