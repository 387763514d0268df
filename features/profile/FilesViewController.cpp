/*
 * Shows the member's profile as a four-section table and lets single fields be changed through a
 * picker sheet. A bundled property list supplies the rows and their titles, while the service's
 * reply supplies the record and the code lists; the two are matched purely by row position. A pick
 * is written to the text shown and to the record held in memory, and nothing is sent until the
 * save item calls Modify. Sections 0 and 2 hold no values and only push other screens.
 */
#include "features/profile/FilesViewController.h"

#include "features/common/ProfileSupport.h"
#include "features/profile/FilesCell.h"
#include "features/profile/HobbyViewController.h"
#include "features/profile/IntroduceViewController.h"
#include "features/profile/SideCell.h"
#include "features/common/PendingAction.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PVReusableView.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

namespace {

// Stands for "no value" in the rows and is also the first entry of the height and section 3
// pickers. The done handler compares a picked place with it, so the same text has to serve in both
// roles.
const QString kDash = QStringLiteral("---");

class PlainCell : public TableViewCell {
public:
    explicit PlainCell(const QString& id) : TableViewCell(id)
    {
        setObjectName(QStringLiteral("cell"));
        label = new QLabel(contentView());
        label->setObjectName(QStringLiteral("textLabel"));
        // A QLabel guesses the format by default, so a title that looks like markup would be
        // rendered; this shows it as typed.
        label->setTextFormat(Qt::PlainText);
        label->setFont(systemFontOfSize(13));
        arrow = disclosureArrow(contentView());
    }
    QLabel* label = nullptr;
    QLabel* arrow = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        TableViewCell::resizeEvent(e);
        // Both frames depend on the current width, so they are set again on each resize. At width
        // 375 the label runs from 15 to 340 and the arrow from 347 to 367, which keeps a long
        // title off the arrow.
        label->setGeometry(15, 0, width() - 50, height());
        arrow->setGeometry(width() - 28, 0, 20, height());
    }
};

} // namespace

const QStringList& FilesViewController::modelKeys()
{
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers.
    static const QStringList keys = {QStringLiteral("MemberType"),
                                     QStringLiteral("email"),
                                     QStringLiteral("displayName"),
                                     QStringLiteral("mobile"),
                                     QStringLiteral("birthday"),
                                     QStringLiteral("mainPhoto"),
                                     QStringLiteral("Sex"),
                                     QStringLiteral("Height"),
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
                                     QStringLiteral("ChildIntention"),
                                     QStringLiteral("Remarks")};
    return keys;
}

FilesViewController::FilesViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("我的档案"));
    // The title is passed as a callback, so it is read when asked for and not fixed at this
    // moment.
    setUpPushedScreen(this, {[this] { return title(); }});
}

FilesViewController::~FilesViewController()
{
    // The table and the sheet hold plain pointers to this object as their delegate. Both are cut
    // off here so that neither calls into a destroyed screen; the members are QPointers, so a
    // widget already deleted reads as null and is skipped.
    if (m_pickview) m_pickview->remove();
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void FilesViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("我的档案"));
    QWidget* root = view();
    const QSizeF screen = Application::mainScreenSize();

    m_tableview = new TableView(root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    // The table starts 64 below the top and takes the rest: on a 667 high screen it is 603 high.
    setFrame(m_tableview, QRectF(0, 64, screen.width(), screen.height() - 64));

    m_saveButton = textBarItem(QStringLiteral("saveButton"), QStringLiteral("完成"), 40);
    m_saveButton->setEnabled(false);
    connect(m_saveButton, &QPushButton::clicked, this, &FilesViewController::Modify);
    setRightItem(m_saveButton);

    // The row data and icon tables are filled before the call returns, so the reloadData below
    // already draws the rows, with dashes for most values. The cell classes must be registered
    // before that first reload, because cellForRow dequeues by these names.
    loadData();
    m_tableview->registerClass<SideCell>(QStringLiteral("SideCell"));
    m_tableview->registerClass<FilesCell>(QStringLiteral("FilesCell"));
    m_tableview->registerClass<PlainCell>(QStringLiteral("cell"));
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->reloadData();
}

