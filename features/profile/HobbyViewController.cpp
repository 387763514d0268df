/*
 * Lists the options of one set, sports or hobbies, and lets the member tick any number of them.
 * Each tick is held twice: as a flag on the model, which draws the row, and as an entry in
 * m_MemberInterest, which Modify joins and sends. Loading and tapping have to change both
 * together, or the screen and the saved set would differ. `index` chooses the set and must be
 * given before the view loads. An accepted save announces a reload and pops the screen.
 */
#include "features/profile/HobbyViewController.h"

#include "features/common/HobbyCell.h"
#include "features/common/ProfileSupport.h"
#include "features/common/PendingAction.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconAndColor.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

namespace rwa {

HobbyViewController::HobbyViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this, {[this] { return title(); }});
}

HobbyViewController::~HobbyViewController()
{
    // The table keeps plain pointers to this object, so they are cleared before it goes; a table
    // already deleted reads as null.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

// Load and save both take the code from here, so the ticks go back to the set they were read from.
QString HobbyViewController::setCode() const
{
    return index == 0 ? QStringLiteral("LikeSports") : QStringLiteral("Interest");
}

// Kind "3" with name "游泳" gives "3|游泳". Ticking and unticking must build exactly the same text,
// because an entry is removed by comparing it whole.
QString HobbyViewController::entryOf(const HobbyModel& m)
{
    return m.SetDtlKind() + QLatin1Char('|') + m.SetDtlName();
}

void HobbyViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(index == 0 ? QStringLiteral("喜欢的体育运动") : QStringLiteral("业余爱好"));
    QWidget* root = view();
    // Nothing to save until the options came.
    ModifyBBI()->setEnabled(false);

    const QSizeF screen = Application::mainScreenSize();
    m_tableview = new TableView(root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    setFrame(m_tableview, QRectF(0, 64, screen.width(), screen.height() - 64));
    m_tableview->registerClass<HobbyCell>(QStringLiteral("HobbyCell"));
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    loadData();
}

void HobbyViewController::loadData()
{
    QVariantMap params;
    // The parameter's name differs between the two sets: "memberId" for index 0, "MemberID" for
    // the others.
    params.insert(index == 0 ? QStringLiteral("memberId") : QStringLiteral("MemberID"), memberIdText());
    params.insert(QStringLiteral("SetCode"), setCode());
    QPointer<HobbyViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Filter/GetInterestInfo"), params, 0,
        [self](const QVariant& reply) {
            if (!self || !isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            const QVariant chosen = object.value(QStringLiteral("MemberInterest"));
            // "2,5" becomes the kinds "2" and "5". An empty text is skipped because splitting it
            // would give one empty kind, which could match an option without a kind.
            if (isText(chosen) && !chosen.toString().isEmpty()) self->m_IconArray += chosen.toString().split(QLatin1Char(','));
            const QVariant options = object.value(QStringLiteral("InterestSetDtl"));
            for (const QVariant& o : isList(options) ? options.toList() : QVariantList()) {
                // An option that cannot be turned into a model is dropped and the rest are still
                // listed.
                std::optional<HobbyModel> model = fillFromDictionary<HobbyModel>(o);
                if (!model) continue;
                // With "2,5" chosen, the option of kind "5" is flagged and its "5|name" entry
                // added, so saving without a tap sends the earlier choice again. A chosen kind
                // that no option carries leaves no entry.
                if (!self->m_IconArray.isEmpty() && self->m_IconArray.contains(model->SetDtlKind())) {
                    model->setIsSelected(true);
                    self->m_MemberInterest << entryOf(*model);
                }
                self->m_titledata << *model;
            }
            // Only a list of options can be saved back.
            self->m_loaded = !self->m_titledata.isEmpty();
            self->ModifyBBI()->setEnabled(self->m_loaded);
            if (self->m_tableview) self->m_tableview->reloadData();
        },
        CKHttpCommunicate::clientMessageOnly());
}

int HobbyViewController::numberOfRows(TableView&, int)
{
    return int(m_titledata.size());
}

TableViewCell* HobbyViewController::cellForRow(TableView& table, const IndexPath& path)
{
    auto* cell = static_cast<HobbyCell*>(table.dequeueReusableCell(QStringLiteral("HobbyCell")));
    // at() needs a valid row; numberOfRows counts the same list, so the table asks only for rows
    // that exist.
    const HobbyModel& m = m_titledata.at(path.row);
    cell->title->setText(m.SetDtlName());
    IconAndColor& icon = IconAndColor::sharedManager().getIconAndColor(m.Remark());
    showRowGlyph(cell->image, icon.iconText(), 20, icon.iconColor());
    cell->setTicked(m.isSelected());
    return cell;
}

void HobbyViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, false);
    // Indexing below is unchecked, so a row outside the list ends here.
    if (path.row < 0 || path.row >= m_titledata.size()) return;
    // Taken by reference: a copy would flip its own flag and leave the list unchanged.
    HobbyModel& m = m_titledata[path.row];
    m.setIsSelected(!m.isSelected());
    const QString entry = entryOf(m);
    // A new tick goes to the end, so the saved order is the order of ticking: unticking the first
    // of "2|A", "5|B" and ticking it again gives "5|B", "2|A".
    if (m.isSelected()) m_MemberInterest << entry;
    else m_MemberInterest.removeAll(entry);
    if (auto* cell = qobject_cast<HobbyCell*>(table.cellForRow(path))) cell->setTicked(m.isSelected());
}

void HobbyViewController::Modify()
{
    // Tells "options never came" from "all unticked". The second is a valid save and sends an
    // empty array.
    if (!m_loaded) return;
    const QVariantMap params = {{QStringLiteral("MemberID"), memberIdText()},
                                {QStringLiteral("FormType"), QStringLiteral("PersonalInfo")},
                                {QStringLiteral("AttrType"), setCode()},
                                {QStringLiteral("array"), m_MemberInterest.join(QLatin1Char(','))}};
    // The height for the message: about 551 on a 667 high screen.
    const double y = Application::mainScreenSize().height() / 1.21;
    const QString path = QStringLiteral("/Filter/SubmitAttrRecords");
    const QString key = pending::keyOf(this, path);
    if (!pending::begin(key)) return; // the last save is still on its way
    QPointer<HobbyViewController> self(this);
    CKHttpCommunicate::createRequest(
        path, params, 0,
        pending::ending(key,
                        [self, y](const QVariant& reply) {
                            if (!isDictionary(reply)) return;
                            // Shown before the status is tested, so the service's reason for a
                            // refusal is seen as well.
                            const QString message = replyMessage(reply);
                            if (!message.isEmpty()) Alert::showMessage(message, y);
                            // A refused save keeps the screen and the ticks.
                            if (!replyStatusTrue(reply)) return;
                            if (self) self->getData1();
                            logFunctionEvent(QStringLiteral("Onclick 更新成功"));
                            // The screen may be gone or no longer in a navigation stack when the
                            // answer comes; then there is nothing to pop.
                            if (self && self->navigationController())
                                self->navigationController()->popViewControllerAnimated(false);
                        }),
        pending::ending(key, [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 更新异常")); }));
}

void HobbyViewController::getData1()
{
    NotificationCenter::defaultCenter().post(notify::kMineReload);
}

} // namespace rwa
