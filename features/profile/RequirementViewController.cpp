/*
 * Lets the member edit five partner criteria, one per table row, and save them together. loadData
 * fetches the stored criteria into m_dict and the code lists into m_dictdata. Tapping a row opens
 * a picker, whose answer comes back to toobarDonBtnHaveClick; there the limit on set conditions is
 * checked before the choice is written to m_dict. m_shown holds the texts of edited rows and goes
 * before m_dict when a row is drawn. Nothing reaches the service until Modify sends the criteria.
 */
#include "features/profile/RequirementViewController.h"

#include "features/profile/FilesCell.h"
#include "features/common/ProfileSupport.h"
#include "features/common/PendingAction.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

namespace {

// Used as picker entry, as row text and in the checks on the picker's answer, so these must stay
// the same string.
const QString kAny = QStringLiteral("不限");

// The values are the table's row numbers and also index m_data and m_imageData. Income and
// education must stay next to each other, since row - IncomeRow picks their entries in m_userkey
// and m_keyData.
enum Row { AgeRow = 0, HeightRow = 1, IncomeRow = 2, EducationRow = 3, BirthplaceRow = 4 };

QVariantList asVariantList(const QStringList& texts)
{
    QVariantList out;
    for (const QString& t : texts) out << t;
    return out;
}

} // namespace

// The keys handed to savedModel with m_dict when saving. It covers many more fields than the five
// rows edit, as the record is saved as a whole.
const QStringList& RequirementViewController::modelKeys()
{
    static const QStringList keys = {QStringLiteral("ID"),
                                     QStringLiteral("AgeMin"),
                                     QStringLiteral("AgeMax"),
                                     QStringLiteral("HeightMin"),
                                     QStringLiteral("HeightMax"),
                                     QStringLiteral("Income"),
                                     QStringLiteral("IncomeMin"),
                                     QStringLiteral("IncomeMax"),
                                     QStringLiteral("Education"),
                                     QStringLiteral("Professional"),
                                     QStringLiteral("OriginProvince"),
                                     QStringLiteral("OriginCity"),
                                     QStringLiteral("Religion"),
                                     QStringLiteral("ResidenceProvince"),
                                     QStringLiteral("ResidenceCity"),
                                     QStringLiteral("JobProvince"),
                                     QStringLiteral("JobCity"),
                                     QStringLiteral("Mstatus"),
                                     QStringLiteral("HasHouse"),
                                     QStringLiteral("HasCar"),
                                     QStringLiteral("RelationshipSearch"),
                                     QStringLiteral("BodySize"),
                                     QStringLiteral("Smoking"),
                                     QStringLiteral("Drink"),
                                     QStringLiteral("HasChild"),
                                     QStringLiteral("ChildIntention")};
    return keys;
}

RequirementViewController::RequirementViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setTitle(QStringLiteral("择偶条件"));
}

RequirementViewController::~RequirementViewController()
{
    if (m_pickview) m_pickview->remove();
    if (m_tableview) {
        // The table hangs in the page's view and can outlive this part of the object. Without
        // clearing the two pointers it could call back into a page that is half destroyed.
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void RequirementViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("择偶条件"));
    setPageViewName(title());
    view()->setObjectName(QStringLiteral("RequirementViewController"));
    m_count = 0;
    const QSizeF screen = Application::mainScreenSize();
    m_tableview = new TableView(view());
    m_tableview->setObjectName(QStringLiteral("tableview"));
    setFrame(m_tableview, QRectF(0, 64, screen.width(), screen.height() - 64));
    // Nothing to save until the criteria came.
    ModifyBBI()->setEnabled(false);
    loadData();
    // The cell class must be registered before reloadData, because cellForRow uses the dequeued
    // cell without a null check.
    m_tableview->registerClass<FilesCell>(QStringLiteral("FilesCell"));
    // One key stands for each row when conditions are counted: the lower bound for age, height and
    // income, the province for the birthplace.
    m_coutData = {QStringLiteral("AgeMin"), QStringLiteral("HeightMin"), QStringLiteral("IncomeMin"), QStringLiteral("Education"),
                  QStringLiteral("OriginProvince")};
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->reloadData();
}

