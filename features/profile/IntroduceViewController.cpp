/*
 * One text field does two jobs, chosen by isUseridea: sending feedback, or editing the member's
 * introduction. For the introduction, load fetches the stored text; feedback starts with an empty
 * field. Modify sends the text to the path of the current mode, and an accepted save opens a
 * dialog whose button leaves the screen. isUseridea must be set before the view loads, because
 * viewDidLoad decides by it whether to fetch anything.
 */
#include "features/profile/IntroduceViewController.h"

#include "features/common/ProfileSupport.h"
#include "features/common/PendingAction.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QMouseEvent>

namespace rwa {

namespace {

// The save reply of the introduction: a bare boolean, as JSON or as the text true / false.
std::optional<bool> bareBoolean(const QVariant& reply)
{
    if (reply.typeId() == QMetaType::Bool) return reply.toBool();
    if (!isText(reply)) return std::nullopt;
    // Spaces around the word are dropped but case counts: " true " is true, while "True" or "1"
    // gives no value, which the caller treats as not saved.
    const QString t = reply.toString().trimmed();
    if (t == QLatin1String("true")) return true;
    if (t == QLatin1String("false")) return false;
    return std::nullopt;
}

} // namespace

IntroduceViewController::IntroduceViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this, {[this] { return title(); }});
}

IntroduceViewController::~IntroduceViewController()
{
    // Once the field has a parent, Qt deletes it with that parent. Only a field that was built but
    // never placed in the view is deleted here; deleting it in both places is ruled out by the
    // parent test and the QPointer.
    if (m_text && !m_text->parent()) delete m_text.data();
}

QPlainTextEdit* IntroduceViewController::IntroduceText()
{
    // Built on first use, so the field can be reached before the view loads, and later calls
    // return the same one. On a 375 wide screen it is 355 wide, with 10 free on each side.
    if (!m_text) {
        const double W = Application::mainScreenSize().width();
        m_text = new QPlainTextEdit();
        m_text->setObjectName(QStringLiteral("IntroduceText"));
        m_text->setFont(systemFontOfSize(14));
        m_text->setStyleSheet(
            QStringLiteral("QPlainTextEdit { color: black; background: white; border: 1px solid grey; border-radius: 6px; }"));
        setTag(m_text, 100);
        setFrame(m_text, QRectF(10, 70, W - 20, 180));
    }
    return m_text;
}

void IntroduceViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    QWidget* root = view();
    // Lets eventFilter see presses on the background, which end editing.
    root->installEventFilter(this);

    IntroduceText()->setParent(root);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    IntroduceText()->show();
    if (isUseridea) {
        setFrame(IntroduceText(), QRectF(10, 70, Application::mainScreenSize().width() - 20, 180));
        return;
    }
    // The edit item saves whatever the field holds, also when the load failed: the member's
    // text then replaces the introduction.
    load();
}

void IntroduceViewController::load()
{
    QPointer<IntroduceViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/getMemberRemark"), {{QStringLiteral("MemberID"), memberIdText()}}, 0,
        [self](const QVariant& reply) {
            if (!self || !isDictionary(reply)) return;
            // Set as soon as a dictionary came, even if the member's typing keeps the loaded text
            // out of the field.
            self->m_loaded = true;
            // What the member typed while the load was on its way stays.
            if (self->IntroduceText()->document()->isModified()) return;
            self->IntroduceText()->setPlainText(shownText(reply.toMap().value(QStringLiteral("Remark"))));
            // Marks the loaded text as untouched. The modified flag then stands for the member's
            // own typing only, which is what the test above relies on if load runs again.
            self->IntroduceText()->document()->setModified(false);
        },
        CKHttpCommunicate::clientMessageOnly());
}

void IntroduceViewController::endEditing()
{
    // Reads m_text directly, so ending the edit does not build a field that was never used.
    if (m_text && m_text->hasFocus()) m_text->clearFocus();
}

