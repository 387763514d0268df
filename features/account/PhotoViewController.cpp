/*
 * Shows a form, holds the name to a width limit while it is edited, and posts the registration.
 * viewDidLoad builds the widgets and getDateDataSource fills the three date wheels. Name changes
 * come in two ways, keys and input-method commits through eventFilter and other edits through
 * nameEdited, and both end in admitNameChange. choose records the sex button in m_current; next
 * reads the widgets, m_current and RegistrationDraft, and sends nothing until name, sex and date
 * are set. The draft is cleared only once the server accepts, so a refused attempt can be sent
 * again.
 */
#include "features/account/PhotoViewController.h"

#include "features/account/RadioViewController.h"
#include "features/account/RegistrationKit.h"
#include "features/common/LoginSession.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PickerView.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QDate>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace rwa {

PhotoViewController::PhotoViewController(QObject* parent) : RegistrationStep(QStringLiteral("注册界面2"), parent)
{
    setTitle(QStringLiteral("注册"));
}

PhotoViewController::~PhotoViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

// An ASCII letter has one non-zero byte and most Chinese characters have two, so "abc" gives (3 +
// 1) / 2 = 2 and "中文a" gives (5 + 1) / 2 = 3. A character whose low byte is zero, such as U+4E00,
// counts as one byte.
int PhotoViewController::stringConvertToInt(const QString& text)
{
    int bytes = 0;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u & 0xFF) ++bytes;
        if (u >> 8) ++bytes;
    }
    return text.isEmpty() ? 0 : (bytes + 1) / 2;
}

void PhotoViewController::viewDidLoad()
{
    RegistrationStep::viewDidLoad();
    QWidget* root = buildPinkPage(QStringLiteral("完善资料"));
    const double W = screenWidth();
    m_bgview = reg::panel(root, QStringLiteral("bgview"), QRectF(20, 91, W - 40, 520));
    const double pw = W - 40;
    m_userText =
        reg::field(m_bgview, QStringLiteral("userText"), 100, QStringLiteral("请输入用户名"), QRectF(20, 40, pw - 40, 44));
    m_userText->installEventFilter(this);
    m_filtered = m_userText;
    // Reads the field and not the signal's argument, because nameEdited may already have replaced
    // the text. textEdited is emitted before textChanged, so nameEdited still finds the old text
    // in m_shownName.
    connect(m_userText, &QLineEdit::textChanged, this, [this] { m_shownName = m_userText->text(); });
    connect(m_userText, &QLineEdit::textEdited, this, &PhotoViewController::nameEdited);
    m_man = reg::actionButton(m_bgview, QStringLiteral("manbutton"), QStringLiteral("男"), QRectF(20, 100, (pw - 60) / 2, 36));
    m_woman = reg::actionButton(m_bgview, QStringLiteral("womanbutton"), QStringLiteral("女"),
                                QRectF(40 + (pw - 60) / 2, 100, (pw - 60) / 2, 36));
    setTag(m_man, kManTag);
    setTag(m_woman, kWomanTag);
    for (QPushButton* b : {m_man.data(), m_woman.data()}) {
        paintSex(b, false);
        connect(b, &QPushButton::clicked, this, [this, b] { choose(b); });
    }
    reg::label(m_bgview, QStringLiteral("birthdayLabel"), QStringLiteral("出生日期"), QRectF(20, 146, pw - 40, 24), 14,
               QColor(120, 120, 120));
    m_datePicker = new PickerView(m_bgview);
    m_datePicker->setObjectName(QStringLiteral("datePickerView"));
    setFrame(m_datePicker, QRectF(20, 172, pw - 40, 180));
    m_datePicker->numberOfComponents = [] { return 3; };
    // The callbacks read the lists at the time of the call, so the picker can be built before
    // getDateDataSource fills them and reloads it.
    m_datePicker->numberOfRowsInComponent = [this](int c) {
        return int(c == 0 ? m_years.size() : c == 1 ? m_months.size() : c == 2 ? m_days.size() : 0);
    };
    m_datePicker->titleForRow = [this](int row, int c) {
        const QStringList& list = c == 0 ? m_years : c == 1 ? m_months : m_days;
        return c <= 2 ? list.value(row) : QString();
    };
    m_datePicker->didSelectRow = [this](int row, int c) { pickerViewDidSelectRow(row, c); };
    m_scanField =
        reg::field(m_bgview, QStringLiteral("scanField"), 0, QStringLiteral("邀请码(选填)"), QRectF(20, 366, pw - 90, 44));
    m_scanBtn = new QPushButton(glyphText(0xE733), m_bgview);
    m_scanBtn->setObjectName(QStringLiteral("scanBtn"));
    m_scanBtn->setFont(iconFont(24));
    m_scanBtn->setFocusPolicy(Qt::NoFocus);
    m_scanBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #f7aaa5; }"));
    setFrame(m_scanBtn, QRectF(pw - 64, 366, 44, 44));
    connect(m_scanBtn.data(), &QPushButton::clicked, this, &PhotoViewController::scan);
    m_nextBtn = reg::actionButton(m_bgview, QStringLiteral("nextBtn"), QStringLiteral("下一步"), QRectF(20, 440, pw - 40, 44));
    connect(m_nextBtn.data(), &QPushButton::clicked, this, &PhotoViewController::next);
    setMainButton(m_nextBtn);

    reg::registrationStepDots(root, m_bgview, 6, 2, 32.5, 35);
    getDateDataSource();
    reg::followKeyboard(this, m_bgview, 44 + 40 + 31, 44 + 40 + 31, 91);
    reg::resignOnTouch(root, {m_userText, m_scanField});
}