void FilesViewController::loadData()
{
    // A list of sections, each a list of dictionaries of which "title" and "color" are read. The
    // order of rows there must match the icon tables below and the row numbers tested in
    // valueText, didSelectRow and the done handler.
    m_data = Bundle::propertyList(QStringLiteral("Files")).toList();
    m_oneData = {0xE644, 0xE66A};
    m_twoData = {0xE61B, 0xE64C, 0xE63A, 0xE64F, 0xE611};
    m_threeData = {0xE64D, 0xE64E, 0xE638, 0xE622, 0xE653, 0xE656, 0xE64A, 0xE652, 0xE654, 0xE657, 0xE655, 0xE609, 0xE608};
    // The first title is empty because section 0 gets no header view; it keeps the index equal to
    // the section number.
    m_titleData = {QString(), QStringLiteral("基本资料"), QStringLiteral("爱好"), QStringLiteral("详细资料")};

    // The reply can come after the screen is gone; the guarded pointer then reads null and the
    // handler stops.
    QPointer<FilesViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/GetMemberBaseInfo"), {{QStringLiteral("MemberID"), memberIdText()}}, 1,
        [self](const QVariant& reply) {
            if (!self || !isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            const QVariant record = object.value(QStringLiteral("memberBaseInfo"));
            // A record that is not a dictionary leaves an empty map and m_hasRecord false, which
            // blocks both the pickers and Modify. The reply's code lists are still taken over in
            // that case.
            self->m_dict = isDictionary(record) ? record.toMap() : QVariantMap();
            self->m_hasRecord = isDictionary(record);
            // Record fields of section 3 by row. m_keyData below names the code list for the same
            // row, so the two lists and m_threeData must keep the same order and length: row 1
            // pairs "Education" with "EducationList".
            self->m_twoList = {QStringLiteral("Income"),        QStringLiteral("Education"),
                               QStringLiteral("Professional"),  QStringLiteral("Religion"),
                               QStringLiteral("Mstatus"),       QStringLiteral("HasHouse"),
                               QStringLiteral("HasCar"),        QStringLiteral("RelationshipSearch"),
                               QStringLiteral("BodySize"),      QStringLiteral("Smoking"),
                               QStringLiteral("Drink"),         QStringLiteral("HasChild"),
                               QStringLiteral("ChildIntention")};
            const QVariant lists = object.value(QStringLiteral("setDtlInfo"));
            self->m_dictdata = isDictionary(lists) ? lists.toMap() : QVariantMap();
            self->m_HeightData = codeNames(self->codeList(QStringLiteral("personalHeightList")));
            // Gives the picker an entry for "no value". After a reply the list therefore holds at
            // least this one entry, even when the service sent no heights.
            self->m_HeightData.prepend(kDash);
            self->m_keyData = {QStringLiteral("IncomeList"),        QStringLiteral("EducationList"),
                               QStringLiteral("ProfessionalList"),  QStringLiteral("ReligionList"),
                               QStringLiteral("MstatusList"),       QStringLiteral("HasHouseList"),
                               QStringLiteral("HasCarList"),        QStringLiteral("RelationshipSearchList"),
                               QStringLiteral("BodySizeList"),      QStringLiteral("SmokingList"),
                               QStringLiteral("DrinkList"),         QStringLiteral("HasChildList"),
                               QStringLiteral("ChildIntentionList")};
            // loadData can be called again, and the loop below appends; without the clear, old
            // lists would stay in front and rows would offer the wrong choices. The loop reads
            // m_dictdata through codeList, so that must already be set.
            self->m_twoPick.clear();
            for (const QString& key : self->m_keyData) self->m_twoPick << (QStringList{kDash} + codeNames(self->codeList(key)));
            if (self->m_saveButton) self->m_saveButton->setEnabled(self->m_hasRecord);
            if (self->m_tableview) self->m_tableview->reloadData();
        },
        CKHttpCommunicate::clientMessageOnly());
}

// A missing key or a value of another type gives an empty list, so callers can look up or loop
// without testing first.
QVariantList FilesViewController::codeList(const QString& key) const
{
    const QVariant list = m_dictdata.value(key);
    return isList(list) ? list.toList() : QVariantList();
}

