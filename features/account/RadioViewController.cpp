/*
 * Takes a new member through four questions on a single screen, with m_index selecting the title,
 * the code and the controls. On the first three pages loadData fills m_dataSource for the table, a
 * tapped row goes to UpData, and an accepted reply calls next(), which moves one page on. On the
 * last page the button calls next(), which posts the range read from the wheels; the accepted
 * reply then leads to logbuttonclick and the sign-in. Replies arrive later, so the load handlers
 * compare their page and generation with the current ones before touching the list.
 */
#include "features/account/RadioViewController.h"

#include "features/account/ContentViewController.h"
#include "features/account/RadioCell.h"
#include "features/account/RegistrationKit.h"
#include "features/common/LoginSession.h"
#include "features/common/PendingAction.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/LoadFailedPanel.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PickerView.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/LayerTransition.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {
// createPage finds the dots of the previous page by this tag.
constexpr int kDotsTag = 1;
// The panel's white surface starts 91 points down the page; the strip of page above it
// belongs to the panel and holds the step dots, drawn in white.
constexpr double kSurfaceY = 91;
constexpr double kPanelStrip = 22;
// Position of "MateAge" in m_data and the last valid m_index. Adding or moving a question means
// changing this together with the arrays filled in viewDidLoad.
constexpr int kAgePage = 3;
// Keeps the row tags clear of kDotsTag: without the offset row 1 would carry tag 1, the one
// createPage looks for.
constexpr int kRowTagBase = 100;

// Reduces the two open-ended income options to their number: "2000以下" becomes "2000" and "30000以上"
// becomes "30000". Text with neither phrase, such as "5000-10000", passes unchanged.
QString incomeValue(QString v)
{
    v.replace(QStringLiteral("2000以下"), QStringLiteral("2000"));
    v.replace(QStringLiteral("30000以上"), QStringLiteral("30000"));
    return v;
}
} // namespace

RadioViewController::RadioViewController(QObject* parent) : RegistrationStep(QStringLiteral("注册界面3"), parent)
{
    setTitle(QStringLiteral("注册"));
}

RadioViewController::~RadioViewController() = default;

void RadioViewController::viewDidLoad()
{
    RegistrationStep::viewDidLoad();
    QWidget* root = buildPinkPage(QString());
    const double W = screenWidth(), H = screenHeight();
    const double top = kPanelStrip;
    m_bgview = reg::panelUnderStrip(root, QStringLiteral("bgview"), QRectF(20, kSurfaceY - top, W - 40, H - 131 + top), top);
    const double pw = W - 40;
    m_titleArray = {QStringLiteral("您的教育程度"), QStringLiteral("您的职业"), QStringLiteral("您的收入"),
                    QStringLiteral("您“择偶•对象”的年龄")};
    // These codes run parallel to m_titleArray, both indexed by m_index. loadData sends the code
    // from m_data as SetCode, and UpData sends the one from m_data1 as UpdateType.
    m_data = {QStringLiteral("Education"), QStringLiteral("Professional"), QStringLiteral("Income"), QStringLiteral("MateAge")};
    m_data1 = m_data;
    m_titlelabel = static_cast<QLabel*>(reg::label(m_bgview, QStringLiteral("titlelabel"), m_titleArray.first(),
                                                   QRectF(20, top + 30, pw - 40, 40), 18, Qt::black, Qt::AlignCenter));
    m_tableview = new TableView(m_bgview);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->registerClass<RadioCell>(QStringLiteral("RadioCell"));
    m_tableview->setRowHeight(50);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    setFrame(m_tableview, QRectF(0, top + 80, pw, H - 131 - 160));
    m_ageView = new PickerView(m_bgview);
    m_ageView->setObjectName(QStringLiteral("ageView"));
    setFrame(m_ageView, QRectF(20, top + 100, pw - 40, 216));
    m_ageView->numberOfComponents = [] { return 2; };
    // Both wheels read the same m_ageData1 when asked, so the ages can be filled in further down,
    // provided reloadAllComponents follows.
    m_ageView->numberOfRowsInComponent = [this](int) { return int(m_ageData1.size()); };
    m_ageView->titleForRow = [this](int row, int) { return m_ageData1.value(row); };
    m_ageView->didSelectRow = [this](int row, int c) { pickerViewDidSelectRow(row, c); };
    m_netxBtn = reg::actionButton(m_bgview, QStringLiteral("netxBtn"), QStringLiteral("下一步"),
                                  QRectF(20, top + H - 131 - 70, pw - 40, 44));
    connect(m_netxBtn.data(), &QPushButton::clicked, this, &RadioViewController::next);

    // A failed or empty list offers a new load, over the list.
    auto* failure = new LoadFailedPanel(m_bgview, Qt::white,
                                        {.panel = QStringLiteral("loadFailurePanel"), .text = QStringLiteral("failureLabel")});
    // The same frame as the table, so the panel covers the list exactly.
    setFrame(failure, QRectF(0, top + 80, pw, H - 131 - 160));
    setFrame(failure->glyphView(), QRectF(pw / 2 - 55, 20, 110, 110));
    setFrame(failure->textLabel(), QRectF(pw / 2 - 50, 130, 100, 45));
    setFrame(failure->reloadButton(), QRectF(pw / 2 - 75, 185, 150, 50));
    // m_index is read at the time of the click, so the button reloads the page then on show.
    connect(failure->reloadButton(), &QPushButton::clicked, this, [this] { loadData(m_index); });
    failure->hide();
    m_failure = failure;

    m_index = 0;
    m_str.clear();
    m_str1.clear();
    loadData(0);
    // The first page counts as 3, in line with the m_index + 3 that next() passes for the later
    // pages, up to 6 for the age page.
    createPage(3);
    m_ageView->hide();
    m_netxBtn->hide();
    // Row r stands for age 18 + r: row 0 is "18" and row 52, the last, is "70".
    for (int age = 18; age <= 70; ++age) m_ageData1 << QString::number(age);
    m_ageView->reloadAllComponents();
}

