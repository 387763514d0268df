/*
 * Shows the edit form for one account setting and sends the change to the service. `index` picks
 * the form: 0 the password, 1 the user name, 4 the contact accounts, and other values a
 * NumberCell, with 3 for the e-mail address. Rows are found again by tag, so the tags given in
 * viewDidLoad() must match those read in LoadData() and Modify(). Modify() checks the input and
 * sends one request at a time, and handleReply() leaves the screen on success or shows a message.
 * Replies hold the screen through QPointer, as it may be closed first.
 */
#include "features/account/SettingsViewController.h"

#include "features/account/NumberCell.h"
#include "features/account/SettingsCell.h"
#include "features/common/PendingAction.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/DeleteNull.h"
#include "foundation/ui/Alert.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QEvent>

namespace rwa {

namespace {

void toast(const QString& text)
{
    Alert::showMessage(text, screenHeight() / SettingsViewController::kToastDivisor);
}

// A reply of the edits that carried the change out ("success" 1).
bool replySucceeded(const QVariant& reply)
{
    return isDictionary(reply) && describe(reply.toMap().value(QStringLiteral("success"))) == QStringLiteral("1");
}

// The new token of a password change, "info" of the reply, for the member the change
// was sent for: a reply that comes after a log-out, or after another member signed in,
// stores nothing. The token goes to the credential store, never to the plain defaults.
void storeRotatedToken(const QVariant& reply, const QString& member)
{
    // The member id is compared with the one captured when the request was sent, so the token
    // can't end up with another account.
    if (!replySucceeded(reply) || memberIdText() != member) return;
    CredentialStore::shared().setSecret(QStringLiteral("rwaToken"), describe(reply.toMap().value(QStringLiteral("info"))));
    CKHttpCommunicate::applySessionHeaders();
}

// Whether `after` is `before` with one run of characters taken out and nothing typed.
bool onlyRemoves(const QString& before, const QString& after)
{
    // Matches the common start, then the common end, and asks whether together they cover all of
    // `after`. From "abcd" to "ad" both are 1, and 1 + 1 = 2 is the full length. From "abcd" to
    // "axd" they also add up to 2, but the length is 3, so something was typed.
    if (after.size() >= before.size()) return false;
    qsizetype head = 0;
    while (head < after.size() && before.at(head) == after.at(head)) ++head;
    // The tail stops where the head ended, so no character is counted twice: "aaa" to "aa" gives
    // head 2 and tail 0.
    qsizetype tail = 0;
    while (head + tail < after.size() && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail)) ++tail;
    return head + tail == after.size();
}

} // namespace

SettingsViewController::SettingsViewController(QObject* parent) : OneBaseViewController(parent)
{}

SettingsViewController::~SettingsViewController() = default;

// Weighs a text by the non-zero bytes of its UTF-16 units, halved and rounded up. "abc" has 3 such
// bytes and weighs 2; "中文" has 4 and weighs 2 as well.
int SettingsViewController::stringConvertToInt(const QString& text)
{
    int bytes = 0;
    for (QChar c : text) {
        const ushort u = c.unicode();
        bytes += (u & 0xff) ? 1 : 0;
        bytes += (u >> 8) ? 1 : 0;
    }
    return (bytes + 1) / 2;
}

QLineEdit* SettingsViewController::fieldTagged(int tag)
{
    // Gives null when no view has the tag or when the tagged view is not a line edit.
    return qobject_cast<QLineEdit*>(viewWithTag(view(), tag));
}

SettingsCell* SettingsViewController::addRow(double y, const QString& title, const QString& placeholder, int tag)
{
    auto* row = new SettingsCell(view());
    setFrame(row, QRectF(0, y, Application::mainScreenSize().width(), SettingsCell::kHeight));
    row->title->setText(title);
    row->field->setPlaceholderText(placeholder);
    setTag(row->field, tag);
    return row;
}