// QList's value() returns a default for an index out of range, so an unknown section or row ends
// as an empty map instead of a failed access.
QVariantMap FilesViewController::rowOf(int section, int row) const
{
    const QVariant s = m_data.value(section);
    if (!isList(s)) return {};
    const QVariant r = s.toList().value(row);
    return isDictionary(r) ? r.toMap() : QVariantMap();
}

// The property list alone decides the row count; a section that is missing or is not a list has no
// rows.
int FilesViewController::numberOfRows(TableView&, int section)
{
    const QVariant s = m_data.value(section);
    return isList(s) ? int(s.toList().size()) : 0;
}

QWidget* FilesViewController::viewForHeader(TableView&, int section)
{
    if (section == 0) return nullptr;
    PVReusableView* header = PVReusableView::fromNib();
    header->setLeftTitle(10);
    header->title()->setText(m_titleData.value(section));
    header->title()->setStyleSheet(QStringLiteral("color: black;"));
    // A plain widget does not paint its palette's window colour unless this is on, so the grey set
    // below would not show.
    header->setAutoFillBackground(true);
    QPalette p = header->palette();
    p.setColor(QPalette::Window, QColor(214, 214, 214));
    header->setPalette(p);
    return header;
}

// Joins a province and a city for one row, and shows the dash when either is absent. "广东" and "深圳"
// give "广东 深圳". An empty province gives " 深圳", whose first part is empty, so the row shows the
// dash; so does a province of "不限".
QString FilesViewController::placeText(const QString& provinceKey, const QString& cityKey) const
{
    const QVariant city = m_dict.value(cityKey);
    if (isAbsent(city)) return kDash;
    const QString province = shownText(m_dict.value(provinceKey));
    const QString joined = province + QLatin1Char(' ') + shownText(city);
    const QString first = joined.section(QLatin1Char(' '), 0, 0);
    if (isAbsent(m_dict.value(provinceKey)) || first.isEmpty() || first == QLatin1String("不限")) return kDash;
    return joined;
}

// A picked text wins over the record, so a row keeps showing the pick after it scrolls away or the
// table reloads. Otherwise the value is worked out from m_dict, with code fields translated
// through the service's lists. The same text is handed to the picker sheet when the row is tapped.
QString FilesViewController::valueText(const IndexPath& path) const
{
    if (m_picked.contains(path)) return m_picked.value(path);
    if (path.section == 1) {
        switch (path.row) {
        case 0:
            return readBool(m_dict.value(QStringLiteral("Sex"))) ? QStringLiteral("女") : QStringLiteral("男");
        case 1: {
            const QString b = shownText(m_dict.value(QStringLiteral("birthday")));
            // The dash needs an empty text and an absent value together; a birthday that is
            // present but empty is shown as empty.
            return b.isEmpty() && isAbsent(m_dict.value(QStringLiteral("birthday"))) ? kDash : b;
        }
        case 2: {
            if (m_HeightData.isEmpty() || m_dictdata.isEmpty()) return kDash;
            const QString name = codeName(codeList(QStringLiteral("personalHeightList")), m_dict.value(QStringLiteral("Height")));
            return name.isEmpty() ? kDash : name;
        }
        case 3:
            return placeText(QStringLiteral("OriginProvince"), QStringLiteral("OriginCity"));
        case 4:
            return placeText(QStringLiteral("ResidenceProvince"), QStringLiteral("ResidenceCity"));
        default:
            return kDash;
        }
    }
    if (path.section == 3) {
        if (m_dictdata.isEmpty()) return kDash;
        // Row 1 looks up the record's "Education" value in "EducationList" and shows the name
        // found. An unknown code gives no name and so the dash, as does a row beyond the lists.
        const QString name = codeName(codeList(m_keyData.value(path.row)), m_dict.value(m_twoList.value(path.row)));
        return name.isEmpty() ? kDash : name;
    }
    return QString();
}