void RadioViewController::createPage(int count)
{
    // deleteLater only removes the old dots once control is back in the event loop. Until then
    // they are hidden and lose their tag, so a search for kDotsTag cannot find them in place of
    // the new ones. On the first call there are none to remove.
    if (QWidget* old = viewWithTag(view(), kDotsTag)) old->deleteLater(), old->hide(), setTag(old, 0);
    m_dots = reg::registrationStepDots(m_bgview, m_bgview, 6, count);
    reg::showDotsOnPage(m_dots);
    setTag(m_dots, kDotsTag);
}

void RadioViewController::showFailure(bool on)
{
    if (m_failure) m_failure->setVisible(on);
}

void RadioViewController::loadData(int page)
{
    showFailure(false);
    // The age page has no list to fetch, since its wheels use m_ageData1; for it this call just
    // hides the failure panel.
    if (page >= m_data.size() || m_data.at(page) == QLatin1String("MateAge")) return;
    // Numbers the loads so that only the newest one counts. If a load takes 4 and a retry takes 5,
    // the reply to 4 is dropped; as the handler appends to m_dataSource, accepting both would show
    // the options twice.
    const quint64 generation = ++m_loadGeneration;
    QPointer<RadioViewController> self(this);
    const QVariantMap params{{QStringLiteral("SetCode"), m_data.at(page)}, {QStringLiteral("MemberID"), memberIdText()}};
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/GetRegisterSetDtl"), params, CKRequestTypeGET,
        [self, generation, page](const QVariant& reply) {
            // The page check is needed beside the generation: moving to the age page starts no
            // load and so leaves m_loadGeneration as it was.
            if (!self || generation != self->m_loadGeneration || page != self->m_index) return;
            // A reply that is not a list gives an empty list here, and with no rows the failure
            // panel appears. Single entries that cannot be read are skipped without spoiling the
            // rest.
            for (const QVariant& item : reply.toList()) {
                if (!isDictionary(item)) continue;
                std::optional<HobbyModel> filled = fillFromDictionary<HobbyModel>(item);
                if (!filled) continue;
                const HobbyModel& model = *filled;
                // An education or profession option without a code has nothing to send.
                if (page < 2 && model.SetDtlKind().isEmpty()) continue;
                // An option without a name would show a blank row, and cellForRow would mark it as
                // chosen whenever m_str1 is empty.
                if (model.SetDtlName().isEmpty()) continue;
                self->m_dataSource << model;
            }
            self->m_tableview->reloadData();
            self->showFailure(self->m_dataSource.isEmpty());
        },
        [self, generation, page](const NetworkError&) {
            if (!self || generation != self->m_loadGeneration || page != self->m_index) return;
            // Rows that are already there stay usable; the panel comes up only over an empty list.
            self->showFailure(self->m_dataSource.isEmpty());
        });
}