// `text` and `index` are read here, so they must be set before the view is first loaded; a later
// change of `index` would not rebuild the rows, yet Modify() would act on it.
void SettingsViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(text);
    setPageViewName(text);
    const double ys[3] = {70, 140, 210};
    switch (index) {
    case 0: {
        const char* titles[3] = {"原密码", "新密码", "确认密码"};
        const char* holders[3] = {"请输入原密码", "请输入新密码", "请确认新密码"};
        for (int i = 0; i < 3; ++i) {
            SettingsCell* row = addRow(ys[i], QString::fromUtf8(titles[i]), QString::fromUtf8(holders[i]), i + 1);
            row->field->setEchoMode(QLineEdit::Password);
        }
        break;
    }
    case 4: {
        const char* titles[3] = {"QQ", "微博", "微信"};
        const char* holders[3] = {"请输入QQ号", "请输入微博号", "请输入微信号"};
        for (int i = 0; i < 3; ++i) addRow(ys[i], QString::fromUtf8(titles[i]), QString::fromUtf8(holders[i]), i + 1);
        fieldTagged(1)->setInputMethodHints(Qt::ImhDigitsOnly);
        // Called after the rows exist, because the reply is written into the fields with tags 1 to
        // 3.
        LoadData();
        break;
    }
    case 1: {
        m_setview1 = addRow(70, QStringLiteral("用户名"), QStringLiteral("请输入用户名"), 100);
        username = UserDefaults::standard().stringForKey(QStringLiteral("displayName"));
        m_setview1->field->setText(username);
        // Both remembered texts start at the stored name, so the first edit is compared with what
        // the field shows.
        m_lastName = username;
        connect(m_setview1->field, &QLineEdit::textEdited, this, &SettingsViewController::nameEdited);
        break;
    }
    default: {
        // These forms send nothing through Modify(), which returns at once for their indexes, so
        // the edit item is taken away.
        hiderightItem();
        m_numberCell = new NumberCell(view());
        setFrame(m_numberCell, QRectF(0, 70, Application::mainScreenSize().width(), NumberCell::kHeight));
        m_numberCell->setIndex(index == 3 ? 1 : 0);
        if (index == 3) {
            m_numberCell->field1->setPlaceholderText(QStringLiteral("请输入新E-mail"));
            m_numberCell->field1->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        }
        m_numberCell->setview = this;
        // Enter in the code field asks for the change, as its button does.
        setMainButton(m_numberCell->button2);
        break;
    }
    }
    // Enter in the last field saves, as the edit item does.
    if (m_numberCell == nullptr) setMainButton(ModifyBBI());
    view()->installEventFilter(this);
}

bool SettingsViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses that no child control takes arrive at the view itself. The event then goes on
    // to the base class and is not swallowed here.
    if (watched == view() && event->type() == QEvent::MouseButtonPress) resignFields();
    return OneBaseViewController::eventFilter(watched, event);
}

void SettingsViewController::resignFields()
{
    // The list covers the tags of all the forms; those the current form lacks are not found and
    // are skipped.
    for (int tag : {1, 2, 3, 100, 200})
        if (QWidget* w = viewWithTag(view(), tag)) w->clearFocus();
}

void SettingsViewController::nameEdited(const QString& newText)
{
    QLineEdit* f = m_setview1->field;
    const QString before = m_lastName;
    // Deleting is always allowed, wherever the removed text stood.
    if (onlyRemoves(before, newText)) {
        // `username` is left alone on a deletion; only typing moves it forward.
        m_lastName = newText;
        return;
    }
    if (stringConvertToInt(before) >= kMaxNameWeight) {
        f->setText(username);
        // setText() does not emit textEdited, so this slot isn't entered again and the remembered
        // text has to be set by hand to match the field.
        m_lastName = username;
        Alert::showMessage(QStringLiteral("不能超过7位字节数哦"), screenHeight() * 0.5 - 10);
        return;
    }
    // `username` stays one typed edit behind the field: with "ab" in the field, typing "c" leaves
    // "ab" in `username` and "abc" in `m_lastName`. It is the text that a refused edit returns to.
    username = before;
    m_lastName = newText;
}

void SettingsViewController::LoadData()
{
    resignFields();
    QPointer<SettingsViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/GetContactInfo"), {{QStringLiteral("MemberID"), memberIdText()}}, 0,
        [self](const QVariant& reply) {
            if (!self) return;
            // Set before the reply is examined, and in the failure handler too, so it records that
            // the request has been answered and not that contacts were found.
            self->m_contactsLoaded = true;
            if (!isDictionary(reply)) return;
            const QVariantMap cleaned = DeleteNull::changeType(reply).toMap();
            const QVariantMap info = cleaned.value(QStringLiteral("info")).toMap();
            const char* keys[3] = {"qq", "MicroBlog", "WeChat"};
            for (int i = 0; i < 3; ++i) {
                const QVariant v = info.value(QString::fromLatin1(keys[i]));
                // A field the member has typed in meanwhile keeps what was typed.
                QLineEdit* f = self->fieldTagged(i + 1);
                // Typing sets the modified flag and setText() resets it, so a field filled from
                // here still counts as untouched. A missing account empties the field.
                if (f && !f->isModified()) f->setText(isAbsent(v) ? QString() : describe(v));
            }
        },
        [self](const NetworkError&) {
            if (self) self->m_contactsLoaded = true;
        });
}

