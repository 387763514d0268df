/*
 * Runs a two-step exchange with the server: ask for a code, then submit the new value together
 * with that code. `index` picks a row of kKinds, which supplies the paths, parameter names and
 * messages, so one Modify serves both kinds. Both buttons lead to Modify, which checks the input
 * and posts; handleReply then starts the countdown or sends the holding screen back. The code
 * button's title also shows progress, so a code request that ends has to replace the "sending"
 * title.
 */
#include "features/account/NumberCell.h"

#include "features/account/SettingsViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/FormChecks.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/SmsCodeCountdown.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {

struct Kind {
    const char* codePath;
    const char* changePath;
    const char* valueKey;
    const char* codeKey;
    const char* badValue;
    const char* badCode;
    const char* title;
};

const Kind kKinds[2] = {
    {"/Personal/SendValidateCodeToPhone", "/Personal/SubmitValidateCode", "phone", "validateCode", "请输入有效的新手机号码！",
     "请输入有效的手机验证码", "获取验证码"},
    {"/Personal/SendValidEmail", "/Personal/UpdateEmail", "newEmail", "verifyCode", "请输入正确的邮箱格式",
     "请输入有效地邮箱验证码", "发送验证码"},
};

// An index other than 1 takes the phone row, which keeps the lookup inside the two-row table.
// Modify makes the same test to choose its validator, so a third kind needs a change in both
// places.
const Kind& kindOf(qint64 index)
{
    return kKinds[index == 1 ? 1 : 0];
}

void toast(const QString& text)
{
    Alert::showMessage(text, Application::mainScreenSize().height() / 1.35);
}

QLineEdit* field(QWidget* parent, const QString& name, const QString& placeholder, int tag)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setPlaceholderText(placeholder);
    f->setClearButtonEnabled(true);
    f->setFont(systemFontOfSize(16));
    f->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; border: none; border-bottom: 1px solid rgb(220,220,220); color: black; }"));
    setTag(f, tag);
    return f;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& title, int tag)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(systemFontOfSize(15));
    b->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #f7aaa5; color: white; border: none; border-radius: 2px; }"));
    setTag(b, tag);
    return b;
}

} // namespace

NumberCell::NumberCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NumberCell"));
    const double W = Application::mainScreenSize().width();
    field1 = field(this, QStringLiteral("field1"), QStringLiteral("请输入新手机号码"), 100);
    field2 = field(this, QStringLiteral("field2"), QStringLiteral("请输入验证码"), 200);
    button1 = button(this, QStringLiteral("button1"), QStringLiteral("获取验证码"), kCodeButtonTag);
    button2 = button(this, QStringLiteral("button2"), QStringLiteral("确认修改"), kChangeButtonTag);
    ps::setLayerWithCr(button2, 2);
    setFrame(field1, QRectF(15, 10, W - 30, 44));
    setFrame(field2, QRectF(15, 64, W - 145, 44));
    setFrame(button1, QRectF(W - 120, 70, 105, 36));
    setFrame(button2, QRectF(15, 130, W - 30, 44));
    connect(button1, &QPushButton::clicked, this, [this] { Modify(tagOf(button1)); });
    connect(button2, &QPushButton::clicked, this, [this] { Modify(tagOf(button2)); });
    resize(int(W), int(kHeight));
}

QString NumberCell::normalTitle() const
{
    return QString::fromUtf8(kindOf(index).title);
}

// Changes the kind and the code button's title together; writing the public `index` directly would
// leave the old title on the button. Text already typed in the fields stays.
void NumberCell::setIndex(qint64 i)
{
    index = i;
    button1->setText(normalTitle());
}

bool NumberCell::validateEmail(const QString& text)
{
    static const WholeTextRule rule(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"));
    return rule.matches(text);
}

bool NumberCell::checkTelNumber(const QString& text)
{
    return formCheck::isMobileNumber(text);
}

bool NumberCell::checkCaptcha(const QString& text)
{
    return formCheck::isSmsCode(text);
}

// The value is checked for either button, so a change request also needs a well-formed number or
// address. A tag other than kCodeButtonTag counts as the change.
void NumberCell::Modify(int tag)
{
    field1->clearFocus();
    field2->clearFocus();
    const Kind& kind = kindOf(index);
    const QString value = field1->text();
    const bool valueOk = index == 1 ? validateEmail(value) : checkTelNumber(value);
    if (!valueOk) return toast(QString::fromUtf8(kind.badValue));
    QVariantMap params{{QStringLiteral("memberId"), memberIdText()}, {QString::fromUtf8(kind.valueKey), value}};
    QString path;
    if (tag == kCodeButtonTag) {
        path = QString::fromUtf8(kind.codePath);
        // Set only after the value has passed: the early return above sends no request, so no
        // reply would come to reset this title.
        button1->setText(QStringLiteral("发送中..."));
    } else {
        const QString code = field2->text();
        if (!checkCaptcha(code)) return toast(QString::fromUtf8(kind.badCode));
        path = QString::fromUtf8(kind.changePath);
        params.insert(QString::fromUtf8(kind.codeKey), code);
    }
    // The reply can arrive after the cell is gone, hence the guarded pointer. Path and tag are
    // captured by value, so the reply is matched to its own request even if `index` has changed
    // meanwhile.
    QPointer<NumberCell> self(this);
    CKHttpCommunicate::createRequest(
        path, params, 0,
        [self, path, tag](const QVariant& reply) {
            if (self) self->handleReply(path, tag, reply);
        },
        [self](const NetworkError&) {
            if (self) self->button1->setText(self->normalTitle());
        });
}

void NumberCell::handleReply(const QString& path, int tag, const QVariant& reply)
{
    // A reply that is no map becomes an empty one here and takes the failure branch.
    const QVariantMap object = reply.toMap();
    if (isDictionary(reply) && readBool(object.value(QStringLiteral("success")))) {
        // Without a holding screen, a successful change leads only to the toast below.
        if (tag == kCodeButtonTag) startTime();
        else if (setview) setview->goBackAction();
    } else {
        button1->setText(normalTitle());
    }
    // The phone code request has its text under "Message", the other three paths under "info". The
    // text is shown on success as well as on failure.
    const QString key =
        path == QStringLiteral("/Personal/SendValidateCodeToPhone") ? QStringLiteral("Message") : QStringLiteral("info");
    const QVariant text = object.value(key);
    if (!isAbsent(text) && !describe(text).isEmpty()) toast(describe(text));
}

// The countdown is given the current kind's title to end on, because "sending" is still on the
// button when it starts.
void NumberCell::startTime()
{
    SmsCodeCountdownStyle style;
    style.endTitle = normalTitle();
    smsCodeCountdown(button1, style);
}

} // namespace rwa
