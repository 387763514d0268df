/*
 * Collects the profile of a new member who came through a social account and posts it to create
 * the account. A tap on one of the four rows reaches eventFilter, which opens a picker for the
 * row's tag; the picker's answer comes back through the delegate call and is written into the
 * row's label. The labels are the storage: the final check compares them with the placeholders,
 * and setDictory splits their text into the shared AppState dictionary from which the request is
 * made. Changing a label's format or placeholder therefore changes the data as well.
 */
#include "features/account/MeansViewController.h"

#include "features/common/LoginSession.h"
#include "features/account/RegistrationKit.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QDate>
#include <QMouseEvent>

namespace rwa {

namespace {
// These texts also mean "nothing chosen yet": choose() and next() compare the labels with them, so
// label and test have to use the same constant.
const QString kDatePlaceholder = QStringLiteral("请选择你的出生日期");
// The trailing space matters: setDictory splits at the space, so an untouched row sends "不限" as
// the province and "" as the city.
const QString kPlacePlaceholder = QStringLiteral("不限 ");
const QString kIncomePlaceholder = QStringLiteral("请选择你的收入");
// The content starts under the navigation bar.
constexpr double kTop = 64;
const QString kAgePlaceholder = QStringLiteral("请选择你的择偶对象的年龄");

// Labels draw with WindowText and buttons with ButtonText; setting both lets one helper serve
// either kind.
void setColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// Leading, trailing and doubled separators leave no empty entries: " 1990  05 12" split at the
// space gives "1990", "05" and "12".
QStringList nonEmptyParts(const QString& text, const QString& sep)
{
    QStringList out;
    for (const QString& p : text.split(sep))
        if (!p.trimmed().isEmpty()) out << p.trimmed();
    return out;
}
} // namespace

MeansViewController::MeansViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("完善资料"));
}

MeansViewController::~MeansViewController()
{
    // The picker is created without a parent and holds this controller as its delegate, so it has
    // to go first.
    if (m_pickview) m_pickview->remove();
}

// Makes one tappable row. `tag` must be 1 to 4: it indexes the name tables, whose entry 0 is a
// filler, and is stored on the view, where eventFilter reads it. `label` is an output through
// which the caller keeps the text label; the widgets themselves belong to `parent`.
QWidget* MeansViewController::row(QWidget* parent, int tag, double y, char16_t icon, const QString& placeholder,
                                  QPointer<QLabel>& label)
{
    const double W = screenWidth();
    static const char* const names[] = {"", "dateView", "dressView", "incomeView", "ageView"};
    static const char* const labels[] = {"", "deteLabel", "dressLabel", "incomeLabel", "ageLabel"};
    static const char* const icons[] = {"", "dateIcon", "dressIcon", "incomeIcon", "ageIcon"};
    static const char* const arrows[] = {"", "deteArrow", "dressArrow", "incomeArrow", "ageArrow"};
    auto* v = new QWidget(parent);
    v->setObjectName(QString::fromLatin1(names[tag]));
    v->setAttribute(Qt::WA_StyledBackground, true);
    // The name selector keeps the white box and its border to the row itself; a rule without it
    // would reach the child labels too.
    v->setStyleSheet(
        QStringLiteral("#%1 { background: white; border-bottom: 1px solid #eeeeee; }").arg(QString::fromLatin1(names[tag])));
    setTag(v, tag);
    setFrame(v, QRectF(0, y, W, 50));
    auto* i = new QLabel(glyphText(icon), v);
    i->setObjectName(QString::fromLatin1(icons[tag]));
    i->setFont(iconFont(20));
    setColour(i, QColor(247, 170, 165));
    setFrame(i, QRectF(15, 13, 24, 24));
    label = new QLabel(placeholder, v);
    label->setObjectName(QString::fromLatin1(labels[tag]));
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFontOfSize(15));
    setColour(label, QColor(170, 170, 170));
    setFrame(label, QRectF(50, 0, W - 90, 50));
    auto* a = new QLabel(glyphText(0xE714), v);
    a->setObjectName(QString::fromLatin1(arrows[tag]));
    a->setFont(iconFont(16));
    setColour(a, QColor(190, 190, 190));
    setFrame(a, QRectF(W - 32, 15, 20, 20));
    // The labels let mouse events pass to their parent, so this one filter catches taps on the
    // icon, the text and the arrow.
    v->installEventFilter(this);
    return v;
}

void MeansViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    setTitle(QStringLiteral("完善资料"));
    QWidget* root = view();
    root->setAttribute(Qt::WA_StyledBackground, true);
    root->setObjectName(QStringLiteral("meansRoot"));
    root->setStyleSheet(QStringLiteral("#meansRoot { background: rgb(250, 250, 250); }"));
    const double W = screenWidth();
    auto* bg = new QWidget(root);
    bg->setObjectName(QStringLiteral("bgview"));
    bg->setAttribute(Qt::WA_StyledBackground, true);
    bg->setStyleSheet(QStringLiteral("#bgview { background: white; }"));
    setFrame(bg, QRectF(0, kTop + 10, W, 100));
    m_username = reg::field(bg, QStringLiteral("username"), 0, QStringLiteral("请输入用户名"), QRectF(15, 0, W - 30, 50));
    // A social account without a user name leaves the field empty, with its placeholder.
    const QVariant userName = AppState::shared()->dataLoatDict.value(QStringLiteral("UserName"));
    m_username->setText(isAbsent(userName) ? QString() : describe(userName));
    m_man = new QPushButton(QStringLiteral("%1 男").arg(glyphText(0xE72D)), bg);
    m_woman = new QPushButton(QStringLiteral("%1 女").arg(glyphText(0xE72E)), bg);
    m_man->setObjectName(QStringLiteral("man"));
    m_woman->setObjectName(QStringLiteral("woman"));
    // Sex() tells the two buttons apart by these tags.
    setTag(m_man, kManTag);
    setTag(m_woman, kWomanTag);
    // The text in the app's faces; the glyph falls back to the icon font.
    const QFont sexFont = textWithIconsFont(17);
    for (QPushButton* b : {m_man.data(), m_woman.data()}) {
        b->setFont(sexFont);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: grey; }"));
        connect(b, &QPushButton::clicked, this, [this, b] { Sex(b); });
    }
    setFrame(m_man, QRectF(15, 52, (W - 30) / 2, 44));
    setFrame(m_woman, QRectF(15 + (W - 30) / 2, 52, (W - 30) / 2, 44));

    // The rows are 50 high and 51 apart, which leaves a gap of 1 between them. The last one ends
    // at kTop + 323, and the invitation row follows at kTop + 334.
    row(root, 1, kTop + 120, 0xE72F, kDatePlaceholder, m_deteLabel);
    row(root, 2, kTop + 171, 0xE72C, kPlacePlaceholder, m_dressLabel);
    row(root, 3, kTop + 222, 0xE730, kIncomePlaceholder, m_incomeLabel);
    row(root, 4, kTop + 273, 0xE731, kAgePlaceholder, m_ageLabel);

    auto* scanRow = new QWidget(root);
    scanRow->setObjectName(QStringLiteral("scanRow"));
    scanRow->setAttribute(Qt::WA_StyledBackground, true);
    scanRow->setStyleSheet(QStringLiteral("#scanRow { background: white; }"));
    setFrame(scanRow, QRectF(0, kTop + 334, W, 50));
    auto* scanIcon = new QLabel(glyphText(0xE734), scanRow);
    scanIcon->setObjectName(QStringLiteral("scanIcon"));
    scanIcon->setFont(iconFont(20));
    setColour(scanIcon, QColor(247, 170, 165));
    setFrame(scanIcon, QRectF(15, 13, 24, 24));
    // The field ends at W - 60, 10 short of the scan button that starts at W - 50.
    m_scanLabel = reg::field(scanRow, QStringLiteral("scanLabel"), 0, QStringLiteral("邀请码(选填)"), QRectF(50, 3, W - 110, 44));
    m_scanBtn = new QPushButton(glyphText(0xE733), scanRow);
    m_scanBtn->setObjectName(QStringLiteral("scanBtn"));
    m_scanBtn->setFont(iconFont(22));
    m_scanBtn->setFocusPolicy(Qt::NoFocus);
    m_scanBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #f7aaa5; }"));
    setFrame(m_scanBtn, QRectF(W - 50, 5, 40, 40));
    connect(m_scanBtn.data(), &QPushButton::clicked, this, &MeansViewController::scan);

    m_nextBtn = reg::actionButton(root, QStringLiteral("nextBtn"), QStringLiteral("完成"), QRectF(20, kTop + 414, W - 40, 44));
    connect(m_nextBtn.data(), &QPushButton::clicked, this, &MeansViewController::next);
    setMainButton(m_nextBtn);

    getDateDataSource();
    m_incomeArray = {QStringLiteral("2000以下"),    QStringLiteral("2000-5000"),   QStringLiteral("5000-10000"),
                     QStringLiteral("10000-15000"), QStringLiteral("15000-20000"), QStringLiteral("20000-30000"),
                     QStringLiteral("30000以上")};
    // Gives 53 entries, "18" to "70". The same list fills both columns of the age picker, and its
    // size is passed to that picker as the count.
    for (int age = 18; age <= 70; ++age) m_ageArray << QString::number(age);
    reg::resignOnTouch(root, {m_username, m_scanLabel});
    // A press on the name's row beside the field starts the name.
    bg->installEventFilter(this);
    m_bgview = bg;
}