void RequirementViewController::loadData()
{
    m_data = Bundle::propertyList(QStringLiteral("Requirement")).toList();
    m_imageData = {0xE64C, 0xE63A, 0xE64D, 0xE64E, 0xE64F};
    // These two lists run in parallel: position 0 is income and position 1 education, giving the
    // key in m_dict and the key of its code list in m_dictdata.
    m_userkey = {QStringLiteral("Income"), QStringLiteral("Education")};
    m_keyData = {QStringLiteral("IncomeList"), QStringLiteral("EducationList")};
    m_province = {QStringLiteral("OriginProvince")};
    m_city = {QStringLiteral("OriginCity")};
    // The second column starts with an empty entry opposite 不限, so both columns have equal length
    // and the same position means the same number in each.
    QStringList ages{kAny}, ages2{QString()}, heights{kAny}, heights2{QString()};
    for (int a = 18; a <= 70; ++a) {
        ages << QString::number(a);
        ages2 << QString::number(a);
    }
    for (int h = 150; h <= 210; ++h) {
        heights << QString::number(h);
        heights2 << QString::number(h);
    }
    m_AgeData = {ages, ages2};
    m_HeightData = {heights, heights2};
    // Both counts include the first entry: 18 to 70 makes 53 ages and a count of 54, 150 to 210
    // makes 61 heights and a count of 62.
    m_AgeCount = ages.size();
    m_HeightCount = heights.size();

    QPointer<RequirementViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/GetMemberMateJson"), {{QStringLiteral("MemberID"), memberIdText()}}, 1,
        [self](const QVariant& reply) {
            // The page may be closed before the reply comes. A reply that is no object leaves the
            // edit item disabled, so nothing can be saved over criteria that were never loaded.
            if (!self || !isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            const QVariant criteria = object.value(QStringLiteral("selectedSetDtlInfo"));
            // Remembered apart from m_dict, because an empty m_dict alone does not tell missing
            // criteria from an empty object. Modify checks it too.
            self->m_hasCriteria = isDictionary(criteria);
            self->m_dict = self->m_hasCriteria ? criteria.toMap() : QVariantMap();
            const QVariant lists = object.value(QStringLiteral("setDtlInfo"));
            self->m_dictdata = isDictionary(lists) ? lists.toMap() : QVariantMap();
            self->ModifyBBI()->setEnabled(self->m_hasCriteria);
            self->buildHeader();
            // Draws the rows again now that m_dict and the code lists are there; until then the
            // unedited ones read 不限.
            if (self->m_tableview) self->m_tableview->reloadData();
        },
        CKHttpCommunicate::clientMessageOnly());
}

void RequirementViewController::buildHeader()
{
    // The header is put up once; a later reply finds it in place and leaves it.
    if (!m_tableview || m_tableview->tableHeaderView()) return;
    const double W = Application::mainScreenSize().width();
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("requirementHeader"));
    header->resize(int(W), 45);
    header->setAutoFillBackground(true);
    QPalette p = header->palette();
    p.setColor(QPalette::Window, colorWithHexString(QStringLiteral("#3C3C3C")));
    header->setPalette(p);
    auto* icon = new QLabel(header);
    icon->setPixmap(iconImage(0xE65D, 20, Qt::white).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setGeometry(10, 5, 16, 16);
    auto* label = new QLabel(QStringLiteral("每个会员只允许选择三个择偶条件，若更换可以先取消之前的选择"), header);
    label->setObjectName(QStringLiteral("requirementNote"));
    label->setWordWrap(true);
    label->setFont(systemFontOfSize(14));
    label->setStyleSheet(QStringLiteral("color: white;"));
    // Starts right of the icon and ends 8 short of the edge: at a width of 375 it is 339 wide and
    // ends at 367. Its bottom, 5 + 40, meets the header's height of 45.
    label->setGeometry(QRectF(28, 5, W - 36, 40).toRect());
    m_tableview->setTableHeaderView(header);
}