int RadioViewController::numberOfRows(TableView&, int)
{
    return int(m_dataSource.size());
}

TableViewCell* RadioViewController::cellForRow(TableView& table, const IndexPath& path)
{
    // The cast relies on viewDidLoad having registered RadioCell under this same identifier.
    auto* cell = static_cast<RadioCell*>(table.dequeueReusableCell(QStringLiteral("RadioCell")));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    setTag(cell, kRowTagBase + path.row);
    const QString name = m_dataSource.value(path.row).SetDtlName();
    cell->title()->setText(name);
    // The chosen row is recognised by its name, not its position, so a reused cell gets the right
    // mark whichever row it showed before.
    cell->setMark(name == m_str1 ? QStringLiteral("bgbutton") : QStringLiteral("button"));
    return cell;
}

void RadioViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    if (path.row < 0 || path.row >= m_dataSource.size()) return;
    const HobbyModel model = m_dataSource.at(path.row);
    // Education and profession (pages 0 and 1) are saved by their code, income by its displayed
    // name, which UpData then passes through incomeValue.
    const QString value = m_index < 2 ? model.SetDtlKind() : model.SetDtlName();
    // A choice is taken while none is on its way: each saved choice moves one page on.
    if (!UpData(value)) return;
    // m_str1 still holds the previous choice here, and that is how its row is found and emptied.
    // It may take the new name only after this loop.
    for (TableViewCell* c : table.visibleCells())
        if (auto* cell = qobject_cast<RadioCell*>(c))
            if (cell->title()->text() == m_str1) cell->setMark(QStringLiteral("button"));
    if (auto* chosen = qobject_cast<RadioCell*>(table.cellForRow(path))) chosen->setMark(QStringLiteral("bgbutton"));
    m_str = value;
    m_str1 = model.SetDtlName();
}

// Posts one answer for the current page. The key, made from this screen and the path, stays taken
// while a save is under way, and a second call meanwhile returns false without sending. Both
// handlers are wrapped with pending::ending so that success and failure alike free the key; an
// unwrapped one would leave later choices refused.
bool RadioViewController::UpData(const QString& value)
{
    const QString path = QStringLiteral("/Personal/UpdateMemberBaseInfo");
    const QString key = pending::keyOf(this, path);
    if (!pending::begin(key)) return false;
    // Only the income page needs its text converted; codes and the age range go out as they are.
    const QString v = m_index == 2 ? incomeValue(value) : value;
    const QVariantMap params{{QStringLiteral("MemberID"), memberIdText()},
                             {QStringLiteral("UpdateType"), m_data1.value(m_index)},
                             {QStringLiteral("UpdateValue"), v}};
    QPointer<RadioViewController> self(this);
    CKHttpCommunicate::createRequest(path, params, CKRequestTypePOST,
                                     pending::ending(key,
                                                     [self](const QVariant& reply) {
                                                         if (!self || !isDictionary(reply)) return;
                                                         const QVariantMap object = reply.toMap();
                                                         if (readBool(object.value(QStringLiteral("Status")))) {
                                                             // m_isMage is set by next() on the age page, so this
                                                             // accepted save was the last one and the sign-in
                                                             // follows; otherwise the next page opens.
                                                             if (self->m_isMage) self->logbuttonclick();
                                                             else self->next();
                                                         } else {
                                                             // A refusal keeps the page where it is and forgets
                                                             // the stored choice, so that another can be made.
                                                             self->m_str.clear();
                                                             self->m_str1.clear();
                                                             const QString message =
                                                                 describe(object.value(QStringLiteral("Message")));
                                                             if (!message.isEmpty()) reg::toast(message, 1.21);
                                                         }
                                                     }),
                                     pending::ending(key, CKHttpCommunicate::clientMessageOnly()));
    return true;
}