// `leave` decides whether the button also pops the screen, and `hideBar` whether the navigation
// bar is hidden first. The request for a text passes false for both and only closes; a saved
// introduction leaves with the bar as it is; accepted feedback leaves and hides it.
void IntroduceViewController::showDialog(const QString& title, const QString& message, bool leave, bool hideBar)
{
    auto* alert = new Alert(title, message, nullptr, std::nullopt, {QStringLiteral("确定")});
    alert->setObjectName(QStringLiteral("introduceDialog"));
    QPointer<IntroduceViewController> self(this);
    alert->setClickBlock([self, leave, hideBar](Alert*, qint64) {
        // The dialog can outlive the screen, so the pointer is tested when the button is pressed.
        if (!self || !leave) return;
        self->endEditing();
        NavigationController* nav = self->navigationController();
        if (!nav) return;
        // The bar is hidden before the pop: the screen coming back then shows it or not
        // as it stands (the "我的" tab by its scroll), as it does on appearing.
        if (hideBar) nav->setNavigationBarHidden(true);
        nav->popViewControllerAnimated(false);
    });
    m_dialog = alert;
    alert->show();
}

void IntroduceViewController::Modify()
{
    endEditing();
    const QString text = IntroduceText()->toPlainText();
    QPointer<IntroduceViewController> self(this);
    // One text on its way at a time: a second tap before the answer would file it again.
    const QString path = isUseridea ? QStringLiteral("/Message/SaveSuggestInfo") : QStringLiteral("/Personal/UpdateMemberRemark");
    const QString key = pending::keyOf(this, path);
    if (!pending::begin(key)) return;
    // Shared by both requests below. It ends the pending state, so the member can try again; the
    // field keeps its text.
    const auto failed = pending::ending(key, [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 提交异常")); });
    if (isUseridea) {
        // Empty feedback goes to the service too; its reply then asks for a text.
        CKHttpCommunicate::createRequest(
            path, {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("suggestInfo"), text}}, 0,
            pending::ending(key,
                            [self, empty = text.isEmpty()](const QVariant& reply) {
                                if (!self) return;
                                self->endEditing();
                                // Tested before the status: after an empty text the member is
                                // asked for one whatever the reply says.
                                if (empty) {
                                    self->showDialog(QStringLiteral("温馨提示"), QStringLiteral("请填写用户意见"), false, false);
                                    return;
                                }
                                if (!replyStatusTrue(reply)) return;
                                self->showDialog(QStringLiteral("温馨提示"),
                                                 QStringLiteral("感谢您提供的宝贵意见，我们的工作人员会在24小时内处理"), true,
                                                 true);
                                logFunctionEvent(QStringLiteral("Onclick 提交用户意见成功"));
                            }),
            failed);
        return;
    }
    CKHttpCommunicate::createRequest(path, {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("Remark"), text}}, 0,
                                     pending::ending(key,
                                                     [self](const QVariant& reply) {
                                                         if (!self) return;
                                                         // Saved only on a bare true; any other shape is not taken as saved.
                                                         if (bareBoolean(reply).value_or(false) != true) return;
                                                         // Posted when the save is confirmed, without waiting
                                                         // for the member to close the dialog.
                                                         NotificationCenter::defaultCenter().post(notify::kMineReload);
                                                         self->showDialog(QStringLiteral("修改提示"), QStringLiteral("更新成功"),
                                                                          true, false);
                                                         logFunctionEvent(QStringLiteral("Onclick 更新成功"));
                                                     }),
                                     failed);
}

void IntroduceViewController::goBackAction()
{
    endEditing();
    OneBaseViewController::goBackAction();
}

// A press on the root view itself takes the focus from the field. The event is still handed to the
// base class, whose answer is returned, so the press is not swallowed here.
bool IntroduceViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::MouseButtonPress) endEditing();
    return OneBaseViewController::eventFilter(watched, event);
}

// Covers the ways out that do not pass through goBackAction, such as the pop from the dialog or
// another screen being pushed.
void IntroduceViewController::viewWillDisappear(bool animated)
{
    OneBaseViewController::viewWillDisappear(animated);
    endEditing();
}

} // namespace rwa
