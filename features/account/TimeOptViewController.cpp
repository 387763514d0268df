/*
 * Lets the member pick a weekday, an hour and a minute in a three-column picker, and sends the
 * choice to the service. The column texts live in three string lists that the picker's callbacks
 * read on demand, and both preselecting and sending work on those texts, not on row numbers.
 * Loading the view builds the picker, fills the lists and asks for the stored choice. Both
 * requests hold the screen through a weak pointer, because a reply can come after the screen has
 * gone.
 */
#include "features/account/TimeOptViewController.h"

#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PickerView.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

namespace {
// The lists are filled and the choice is checked through this one function, so the "not chosen"
// text cannot differ between them.
QString unset()
{
    return QStringLiteral("---");
}
} // namespace

TimeOptViewController::TimeOptViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setTitle(QStringLiteral("时间选择"));
    setPageViewName(QStringLiteral("时间选择"));
}

TimeOptViewController::~TimeOptViewController() = default;

void TimeOptViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    QWidget* root = view();
    const double W = Application::mainScreenSize().width();
    auto* tip = new QLabel(QStringLiteral("请选择方便接听客服电话的时间"), root);
    tip->setObjectName(QStringLiteral("timeTip"));
    tip->setFont(systemFontOfSize(15));
    tip->setAlignment(Qt::AlignCenter);
    setFrame(tip, QRectF(20, 84, W - 40, 24));
    m_timeDate = new PickerView(root);
    m_timeDate->setObjectName(QStringLiteral("timeDate"));
    setFrame(m_timeDate, QRectF(0, 120, W, PickerView::kDefaultHeight));
    m_timeDate->numberOfComponents = [] { return 3; };
    // A column number outside 0 to 2 has no rows.
    m_timeDate->numberOfRowsInComponent = [this](int c) {
        return int(c == 0 ? m_weekdayArray.size() : c == 1 ? m_timeArray.size() : c == 2 ? m_portionArray.size() : 0);
    };
    // A row outside the list gives empty text through value(), where at() would need a valid
    // index.
    m_timeDate->titleForRow = [this](int row, int c) {
        const QStringList& list = c == 0 ? m_weekdayArray : c == 1 ? m_timeArray : m_portionArray;
        return c <= 2 ? list.value(row) : QString();
    };
    m_commitButton = new QPushButton(QStringLiteral("提交"), root);
    m_commitButton->setObjectName(QStringLiteral("commitButton"));
    m_commitButton->setFocusPolicy(Qt::NoFocus);
    m_commitButton->setFont(systemFontOfSize(17));
    m_commitButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #f7aaa5; color: white; border: none; border-radius: 3px; }"));
    // The top edge is the picker's top plus its height plus 30, so the button keeps its gap if the
    // picker's default height changes.
    setFrame(m_commitButton, QRectF(40, 120 + PickerView::kDefaultHeight + 30, W - 80, 40));
    connect(m_commitButton, &QPushButton::clicked, this, &TimeOptViewController::commit);
    // The lists must be filled before the stored choice is asked for, since selectRow() finds a
    // row by its text and would match nothing in empty lists.
    getDateDataSource();
    loadData();
}

void TimeOptViewController::viewWillAppear(bool animated)
{
    OneBaseViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
}

// Row 0 of each column is the "not chosen" entry. The last step uses the picker, so the view must
// have been loaded before this is called.
void TimeOptViewController::getDateDataSource()
{
    m_weekdayArray = {unset(),
                      QStringLiteral("星期一"),
                      QStringLiteral("星期二"),
                      QStringLiteral("星期三"),
                      QStringLiteral("星期四"),
                      QStringLiteral("星期五")};
    m_timeArray = {unset()};
    // Gives "10" to "22", 13 hours in rows 1 to 13.
    for (int h = 10; h <= 22; ++h) m_timeArray << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    m_portionArray = {unset(), QStringLiteral("00"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("45")};
    m_timeDate->reloadAllComponents();
}

// m_loaded turns true on a reply and on a failure alike: it says that the request has ended, not
// that a stored choice was found.
void TimeOptViewController::loadData()
{
    QPointer<TimeOptViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/GetPlanTalkTimeSetting"), {{QStringLiteral("MemberID"), memberIdText()}}, 1,
        [self](const QVariant& reply) {
            if (!self) return;
            self->m_loaded = true;
            if (!isDictionary(reply)) return;
            const QVariant stored = reply.toMap().value(QStringLiteral("PlanTalkTime"));
            if (!isText(stored) || stored.toString().isEmpty()) return;
            const QStringList parts = stored.toString().split(QLatin1Char(','));
            if (parts.value(0).isEmpty()) return;
            // "星期三,14,30" selects weekday row 3, hour row 5 and minute row 3. With fewer parts the
            // later columns stay as they are, and parts after the third are ignored.
            for (int c = 0; c < 3 && c < parts.size(); ++c) self->selectRow(c, parts.at(c));
        },
        [self](const NetworkError&) {
            if (self) self->m_loaded = true;
        });
}

void TimeOptViewController::selectRow(int component, const QString& str)
{
    const QStringList& list = component == 0 ? m_weekdayArray : component == 1 ? m_timeArray : m_portionArray;
    const int row = int(list.indexOf(str));
    if (row >= 0) m_timeDate->selectRow(row, component, false);
}

void TimeOptViewController::commit()
{
    // Asking for the view first makes sure the picker exists if this is called before the screen
    // was shown.
    view();
    QStringList chosen;
    for (int c = 0; c < 3; ++c) chosen << m_timeDate->selectedTitle(c);
    // One open column refuses the whole choice, so "星期三", "---", "30" is not sent. Empty text
    // counts as open too.
    if (chosen.contains(unset()) || chosen.contains(QString())) {
        Alert::showMessage(QStringLiteral("请选择预约时间"), Application::mainScreenSize().height() / kToastDivisor,
                           kToastSeconds);
        return;
    }
    // The three titles "星期三", "14" and "30" become "星期三 14:30".
    const QString planTalkTime = QStringLiteral("%1 %2:%3").arg(chosen[0], chosen[1], chosen[2]);
    QPointer<TimeOptViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/PlanTalkTimeSetting"),
        {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("PlanTalkTime"), planTalkTime}}, 0,
        [self](const QVariant& reply) {
            // A reply that is no JSON object says nothing of the setting: as on a failure,
            // the screen stays with the choice for another try.
            if (!self || !isDictionary(reply)) return;
            const QString message = describe(reply.toMap().value(QStringLiteral("Message")));
            auto* alert = new Alert(QStringLiteral("温馨提示"), message, nullptr, QStringLiteral("确定"), {});
            alert->setObjectName(QStringLiteral("timeNotice"));
            // The screen pops only when the notice is dismissed, so the message can be read first.
            // `self` is tested again because the screen may go while the notice stands.
            alert->setCancelBlock([self](Alert*) {
                if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(false);
            });
            alert->show();
        },
        CKHttpCommunicate::clientMessageOnly());
}

} // namespace rwa
