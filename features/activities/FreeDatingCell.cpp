/*
 * Builds the invitation block from fixed vertical positions and the screen's width, then handles
 * its one action. The button and the return key both run commit(), which checks the number, sends
 * it with the code shown in m_title and handles the reply in a callback. The cell or its page may
 * be gone by then, so both are held through QPointers.
 */
#include "features/activities/FreeDatingCell.h"

#include "features/activities/ASViewController.h"
#include "features/common/ProfileSupport.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/FormChecks.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

namespace rwa {

FreeDatingCell::FreeDatingCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FreeDatingCell"));
    // A plain QWidget subclass doesn't paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector matches the object name set above, so the two must stay the same. It also keeps
    // the white background and top border off the child widgets.
    setStyleSheet(QStringLiteral("#FreeDatingCell { background: white; border-top: 1px solid #e5e5e5; }"));
    const double W = Application::mainScreenSize().width();
    resize(int(W), int(kHeight));

    auto* caption = new QLabel(QStringLiteral("我的邀请码"), this);
    caption->setObjectName(QStringLiteral("inviteCaption"));
    caption->setFont(systemFontOfSize(13));
    caption->setStyleSheet(QStringLiteral("color: #888888;"));
    // The blocks are stacked by hand: caption 12 to 32, code 34 to 66, field 76 to 112, button 122
    // to 160, which leaves 10 below within kHeight of 170. Moving one means moving those under it.
    setFrame(caption, QRectF(15, 12, W - 30, 20));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(systemFontOfSize(22, true));
    m_title->setStyleSheet(QStringLiteral("color: #e72433;"));
    setFrame(m_title, QRectF(15, 34, W - 30, 32));

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("textfiled"));
    m_field->setPlaceholderText(QStringLiteral("请输入好友的手机号码"));
    m_field->setFont(systemFontOfSize(15));
    m_field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: #f5f5f5; border: 1px solid #dddddd; border-radius: 4px; padding: 0 8px; color: #333333; }"));
    setFrame(m_field, QRectF(15, 76, W - 30, 36));

    m_commit = new QPushButton(QStringLiteral("邀请好友免费约会"), this);
    m_commit->setObjectName(QStringLiteral("commitBtn"));
    m_commit->setFont(systemFontOfSize(16));
    m_commit->setStyleSheet(
        QStringLiteral("QPushButton { background: #f7aaa5; color: white; border: none; border-radius: 4px; }"));
    setFrame(m_commit, QRectF(15, 122, W - 30, 38));
    connect(m_commit, &QPushButton::clicked, this, &FreeDatingCell::commit);
    connect(m_field, &QLineEdit::returnPressed, this, &FreeDatingCell::commit);
}

bool FreeDatingCell::validPhone(const QString& text)
{
    return formCheck::isMobileNumber(text);
}

void FreeDatingCell::commit()
{
    if (m_field->hasFocus()) m_field->clearFocus();
    // Worked out before the request and captured by value, so the reply's toast needs nothing from
    // the cell. A screen 667 high puts it at about 494.
    const double y = Application::mainScreenSize().height() / kToastDivisor;
    const QString phone = m_field->text();
    // An invalid number ends here with a toast and no request, leaving the text in the field for
    // correction.
    if (!validPhone(phone)) {
        Alert::showMessage(QStringLiteral("请输入有效的手机号码"), y);
        return;
    }
    QPointer<FreeDatingCell> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/SendInviteCode"),
        {{QStringLiteral("memberId"), memberIdText()},
         {QStringLiteral("inviteCode"), m_title->text()},
         {QStringLiteral("phone"), phone}},
        0,
        [self, y](const QVariant& reply) {
            // A reply of another shape shows no toast and leaves the page open.
            if (!isDictionary(reply)) return;
            const QVariantMap answer = reply.toMap();
            const QVariant success = answer.value(QStringLiteral("success"));
            // The value has to be text equal to "1". The cell is tested before asview is read
            // through it, and asview itself is null once its page has been destroyed.
            if (self && isText(success) && success.toString() == QLatin1String("1") && self->asview)
                if (NavigationController* nav = self->asview->navigationController()) nav->popViewControllerAnimated(true);
            // Runs after a possible pop and for refusals too, so it uses just the answer and the
            // captured height, not the cell.
            Alert::showMessage(shownText(answer.value(QStringLiteral("info"))), y);
        },
        CKHttpCommunicate::clientMessageOnly());
}

} // namespace rwa