void MeansViewController::viewDidAppear(bool animated)
{
    OneBaseViewController::viewDidAppear(animated);
    // The name must be the same here and in viewDidDisappear. It is built from title(), so the
    // title should not change while the screen is on view.
    UsageStats::shared().beginLogPageView(QStringLiteral("%1-新用户").arg(title()));
}

void MeansViewController::viewDidDisappear(bool animated)
{
    OneBaseViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(QStringLiteral("%1-新用户").arg(title()));
    // The picker is not a child of this view, so it is removed explicitly when the screen goes.
    if (m_pickview) m_pickview->remove();
}

// The years run from 1960 to 18 before the current one: in 2030 the last entry would be "2012".
// The lists are cleared first, so a second call does not double them.
void MeansViewController::getDateDataSource()
{
    const int year = QDate::currentDate().year();
    m_yearArray.clear();
    for (int y = 1960; y <= year - 18; ++y) m_yearArray << QString::number(y);
    m_monthArray.clear();
    // Padded to two digits, 5 becoming "05", so that the birthday reads like "1990-05-12".
    for (int m = 1; m <= 12; ++m) m_monthArray << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    m_dayArray.clear();
    for (int d = 1; d <= 31; ++d) m_dayArray << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
}

bool MeansViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bgview && event->type() == QEvent::MouseButtonRelease) {
        modey();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const int tag = tagOf(qobject_cast<QWidget*>(watched));
        // Other tags are not rows; their events go on to the base class.
        if (tag >= 1 && tag <= 4) {
            choose(tag);
            return true;
        }
    }
    return OneBaseViewController::eventFilter(watched, event);
}

void MeansViewController::Sex(QPushButton* sender)
{
    // m_sex takes one value for man and the other for woman, so it cannot say that nothing was
    // chosen. This flag records that, and next() refuses to go on without it.
    m_isOnclike = true;
    const bool isMan = tagOf(sender) == kManTag;
    m_sex = !isMan;
    m_man->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                             .arg(isMan ? QStringLiteral("rgb(99, 194, 228)") : QStringLiteral("grey")));
    m_woman->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                               .arg(isMan ? QStringLiteral("grey") : QStringLiteral("rgb(250, 69, 117)")));
}

void MeansViewController::modey()
{
    m_username->setFocus(Qt::MouseFocusReason);
}