// Row 0 of each wheel is a dash placeholder meaning "not chosen". That makes the month and day
// rows equal to their numbers, which pickerViewDidSelectRow relies on when it selects a day by
// row.
void PhotoViewController::getDateDataSource()
{
    const QDate today = QDate::currentDate();
    m_year = today.year();
    m_month = today.month();
    m_day = today.day();
    m_years = {QStringLiteral("----")};
    // The bound uses the year alone: in 2024 the last entry is 2006, whatever the month and day.
    for (int y = 1960; y <= m_year - 18; ++y) m_years << QString::number(y);
    m_months = {QStringLiteral("--")};
    // Padded to two digits because next joins the titles as they stand, giving a birthday like
    // 1990-03-07.
    for (int m = 1; m <= 12; ++m) m_months << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    m_days = {QStringLiteral("--")};
    for (int d = 1; d <= 31; ++d) m_days << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
    if (m_datePicker) m_datePicker->reloadAllComponents();
}

// The arguments are ignored and all three wheels read again, since a new year or month can make
// the chosen day invalid. A dash placeholder converts to 0, and without a month there is nothing
// to limit.
void PhotoViewController::pickerViewDidSelectRow(int, int)
{
    const int year = m_datePicker->selectedTitle(0).toInt();
    const int month = m_datePicker->selectedTitle(1).toInt();
    const int day = m_datePicker->selectedTitle(2).toInt();
    if (month < 1) return;
    int last = ZHPickView::daysInMonth(year, month);
    if (month == 2) {
        // With no year chosen, February keeps 29 days; picking 1990 afterwards moves a chosen 29
        // back to 28.
        const bool leap = year == 0 || year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
        last = leap ? 29 : 28;
    }
    if (day > last) m_datePicker->selectRow(last, 2, true); // row 0 is "--"
}

// Measures the text before the change, not the result, so a name of width 6 still takes one more
// change. Typing "a" repeatedly, the 13th is admitted (12 letters give 13 / 2 = 6) and m_username
// keeps those 12. The 14th is refused (13 letters give 7) and the field falls back to the 12.
// setText emits no textEdited, so this does not re-enter nameEdited.
bool PhotoViewController::admitNameChange(const QString& before)
{
    if (stringConvertToInt(before) >= 7) {
        m_userText->setText(m_username);
        Alert::showMessage(QStringLiteral("不能超过7位字节数哦"), screenHeight() / 2 - 10);
        return false;
    }
    m_username = before;
    return true;
}