QVariantList RequirementViewController::codeList(int row) const
{
    // Income gives position 0 and education 1. A row outside these finds no key and so gets an
    // empty list.
    const QVariant list = m_dictdata.value(m_keyData.value(row - IncomeRow));
    return isList(list) ? list.toList() : QVariantList();
}

// Counts the conditions stored in m_dict, not the texts on view. With AgeMin 25, HeightMin 0,
// IncomeMin 5000, Education 3 and an empty OriginProvince the result is 1 + 0 + 1 + 1 + 0 = 3.
int RequirementViewController::setConditionCount() const
{
    int n = 0;
    for (const QString& key : m_coutData) {
        if (!m_dict.contains(key)) continue;
        const QVariant v = m_dict.value(key);
        if (key == QLatin1String("OriginProvince")) {
            // The province is a name, so any non-empty text counts. The other keys are numbers or
            // number texts, where 0 means not set.
            n += isText(v) && !v.toString().isEmpty();
            continue;
        }
        if (isNumber(v)) n += readInteger(v) != 0;
        else if (isText(v)) n += !v.toString().isEmpty() && readInteger(v) != 0;
    }
    return n;
}

QString RequirementViewController::valueText(int row) const
{
    // An edited row shows the text that was picked, even if m_dict has no matching value or a
    // reply comes later.
    if (m_shown.contains(row)) return m_shown.value(row);
    switch (row) {
    case AgeRow:
    case HeightRow: {
        const QVariant min = m_dict.value(row == AgeRow ? QStringLiteral("AgeMin") : QStringLiteral("HeightMin"));
        const QVariant max = m_dict.value(row == AgeRow ? QStringLiteral("AgeMax") : QStringLiteral("HeightMax"));
        // No lower bound, or 0 for both bounds, means no condition; 25 and 30 give "25 - 30". This
        // is the form that clearCondition writes.
        if (isAbsent(min) || (describe(min) == QLatin1String("0") && describe(max) == QLatin1String("0"))) return kAny;
        return describe(min) + QStringLiteral(" - ") + describe(max);
    }
    case IncomeRow:
    case EducationRow: {
        const QString name = codeName(codeList(row), m_dict.value(m_userkey.value(row - IncomeRow)));
        // An unknown code, or a code list that has not come yet, also reads as 不限.
        return name.isEmpty() ? kAny : name;
    }
    case BirthplaceRow: {
        const QVariant province = m_dict.value(QStringLiteral("OriginProvince"));
        const QString text = shownText(province);
        if (isAbsent(province) || text.isEmpty() || text == kAny) return kAny;
        return text + QLatin1Char(' ') + shownText(m_dict.value(QStringLiteral("OriginCity")));
    }
    default:
        return kAny;
    }
}

TableViewCell* RequirementViewController::cellForRow(TableView& table, const IndexPath& path)
{
    auto* cell = static_cast<FilesCell*>(table.dequeueReusableCell(QStringLiteral("FilesCell")));
    const QVariant r = m_data.value(path.row);
    const QVariantMap row = isDictionary(r) ? r.toMap() : QVariantMap();
    cell->title->setText(shownText(row.value(QStringLiteral("title"))));
    cell->setGlyph(glyphText(m_imageData.value(path.row)), 20, colorWithHexString(shownText(row.value(QStringLiteral("color")))));
    // Cells are reused, so each property is set on each call; otherwise a row could keep the look
    // or text of another one.
    cell->setRightText(0);
    cell->setDisclosure(true);
    cell->text->setStyleSheet(QStringLiteral("color: black;"));
    cell->text->setText(valueText(path.row));
    return cell;
}

void RequirementViewController::showRow(int row, const QString& text)
{
    // Stored first, so the text is kept when the row has no cell at the moment; cellForRow then
    // picks it up through valueText.
    m_shown.insert(row, text);
    if (auto* cell = qobject_cast<FilesCell*>(m_tableview ? m_tableview->cellForRow(IndexPath{0, row}) : nullptr))
        cell->text->setText(text);
}

void RequirementViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    Q_UNUSED(table);
    const QVariant r = m_data.value(path.row);
    const QString rowTitle = isDictionary(r) ? shownText(r.toMap().value(QStringLiteral("title"))) : QString();
    logFunctionEvent(QStringLiteral("Onclick 修改") + rowTitle);
    // The picker's answer carries only a text. The row it belongs to and the value it had before
    // are kept here for toobarDonBtnHaveClick.
    m_indexPath = path;
    m_numberStr = valueText(path.row);
    // Takes down the picker of an earlier row, whose answer would otherwise be stored under the
    // row tapped now.
    if (m_pickview) m_pickview->remove();

    auto* sheet = new ZHPickView();
    switch (path.row) {
    case AgeRow:
    case HeightRow: {
        const QList<QStringList>& columns = path.row == AgeRow ? m_AgeData : m_HeightData;
        sheet->initPickviewWithArray({asVariantList(columns.value(0)), asVariantList(columns.value(1))}, false);
        sheet->setIsTure(true);
        sheet->setCount(path.row == AgeRow ? m_AgeCount : m_HeightCount);
        break;
    }
    case IncomeRow:
    case EducationRow:
        // The code lists come from the service; 不限 is put in front so the member can drop the
        // condition. Before the lists have come it is the only entry.
        sheet->initPickviewWithArray(asVariantList(QStringList{kAny} + codeNames(codeList(path.row))), false);
        break;
    default:
        sheet->initPickviewWithPlistName(QStringLiteral("city"), false);
        sheet->setIsDou(true);
        break;
    }
    sheet->setObjectName(QStringLiteral("pickview"));
    sheet->setDelegate(this);
    m_pickview = sheet;
    sheet->keepVisible(m_tableview->cellForRow(path));
    sheet->show(m_numberStr);
}

// Writes the "not set" values: 0 for numbers, empty text for places. setConditionCount skips both,
// so the row no longer uses up one of the allowed conditions. Income clears its bounds along with
// the code, since the bounds are what is counted.
void RequirementViewController::clearCondition(int row)
{
    switch (row) {
    case AgeRow:
        m_dict.insert(QStringLiteral("AgeMin"), qint64(0));
        m_dict.insert(QStringLiteral("AgeMax"), qint64(0));
        break;
    case HeightRow:
        m_dict.insert(QStringLiteral("HeightMin"), qint64(0));
        m_dict.insert(QStringLiteral("HeightMax"), qint64(0));
        break;
    case IncomeRow:
        m_dict.insert(QStringLiteral("Income"), qint64(0));
        m_dict.insert(QStringLiteral("IncomeMin"), qint64(0));
        m_dict.insert(QStringLiteral("IncomeMax"), qint64(0));
        break;
    case EducationRow:
        m_dict.insert(QStringLiteral("Education"), qint64(0));
        break;
    case BirthplaceRow:
        m_dict.insert(QStringLiteral("OriginProvince"), QString());
        m_dict.insert(QStringLiteral("OriginCity"), QString());
        break;
    default:
        break;
    }
    showRow(row, kAny);
}