void MeansViewController::choose(int tag)
{
    // The keyboard and an earlier picker are put away first, so that the new sheet is the one
    // thing asking for input.
    m_username->clearFocus();
    m_scanLabel->clearFocus();
    if (m_pickview) m_pickview->remove();
    auto toList = [](const QStringList& l) {
        QVariantList out;
        for (const QString& s : l) out << s;
        return out;
    };
    auto* sheet = new ZHPickView();
    QString current;
    switch (tag) {
    case 1:
        // One inner list makes one column: year, month and day here, lowest and highest age in
        // case 4. The income picker gets a single flat list instead.
        sheet->initPickviewWithArray({toList(m_yearArray), toList(m_monthArray), toList(m_dayArray)}, false);
        sheet->setIsTime(true);
        // A placeholder is not a choice, so the picker is given an empty text for a row that was
        // never set.
        current = m_deteLabel->text() == kDatePlaceholder ? QString() : m_deteLabel->text();
        break;
    case 2:
        sheet->initPickviewWithPlistName(QStringLiteral("city"), false);
        sheet->setIsDou(true);
        current = m_dressLabel->text() == kPlacePlaceholder ? QString() : m_dressLabel->text();
        break;
    case 3:
        sheet->initPickviewWithArray(toList(m_incomeArray), false);
        current = m_incomeLabel->text() == kIncomePlaceholder ? QString() : m_incomeLabel->text();
        break;
    case 4:
        sheet->initPickviewWithArray({toList(m_ageArray), toList(m_ageArray)}, false);
        sheet->setIsTure(true);
        current = m_ageLabel->text() == kAgePlaceholder ? QString() : m_ageLabel->text();
        break;
    default:
        // The sheet was created before the switch and nobody owns it yet, so an unknown tag has to
        // free it.
        delete sheet;
        return;
    }
    sheet->setObjectName(QStringLiteral("pickview"));
    sheet->setDelegate(this);
    // The range picker reads `count` as its number of rows; the row is kept apart.
    sheet->setCount(tag == 4 ? m_ageArray.size() : tag);
    // The picker's answer does not carry the row, so toobarDonBtnHaveClick looks here to find the
    // label to fill.
    m_pickRow = tag;
    m_pickview = sheet;
    if (current.isEmpty()) sheet->show(QString());
    else sheet->show(current);
}

void MeansViewController::toobarDonBtnHaveClick(ZHPickView* pickView, const QString& resultString)
{
    // An answer from a sheet that has since been replaced is ignored; it would otherwise land in
    // the label of the newer row.
    if (pickView != m_pickview) return;
    const int tag = m_pickRow;
    // Cleared before the switch, so the early returns leave it reset too. A second answer from the
    // same sheet then falls to the default case.
    m_pickRow = 0;
    switch (tag) {
    case 1: {
        const QStringList parts = nonEmptyParts(resultString, QStringLiteral(" "));
        // An incomplete answer leaves the label as it was, so next() still sees the placeholder or
        // the earlier date. "1990 05 12" becomes "1990-05-12".
        if (parts.size() < 3) return;
        m_deteLabel->setText(QStringLiteral("%1-%2-%3").arg(parts.at(0), parts.at(1), parts.at(2)));
        setColour(m_deteLabel, Qt::black);
        break;
    }
    case 2:
        // Stored as it came, because setDictory needs the space between province and city.
        m_dressLabel->setText(resultString);
        break;
    case 3:
        m_incomeLabel->setText(resultString.trimmed());
        setColour(m_incomeLabel, Qt::black);
        break;
    case 4: {
        const QStringList parts = nonEmptyParts(resultString, QStringLiteral(" "));
        if (parts.size() < 2) return;
        // "18 30" becomes "18 - 30". setDictory splits at exactly this " - ", so the two must
        // change together.
        m_ageLabel->setText(QStringLiteral("%1 - %2").arg(parts.at(0), parts.at(1)));
        setColour(m_ageLabel, Qt::black);
        break;
    }
    default:
        break;
    }
}