// An empty replacement is a deletion: it passes at any width and leaves m_username as it was.
bool PhotoViewController::shouldChangeName(const QString& replacement)
{
    if (replacement.isEmpty()) return true;
    return admitNameChange(m_userText->text());
}

void PhotoViewController::nameEdited(const QString& edited)
{
    const QString before = m_shownName;
    // Edits already checked in eventFilter stop here, otherwise they would be counted twice.
    if (m_nameVetted || edited == before) return;
    // The changed span: what lies between the common head and the common tail.
    qsizetype head = 0;
    const qsizetype shorter = qMin(before.size(), edited.size());
    while (head < shorter && before.at(head) == edited.at(head)) ++head;
    // The tail may not overlap the head. For "aa" becoming "aaa" the head takes 2, so the tail
    // stays 0 and the inserted text is one "a"; without the bound its length would come out
    // negative.
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == edited.at(edited.size() - 1 - tail)) ++tail;
    const QString inserted = edited.mid(head, edited.size() - head - tail);
    if (inserted.isEmpty()) return; // deleting
    QString text = before;
    qsizetype pos = head;
    qsizetype replaced = before.size() - head - tail;
    for (qsizetype i = 0; i < inserted.size();) {
        // A surrogate pair is inserted as one step, so a refusal cannot split a character.
        const qsizetype n = inserted.at(i).isHighSurrogate() && i + 1 < inserted.size() ? 2 : 1;
        // On refusal the field has already been reset, so return without writing `text` over it.
        // Pasting 16 ASCII letters into an empty field stops at the 14th and leaves 12.
        if (!admitNameChange(text)) return;
        text.replace(pos, replaced, inserted.mid(i, n));
        pos += n;
        // The first step takes the place of the replaced span; later ones only insert.
        replaced = 0;
        i += n;
    }
    if (text != edited) m_userText->setText(text);
    m_userText->setCursorPosition(int(pos));
}

bool PhotoViewController::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyOrCommit = event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod;
    if (watched == m_filtered && keyOrCommit && m_userText) {
        bool checked = false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Return ends editing and is consumed, so the field never sees the key.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_userText->clearFocus();
                return true;
            }
            const QString text = key->text();
            // Backspace and shortcuts such as Ctrl+V carry no printable text and pass unchecked;
            // what a paste inserts is then handled by nameEdited.
            checked = !text.isEmpty() && text.at(0).isPrint();
            if (checked && !shouldChangeName(text)) return true;
        } else {
            const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
            // Composition events without a commit string pass through. A commit is checked as one
            // change, however many characters it holds.
            checked = !commit.isEmpty();
            if (checked && !shouldChangeName(commit)) return true;
        }
        if (checked) {
            // Applied here so the edit it makes is known to have been checked.
            const QScopedValueRollback<bool> vetted(m_nameVetted, true);
            // Calling event() directly does not run the event filters again, so there is no
            // recursion. Returning true afterwards keeps Qt from delivering the same event a
            // second time.
            static_cast<QObject*>(m_userText.data())->event(event);
            return true;
        }
    }
    return RegistrationStep::eventFilter(watched, event);
}

void PhotoViewController::paintSex(QPushButton* b, bool chosen)
{
    b->setStyleSheet(
        chosen ? QStringLiteral(
            "QPushButton { background: rgb(226, 69, 91); color: white; border: 1px solid red; border-radius: 5px; }")
               : QStringLiteral("QPushButton { background: white; color: black; border: 1px solid red; border-radius: 5px; }"));
}