// Takes the picker's answer for the row remembered in m_indexPath. The text is shown at once, then
// the limit is checked, and only a choice within the limit is written to m_dict.
void RequirementViewController::toobarDonBtnHaveClick(ZHPickView*, const QString& resultString)
{
    const int row = m_indexPath.row;
    showRow(row, resultString);
    m_count = setConditionCount();
    // m_dict still holds the state before this choice, so a row that goes from 不限 to a value must
    // be added by hand. With three conditions stored, a fourth row makes 4 and brings the alert;
    // changing one of the three leaves the count at 3.
    if (m_numberStr == kAny && resultString != kAny) ++m_count;
    if (m_count > kMaxConditions) {
        auto* alert =
            new Alert(QStringLiteral("择偶提示"), QStringLiteral("择偶条件最多只能选择3个"), nullptr, QStringLiteral("确定"), {});
        alert->setObjectName(QStringLiteral("limitAlert"));
        alert->setContentAlignment(1);
        QPointer<RequirementViewController> self(this);
        // The refused text stays in the row under the alert until it is closed; clearCondition
        // then sets the row to 不限. The guard covers a page closed in the meantime.
        alert->setCancelBlock([self, row](Alert*) {
            if (self) self->clearCondition(row);
        });
        m_alert = alert;
        alert->show();
        return;
    }
    if (row == AgeRow || row == HeightRow) {
        const QStringList parts = resultString.split(QLatin1Char(' '));
        // The bounds are the second and third parts, so the answer has to have a space in front: "
        // 25 30" splits into "", "25" and "30". A part that is missing reads as empty.
        const QString low = parts.value(1), high = parts.value(2);
        const QString minKey = row == AgeRow ? QStringLiteral("AgeMin") : QStringLiteral("HeightMin");
        const QString maxKey = row == AgeRow ? QStringLiteral("AgeMax") : QStringLiteral("HeightMax");
        showRow(row, low + QStringLiteral(" - ") + high);
        // 不限 in the first column decides alone; whatever the second column holds is dropped and
        // both bounds become 0.
        if (low == kAny) {
            showRow(row, kAny);
            m_dict.insert(minKey, qint64(0));
            m_dict.insert(maxKey, qint64(0));
        } else {
            m_dict.insert(minKey, readInteger(low));
            m_dict.insert(maxKey, readInteger(high));
        }
        return;
    }
    if (row == BirthplaceRow) {
        const QStringList parts = resultString.split(QLatin1Char(' '));
        // Province and city are stored together or not at all. "广东 深圳" stores both, while a
        // province without a city clears the condition.
        if (parts.value(0) == kAny || parts.value(1).isEmpty()) {
            showRow(row, kAny);
            m_dict.insert(QStringLiteral("OriginProvince"), QString());
            m_dict.insert(QStringLiteral("OriginCity"), QString());
        } else {
            m_dict.insert(QStringLiteral("OriginProvince"), parts.value(0));
            m_dict.insert(QStringLiteral("OriginCity"), parts.value(1));
        }
        return;
    }
    // Income and education are picked by name but stored by code. 不限 is not part of the service's
    // list as built here, so unless an entry has that name codeKind gives nullopt, which is passed
    // on as it is.
    storeCodeChoice(m_dict, m_userkey.value(row - IncomeRow), codeKind(codeList(row), resultString));
}

QVariantMap RequirementViewController::saveModel() const
{
    return savedModel(m_dict, modelKeys());
}

void RequirementViewController::Modify()
{
    // The edit item is disabled in this state already; this also covers a direct call.
    if (!m_hasCriteria) return;
    const QString model = CKHttpCommunicate::DataTOjsonString(saveModel());
    const double half = Application::mainScreenSize().height() / 2.0;
    const QString path = QStringLiteral("/Filter/ChangeMemberMateInfo");
    // The key joins this page and the path, so a second tap during a running save is ignored. Both
    // handlers below are wrapped with the same key, so a failed save ends it as well as an
    // answered one.
    const QString key = pending::keyOf(this, path);
    if (!pending::begin(key)) return; // the last save is still on its way
    CKHttpCommunicate::createRequest(
        path, {{QStringLiteral("model"), model}}, 0,
        pending::ending(key,
                        [half](const QVariant& reply) {
                            // Refused: the criteria stay incomplete for the "我的" tab.
                            if (!toastSaveOutcome(reply, QStringLiteral("更新失败，请检查网络连接"), QStringLiteral("更新成功"),
                                                  half))
                                return;
                            AppState* app = AppState::shared();
                            // The reload notice goes out only if the flag was set, and the flag is
                            // cleared first, so its observers already see the new state.
                            if (app->zeOutiaojianbool) {
                                app->zeOutiaojianbool = false;
                                NotificationCenter::defaultCenter().post(notify::kMineReload);
                            }
                            logFunctionEvent(QStringLiteral("Onclick 更新完成"));
                        }),
        pending::ending(key, [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 更新异常")); }));
}

void RequirementViewController::goBackAction()
{
    if (m_pickview) m_pickview->remove();
    // The stack and the two flags are read before the base call, since the page may have left its
    // stack afterwards and could no longer reach it to show the bar.
    NavigationController* nav = navigationController();
    const bool showBar = isChange || isDimss;
    OneBaseViewController::goBackAction();
    if (nav && showBar) nav->setNavigationBarHidden(false);
}

} // namespace rwa