void MeansViewController::setDictory()
{
    // A reference, not a copy: the answers go straight into the shared dictionary beside the
    // entries already there, and next() reads them back from it.
    QVariantMap& d = AppState::shared()->dataLoatDict;
    d.insert(QStringLiteral("UserName"), m_username->text());
    d.insert(QStringLiteral("Sex"), m_sex);
    d.insert(QStringLiteral("Birthday"), m_deteLabel->text());
    // A text that cannot be split sends "" for the missing part.
    const QStringList place = m_dressLabel->text().split(QLatin1Char(' '));
    d.insert(QStringLiteral("Province"), place.value(0));
    d.insert(QStringLiteral("City"), place.value(1));
    QString income = m_incomeLabel->text();
    // The two open-ended choices are sent as their bare limit, "2000" and "30000"; a range such as
    // "5000-10000" goes out unchanged.
    if (income.contains(QStringLiteral("2000以下"))) income.replace(QStringLiteral("2000以下"), QStringLiteral("2000"));
    else if (income.contains(QStringLiteral("30000以上"))) income.replace(QStringLiteral("30000以上"), QStringLiteral("30000"));
    d.insert(QStringLiteral("Income"), income);
    const QStringList ages = m_ageLabel->text().split(QStringLiteral(" - "));
    // "18 - 30" gives 30 here and 18 as MinAge. An untouched label would send its placeholder as
    // MinAge, which the check in next() prevents.
    d.insert(QStringLiteral("MaxAge"), ages.value(1));
    d.insert(QStringLiteral("MinAge"), ages.value(0));
}

QString MeansViewController::dictionaryToJson(const QVariantMap& dictionary)
{
    return reg::jsonText(dictionary, true);
}

void MeansViewController::scan()
{
    reg::scanInto(this, m_scanLabel);
}

// Checks the answers from top to bottom and stops with a message at the first one missing. The
// place is not checked, since "不限" (no limit) is itself an answer, and the invitation code is
// optional.
void MeansViewController::next()
{
    const double y = 1.35;
    if (m_username->text().isEmpty()) return reg::toast(QStringLiteral("请输入用户名"), y);
    if (!m_isOnclike) return reg::toast(QStringLiteral("请选择性别"), y);
    if (m_deteLabel->text() == kDatePlaceholder) return reg::toast(kDatePlaceholder, y);
    if (m_incomeLabel->text() == kIncomePlaceholder) return reg::toast(kIncomePlaceholder, y);
    if (m_ageLabel->text() == kAgePlaceholder) return reg::toast(kAgePlaceholder, y);
    // Must come after the checks, or placeholder texts would be stored as answers, and before the
    // next line, which reads the dictionary it fills.
    setDictory();
    const QVariantMap info = reg::socialInfoForNewProfile(AppState::shared()->dataLoatDict, m_scanLabel->text());
    // The reply needs the screen only for going back, so a successful one starts the session even
    // when the screen is already gone.
    QPointer<MeansViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/CreateSocialAccount"), {{QStringLiteral("SocialInfo"), dictionaryToJson(info)}},
        CKRequestTypePOST,
        [self](const QVariant& reply) {
            // A reply that is no JSON object changes nothing: the screen stays with its entries
            // and no message is shown.
            if (!isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            const qint64 status = readInteger(object.value(QStringLiteral("Status")));
            if (status == 2) {
                // The session has to be in place before the observers of the notification run.
                setupLoginSession(object);
                NotificationCenter::defaultCenter().post(notify::kSignedIn);
                return;
            }
            const QString message = describe(object.value(QStringLiteral("Message")));
            if (!message.isEmpty()) reg::toastFor(message, 1.21, std::chrono::seconds(3));
            // Status 1 also leaves the form, one screen back and without animation. After other
            // refusals the form stays open with its entries, so the member can correct them and
            // send again.
            if (status == 1 && self)
                if (NavigationController* nav = self->navigationController()) nav->popViewControllerAnimated(false);
        },
        CKHttpCommunicate::clientMessageOnly(), view());
}

} // namespace rwa