void SettingsViewController::Modify()
{
    view();
    resignFields();
    QVariantMap params{{QStringLiteral("memberId"), memberIdText()}};
    QString path;
    QString newName;
    if (index == 0) {
        const QString f1 = fieldTagged(1)->text(), f2 = fieldTagged(2)->text(), f3 = fieldTagged(3)->text();
        // Length is tested before emptiness, so an overlong old password is reported even while
        // the new ones are still blank.
        if (f1.size() > kMaxPasswordLength || f2.size() > kMaxPasswordLength || f3.size() > kMaxPasswordLength)
            return toast(QStringLiteral("密码长度不能大于16位"));
        if (f1.isEmpty() || f2.isEmpty() || f3.isEmpty()) return toast(QStringLiteral("请输入有效的原密码和新密码"));
        if (f2 != f3) return toast(QStringLiteral("新密码和确认密码不一致"));
        params.insert(QStringLiteral("oldPwd"), f1);
        params.insert(QStringLiteral("newPwd"), f3);
        path = QStringLiteral("/Personal/SaveNewPassword");
    } else if (index == 1) {
        newName = fieldTagged(100)->text();
        params.insert(QStringLiteral("newUsername"), newName);
        path = QStringLiteral("/Personal/SaveUsername");
    } else if (index == 4) {
        const QString f1 = fieldTagged(1)->text(), f2 = fieldTagged(2)->text(), f3 = fieldTagged(3)->text();
        // One filled field is enough. All three are sent, so blank ones go out as empty strings.
        if (f1.isEmpty() && f2.isEmpty() && f3.isEmpty()) return toast(QStringLiteral("请输入要修改的QQ、微博、微信！"));
        params.insert(QStringLiteral("newQQ"), f1);
        params.insert(QStringLiteral("newWeibo"), f2);
        params.insert(QStringLiteral("newWeixin"), f3);
        path = QStringLiteral("/Personal/UpdateContactInfo");
    } else {
        return;
    }
    // One change at a time: a second tap before the answer would send it again (a
    // password change twice: the second, sent with the token the first rotates, is
    // refused and signs the member out).
    const QString key = pending::keyOf(this, path);
    if (!pending::begin(key)) return;
    QPointer<SettingsViewController> self(this);
    // Form and member are copied now, because the reply may arrive when the screen is gone or
    // another member is signed in.
    const bool passwordChange = index == 0;
    const QString member = memberIdText();
    CKHttpCommunicate::createRequest(
        path, params, 0,
        pending::ending(key,
                        [self, newName, passwordChange, member](const QVariant& reply) {
                            // The service has rotated the token: it is kept even when the member has
                            // left the screen before the reply came, or the next call is refused.
                            if (passwordChange) storeRotatedToken(reply, member);
                            if (self) self->handleReply(reply, newName);
                        }),
        pending::ending(key, [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 信息修改异常")); }));
}

void SettingsViewController::handleReply(const QVariant& reply, const QString& newName)
{
    if (index == 4) {
        // The contact update answers with the bare text "true", unlike the other edits, which
        // answer with a dictionary holding "success" and "info". It is therefore handled apart.
        if (reply.typeId() == QMetaType::QString && reply.toString() == QStringLiteral("true")) {
            goBackAction();
            toast(QStringLiteral("信息修改成功"));
            logFunctionEvent(QStringLiteral("Onclick 信息修改成功"));
        } else {
            toast(QStringLiteral("信息修改失败"));
        }
        return;
    }
    // A reply that is not a dictionary gives an empty map, so `info` is absent and nothing is
    // shown below.
    const QVariantMap object = reply.toMap();
    const bool done = replySucceeded(reply);
    const QVariant info = object.value(QStringLiteral("info"));
    if (done && index == 0) {
        goBackAction();
        toast(QStringLiteral("密码修改成功"));
        logFunctionEvent(QStringLiteral("Onclick 密码修改成功"));
        // Returning here is essential: for a password change "info" is the new token, and the code
        // at the end would show it in a toast and write it to the log.
        return;
    }
    if (done && index == 1) {
        // The new name is stored before the notifications go out, so that an observer reading the
        // defaults finds it there.
        UserDefaults::standard().setObject(QStringLiteral("displayName"), newName);
        UserDefaults::standard().synchronize();
        NotificationCenter::defaultCenter().post(notify::kDisplayNameChanged);
        NotificationCenter::defaultCenter().post(notify::kMineReload);
        goBackAction();
    }
    // Reached by refused edits, which stay on the screen, and by a successful name change, which
    // has already left it. An empty or absent "info" shows nothing.
    if (!isAbsent(info) && !describe(info).isEmpty()) {
        toast(describe(info));
        logFunctionEvent(describe(info));
    }
}

} // namespace rwa