// Runs in two roles: after an accepted choice it moves to the following page, and as the button's
// slot on the age page it only saves the range. In the second case m_index does not change, so the
// button can be pressed again after a failed save.
void RadioViewController::next()
{
    // loadData appends to the list, so the old page's options must be gone before the new ones
    // arrive; the reload takes them off the table at once.
    m_dataSource.clear();
    m_tableview->reloadData();
    if (m_index == kAgePage) {
        m_isMage = true;
        // With the wheels on rows 7 and 12 this gives "25-30", since the rows start at age 18.
        m_str = QStringLiteral("%1-%2").arg(m_ageData1.value(m_ageView->selectedRowInComponent(0)),
                                            m_ageData1.value(m_ageView->selectedRowInComponent(1)));
        // The result can be ignored: a press while the range is still being saved sends nothing.
        UpData(m_str);
        return;
    }
    m_str.clear();
    m_str1.clear();
    ++m_index;
    if (m_index > kAgePage) {
        // Past the last page: the avatar step (no page gets here; the age page signs in).
        presentViewController(reg::inAppStack(new ContentViewController()), true);
        return;
    }
    // m_index has already gone up, so entering page 1 draws the dots for 4.
    createPage(m_index + 3);
    m_titlelabel->setText(m_titleArray.value(m_index));
    m_dataSource.clear();
    if (QWidget* w = view()->window())
        LayerTransition::add(w, LayerTransition::Type::Push, LayerTransition::Subtype::FromRight, 300, AnimationCurve::EaseInOut);
    // The last question swaps the table for the two wheels and shows the button, as no row tap
    // will move this page on.
    if (m_index == kAgePage) {
        m_ageView->show();
        m_tableview->hide();
        m_netxBtn->show();
    }
    loadData(m_index);
}

void RadioViewController::pickerViewDidSelectRow(int row, int component)
{
    // Keeps the upper age from falling below the lower one. Moving the first wheel sets the second
    // five rows further, limited to the last row: age 25 (row 7) gives 30 (row 12), while age 68
    // (row 50) gives 70 (row 52) instead of running past the end. Moving the second wheel above
    // the first brings it back to the same row.
    const int last = int(m_ageData1.size()) - 1;
    if (component == 0) m_ageView->selectRow(qMin(row + 5, last), 1, true);
    else if (row < m_ageView->selectedRowInComponent(0)) m_ageView->selectRow(m_ageView->selectedRowInComponent(0), 1, true);
}

// Signs in with the member ID and social type kept in the user defaults. The handlers capture
// nothing of this screen and work on shared state alone, so they can run after it has gone.
void RadioViewController::logbuttonclick()
{
    UserDefaults& d = UserDefaults::standard();
    QVariantMap params = signInDeviceFields(false);
    params.insert(QStringLiteral("SocialType"), d.formattedForKey(QStringLiteral("SocialType")));
    params.insert(QStringLiteral("MemberID"), d.formattedForKey(QStringLiteral("MemberID")));
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/CheckLogin"), params, CKRequestTypePOST,
        [](const QVariant& reply) {
            if (!isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            // Status is read as a number here, and only 2 opens the session; UpData reads the
            // field of the same name as a yes or no. Any other value replaces the root with the
            // login screen, if there is a window and the registry can create that screen.
            if (readInteger(object.value(QStringLiteral("Status"))) == 2) {
                setupLoginSession(object);
                logFunctionEvent(QStringLiteral("Onclick 注册界面登录成功"));
                AppState::shared()->changebtn = false;
            } else if (Window* window = AppState::shared()->window()) {
                if (ViewController* login = ScreenRegistry::create(QStringLiteral("LoginViewController")))
                    window->setRootViewController(login);
            }
            // The service's message is shown after either outcome, and for longer than the other
            // messages of this screen.
            const QString message = describe(object.value(QStringLiteral("Message")));
            if (!message.isEmpty()) reg::toastFor(message, 1.21, std::chrono::seconds(3));
        },
        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 注册界面登录异常")); });
}

} // namespace rwa