// The cell type follows the section: SideCell for 0, PlainCell for 2 and FilesCell for 1 and 3.
// The static casts hold only as long as the names match the classes registered in viewDidLoad.
TableViewCell* FilesViewController::cellForRow(TableView& table, const IndexPath& path)
{
    const QVariantMap row = rowOf(path.section, path.row);
    const QString rowTitle = shownText(row.value(QStringLiteral("title")));
    const QColor colour = colorWithHexString(shownText(row.value(QStringLiteral("color"))));
    if (path.section == 0) {
        auto* cell = static_cast<SideCell*>(table.dequeueReusableCell(QStringLiteral("SideCell")));
        cell->titleLabel->setText(rowTitle);
        cell->setGlyph(glyphText(m_oneData.value(path.row)), 20, colour);
        cell->arrow->show();
        cell->title1Label->hide();
        cell->press->hide();
        return cell;
    }
    if (path.section == 2) {
        auto* cell = static_cast<PlainCell*>(table.dequeueReusableCell(QStringLiteral("cell")));
        cell->label->setText(rowTitle);
        return cell;
    }
    auto* cell = static_cast<FilesCell*>(table.dequeueReusableCell(QStringLiteral("FilesCell")));
    // Cells are reused, so the inset and arrow are put back to the editable look first. Without
    // this a cell last used for sex or birthday would keep its missing arrow on another row.
    cell->setRightText(0);
    cell->setDisclosure(true);
    cell->title->setText(rowTitle);
    const char16_t glyph = path.section == 1 ? m_twoData.value(path.row) : m_threeData.value(path.row);
    cell->setGlyph(glyphText(glyph), 20, colour);
    if (path.section == 1 && path.row <= 1) {
        // Sex and birthday are not edited here.
        cell->setRightText(35);
        cell->setDisclosure(false);
    }
    cell->text->setText(valueText(path));
    return cell;
}

void FilesViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, true);
    // The sheet's callback brings only the picked text, so the row it belongs to is remembered
    // here.
    m_indexPath = path;
    // A sheet still open was meant for an earlier row; with m_indexPath moved on, its answer would
    // be stored under the wrong one.
    if (m_pickview) m_pickview->remove();
    const QString rowTitle = shownText(rowOf(path.section, path.row).value(QStringLiteral("title")));
    logFunctionEvent(QStringLiteral("Onclick ") + rowTitle);

    if (path.section == 0 || path.section == 2) {
        ViewController* screen = nullptr;
        if (path.section == 0 && path.row == 0) {
            screen = ScreenRegistry::create(QStringLiteral("PreviewCollectionViewController"));
        } else if (path.section == 0) {
            screen = ScreenRegistry::create(QStringLiteral("IntroduceViewController"));
            if (screen) screen->setTitle(QStringLiteral("自我介绍"));
        } else if (auto* hobby =
                       qobject_cast<HobbyViewController*>(ScreenRegistry::create(QStringLiteral("HobbyViewController")))) {
            // Must be set before the push, because the hobby screen reads it for its title and
            // request when its view loads. Row 0 is sports, other rows are hobbies.
            hobby->index = path.row;
            screen = hobby;
        }
        // Reached when the registry gave no screen or one that is not of the expected type; the
        // tap then does nothing more.
        if (!screen) return;
        NavigationItem& item = NavigationController::itemFor(screen);
        item.hidesBackButton = true;
        if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
        pushScreen(this, screen);
        return;
    }
    if (path.section == 1 && path.row <= 1) return;
    // The pickers wait for the record: its lists fill them, and a pick made before it came
    // would be shown and then not saved.
    if (!m_hasRecord) return;

    auto* sheet = new ZHPickView();
    if (path.section == 1 && path.row == 2) {
        QVariantList rows;
        for (const QString& h : m_HeightData) rows << h;
        sheet->initPickviewWithArray(rows, false);
    } else if (path.section == 1) {
        // Rows 3 and 4 are places. Their result comes back as one text with province and city
        // separated by a space, and the done handler splits it there.
        sheet->initPickviewWithPlistName(QStringLiteral("Fcity"), false);
        sheet->setIsDou(true);
    } else {
        QVariantList rows;
        for (const QString& t : m_twoPick.value(path.row)) rows << t;
        sheet->initPickviewWithArray(rows, false);
    }
    sheet->setObjectName(QStringLiteral("pickview"));
    sheet->setDelegate(this);
    m_pickview = sheet;
    sheet->keepVisible(m_tableview->cellForRow(path));
    // Passes the row's present text, including an earlier pick that has not been saved yet.
    sheet->show(valueText(path));
}