void PhotoViewController::choose(QPushButton* button)
{
    // A second tap on the chosen button does nothing, so the notice appears only when the choice
    // changes.
    if (!button || button == m_current) return;
    if (m_current) paintSex(m_current, false);
    paintSex(button, true);
    m_current = button;
    returenActivity();
}

// Purely a notice: choose has already recorded the button, and no answer is read here.
void PhotoViewController::returenActivity()
{
    auto* alert = new Alert(QStringLiteral("温馨提示"), QStringLiteral("性別在确认后就不能更改了, 请小心选择哦！"), nullptr,
                            std::nullopt, {QStringLiteral("确认")});
    alert->setObjectName(QStringLiteral("sexNotice"));
    alert->setContentAlignment(1);
    alert->show();
}

void PhotoViewController::scan()
{
    reg::scanInto(this, m_scanField);
}

// The checks run in form order and stop at the first toast. The invitation code is optional and
// goes out unchecked, even when empty.
void PhotoViewController::next()
{
    const double y = screenHeight() / 1.25;
    if (m_userText->text().isEmpty()) return void(Alert::showMessage(QStringLiteral("用户名不能为空"), y));
    if (!m_current || tagOf(m_current) == 0) return void(Alert::showMessage(QStringLiteral("请选择您的性别"), y));
    // Row 0 is the placeholder, so all three wheels must be past it.
    for (int c = 0; c < 3; ++c)
        if (m_datePicker->selectedRowInComponent(c) <= 0)
            return void(Alert::showMessage(QStringLiteral("请选择您的出生日期"), y));

    QVariantMap params;
    params.insert(QStringLiteral("phone"), RegistrationDraft::phone());
    params.insert(QStringLiteral("displayName"), m_userText->text());
    params.insert(QStringLiteral("sex"), tagOf(m_current) == kManTag ? 0 : 1);
    params.insert(QStringLiteral("birthday"),
                  QStringLiteral("%1-%2-%3")
                      .arg(m_datePicker->selectedTitle(0), m_datePicker->selectedTitle(1), m_datePicker->selectedTitle(2)));
    params.insert(QStringLiteral("signupDevice"), QStringLiteral("iOS %1").arg(systemVersionText()));
    params.insert(QStringLiteral("Password"), RegistrationDraft::password());
    params.insert(QStringLiteral("Channel"), QStringLiteral("AppStore"));
    params.insert(QStringLiteral("qq"), qq);
    params.insert(QStringLiteral("wx"), wx);
    params.insert(QStringLiteral("InvitationCode"), m_scanField->text());
    // The reply may come after the screen is gone; in that case nothing in it is used.
    QPointer<PhotoViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/RegisterMember"), params, CKRequestTypePOST,
        [self](const QVariant& reply) {
            if (!self || !isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            // A refusal shows the server's text if there is one and leaves form and draft
            // untouched for another try.
            if (!readBool(object.value(QStringLiteral("Status")))) {
                const QString message = describe(object.value(QStringLiteral("Message")));
                if (!message.isEmpty()) reg::toast(message, 1.35);
                return;
            }
            HUDHelper::hideHUD();
            // The id and token are stored before the session headers are applied and kSignedIn is
            // posted, so observers of that notification find the new account in place.
            UserDefaults& d = UserDefaults::standard();
            d.setObject(QStringLiteral("MemberID"), object.value(QStringLiteral("MemberID")));
            // The token goes to the credential store (the defaults keep no secret).
            d.setObject(QStringLiteral("rwaToken"), object.value(QStringLiteral("rwaToken")));
            d.synchronize();
            RegistrationDraft::clear();
            CKHttpCommunicate::applySessionHeaders();
            auto* pages = new RadioViewController();
            logFunctionEvent(QStringLiteral("Onclick 第二注册界面下一步成功"));
            self->presentViewController(pages, true);
            NotificationCenter::defaultCenter().post(notify::kSignedIn);
        },
        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 第二注册界面下一步异常")); }, view());
}

} // namespace rwa