// Takes the picked text for the row in m_indexPath, shows it at once and then updates m_dict,
// which is what Modify sends. Places are stored as names, the other fields as codes.
void FilesViewController::toobarDonBtnHaveClick(ZHPickView*, const QString& resultString)
{
    const IndexPath path = m_indexPath;
    m_picked.insert(path, resultString);
    // The cast gives null when the table has no such cell to hand; m_picked then supplies the text
    // the next time the row is built.
    if (auto* cell = qobject_cast<FilesCell*>(m_tableview ? m_tableview->cellForRow(path) : nullptr))
        cell->text->setText(resultString);

    if (path.section == 1 && (path.row == 3 || path.row == 4)) {
        const QString provinceKey = path.row == 3 ? QStringLiteral("OriginProvince") : QStringLiteral("ResidenceProvince");
        const QString cityKey = path.row == 3 ? QStringLiteral("OriginCity") : QStringLiteral("ResidenceCity");
        const QStringList parts = resultString.split(QLatin1Char(' '));
        // "---" as the first part clears the place: both keys become empty strings, and whatever
        // followed the dash is cut from the shown text, so "--- ---" becomes "---". Otherwise "广东
        // 深圳" on row 3 sets OriginProvince to "广东" and OriginCity to "深圳".
        if (parts.value(0) == kDash) {
            m_picked.insert(path, kDash);
            if (auto* cell = qobject_cast<FilesCell*>(m_tableview ? m_tableview->cellForRow(path) : nullptr))
                cell->text->setText(kDash);
            m_dict.insert(provinceKey, QString());
            m_dict.insert(cityKey, QString());
        } else {
            m_dict.insert(provinceKey, parts.value(0));
            m_dict.insert(cityKey, parts.value(1));
        }
        return;
    }
    // Places were finished above because they need no lists. From here a picked name has to be
    // turned into its code, which the reply's lists provide.
    if (m_dictdata.isEmpty()) return;
    if (path.section == 1 && path.row == 2) {
        storeCodeChoice(m_dict, QStringLiteral("Height"), codeKind(codeList(QStringLiteral("personalHeightList")), resultString));
        return;
    }
    if (path.section != 3) return;
    // The reverse of the lookup in valueText: on row 1 the picked name is searched in
    // "EducationList" and the code stored under "Education".
    storeCodeChoice(m_dict, m_twoList.value(path.row), codeKind(codeList(m_keyData.value(path.row)), resultString));
}

// Built from m_dict, where the done handler puts each accepted choice; m_picked serves the display
// only and is not sent.
QVariantMap FilesViewController::saveModel() const
{
    return savedModel(m_dict, modelKeys());
}

void FilesViewController::Modify()
{
    // The slot is public, so the check is repeated here and does not rest on the disabled button.
    if (!m_hasRecord) return;
    const QString model = CKHttpCommunicate::DataTOjsonString(saveModel());
    const double half = Application::mainScreenSize().height() / 2.0;
    const QString path = QStringLiteral("/Personal/ChangeMemberBaseInfo");
    // The key joins this screen and the path. Both the success and the error handler are wrapped
    // with it, so either outcome ends the pending state and lets the next save start.
    const QString key = pending::keyOf(this, path);
    if (!pending::begin(key)) return; // the last save is still on its way
    CKHttpCommunicate::createRequest(
        path, {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("model"), model}}, 0,
        pending::ending(key,
                        [half](const QVariant& reply) {
                            // The handler holds no pointer to the screen, so the outcome is
                            // reported even after the member has left. An unsuccessful outcome
                            // stops here, before the success is logged and the reload is
                            // announced.
                            if (!toastSaveOutcome(reply, QStringLiteral("资料修改失败，请检查网络连接"),
                                                  QStringLiteral("资料修改成功"), half))
                                return;
                            logFunctionEvent(QStringLiteral("Onclick 资料修改成功"));
                            NotificationCenter::defaultCenter().post(notify::kMineReload);
                        }),
        pending::ending(key,
                        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 资料修改失败，请检查网络连接")); }));
}

void FilesViewController::goBackAction()
{
    // The sheet is taken down before the base class leaves; the destructor does the same for other
    // ways out.
    if (m_pickview) m_pickview->remove();
    OneBaseViewController::goBackAction();
}

} // namespace rwa
