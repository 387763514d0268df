/*
 * Loads the member's privacy level and photo count, shows the levels as table sections and saves
 * the one picked. The reply fills m_array, whose index is the section number: 0 carries the tip, 1
 * to 3 a level each, with its description as the footer. A tap changes m_PrivateLevel and the
 * marks on screen only; Modify sends the level to the service. m_levelKnown guards both the marks
 * and the save, and isAvailable decides from the photo count which rows accept a tap.
 */
#include "features/profile/ConcealViewController.h"

#include "features/common/ProfileSupport.h"
#include "features/common/PendingAction.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

namespace {

// The row of section 0, which is only 0.001 high; what the user sees of that section is its
// footer.
class TipCell : public TableViewCell {
public:
    explicit TipCell(const QString& id) : TableViewCell(id) { setSelectionStyle(SelectionStyle::None); }
};

// Indexed by section, so the order must match m_array. Entry 0 is a filler that keeps 1 to 3 in
// line.
const char* const kDescriptions[4] = {"", "别人都不能浏览我的档案，只允许我发出约会的对象看到我的资料",
                                      "符合我择偶要求的人才能看到我的资料和照片", "所有会员可以看见你的所有资料和照片"};

} // namespace

ConcealViewController::ConcealViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setTitle(QStringLiteral("隐私设定"));
}

ConcealViewController::~ConcealViewController()
{
    // The table holds this object as its data source and delegate. Clearing both keeps a table
    // that outlives the controller from calling into a destroyed object.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void ConcealViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("隐私设定"));
    setPageViewName(title());
    const QSizeF screen = Application::mainScreenSize();
    m_tableview = new TableView(view());
    m_tableview->setObjectName(QStringLiteral("tableview"));
    setFrame(m_tableview, QRectF(0, 64, screen.width(), screen.height() - 64));
    m_tableview->registerClass<TipCell>(QStringLiteral("cell"));
    m_tableview->registerClass<ConcealCell>(QStringLiteral("ConcealCell"));
    // m_array is still empty here, so the table has no sections until the reply arrives.
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    // No level to save until the reply names one.
    ModifyBBI()->setEnabled(false);
    loadData();
}

void ConcealViewController::loadData()
{
    QPointer<ConcealViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/GetPrivacySettingJson"), {{QStringLiteral("memberId"), memberIdText()}}, 1,
        [self](const QVariant& reply) {
            // A reply that is no object changes nothing: the earlier level, count and rows stay.
            if (!self || !isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            self->m_PhotoCount = readInteger(object.value(QStringLiteral("PhotoCount")));
            const QVariant level = object.value(QStringLiteral("PrivateLevel"));
            // A level that is missing, an object or a list counts as unknown. The rows still
            // appear, but none is marked and the edit item stays off until a row is tapped.
            self->m_levelKnown = !isAbsent(level) && !isDictionary(level) && !isList(level);
            self->m_PrivateLevel = self->m_levelKnown ? describe(level) : QString();
            self->m_isShow = true;
            // The values run against the sections: section 1 is level "2" and section 3 is level
            // "0". Rows are matched by value, never by section number.
            self->m_array = {{QString(), QString()},
                             {QStringLiteral("高级设置"), QStringLiteral("2")},
                             {QStringLiteral("中级设置"), QStringLiteral("1")},
                             {QStringLiteral("低级设置"), QStringLiteral("0")}};
            self->ModifyBBI()->setEnabled(self->m_levelKnown);
            if (self->m_tableview) self->m_tableview->reloadData();
        },
        CKHttpCommunicate::clientMessageOnly());
}

bool ConcealViewController::isAvailable(int section) const
{
    // The lowest level is open to everyone. With 4 photos sections 2 and 3 are open, with 5 all
    // three, with 0 to 2 only section 3. A negative count is treated like 3 or 4.
    if (section == 3) return true;
    if (m_PhotoCount >= 5) return section == 1 || section == 2;
    if (m_PhotoCount >= 3 || m_PhotoCount < 0) return section == 2;
    return false;
}

TableViewCell* ConcealViewController::cellForRow(TableView& table, const IndexPath& path)
{
    if (path.section == 0) return table.dequeueReusableCell(QStringLiteral("cell"));
    auto* cell = static_cast<ConcealCell*>(table.dequeueReusableCell(QStringLiteral("ConcealCell")));
    const ConcealModel& m = m_array.at(path.section);
    cell->title->setText(m.title);
    // Mark and colour are set on each fill, because a reused row may still show those of another
    // level.
    cell->setChosen(m_levelKnown && m_PrivateLevel == m.value);
    cell->setAvailable(isAvailable(path.section));
    return cell;
}

double ConcealViewController::heightForFooter(TableView&, int section)
{
    // The tip folds away from 5 photos on. This is the same limit at which viewForFooter hides it,
    // so the two have to change together.
    if (section == 0) return m_PhotoCount > 4 ? 0.001 : 50;
    return 50;
}

QWidget* ConcealViewController::viewForFooter(TableView&, int section)
{
    const double W = Application::mainScreenSize().width();
    auto* footer = new QWidget();
    footer->setObjectName(QStringLiteral("footer%1").arg(section));
    setTag(footer, section + 1);
    footer->setAutoFillBackground(true);
    QPalette p = footer->palette();
    if (section == 0) {
        p.setColor(QPalette::Window, colorWithHexString(QStringLiteral("#3C3C3C")));
        footer->setPalette(p);
        if (m_PhotoCount >= 5) footer->hide();
        if (!m_isShow) return footer;
        // The text scales with the screen: at 375 wide it is 355 / 22.8, about 15.6. The tip
        // starts at 14 + size, exactly where the mark ends (10 + size + 4), and stops 10 points
        // short of the right edge.
        const double size = (W - 20) / 22.8;
        // The glyph in "iconfont", the words in the system font at the same size.
        auto* mark = new QLabel(glyphText(0xE65D), footer);
        mark->setObjectName(QStringLiteral("tipMark"));
        mark->setFont(iconFont(size));
        mark->setStyleSheet(QStringLiteral("color: white;"));
        mark->setGeometry(QRectF(10, 5, size + 4, 20).toRect());
        auto* tip = new QLabel(QStringLiteral("提示：3张认证照片开放中级、5张开放高级！"), footer);
        tip->setObjectName(QStringLiteral("tipLabel"));
        tip->setTextFormat(Qt::PlainText);
        tip->setFont(systemFontOfSize(size));
        tip->setStyleSheet(QStringLiteral("color: white;"));
        tip->setGeometry(QRectF(14 + size, 5, W - 24 - size, 20).toRect());
        const QFont font = systemFontOfSize(size);
        // The holder clips the button, so 90 by 25 of its 120 by 30 show and take clicks.
        auto* holder = new QWidget(footer);
        holder->setGeometry(12, 20, 100, 25);
        auto* upload = new QPushButton(QStringLiteral("立刻上传"), holder);
        upload->setObjectName(QStringLiteral("uploadButton"));
        upload->setFlat(true);
        upload->setFocusPolicy(Qt::NoFocus);
        upload->setFont(font);
        upload->setStyleSheet(
            QStringLiteral("QPushButton { color: yellow; border: none; background: transparent; text-align: left; }"));
        upload->setGeometry(10, 0, 120, 30);
        connect(upload, &QPushButton::clicked, this, &ConcealViewController::Certification);
        // Held in a QPointer, so it turns null when the table drops this footer; a rebuilt footer
        // sets it again.
        m_uploadButton = upload;
        return footer;
    }
    p.setColor(QPalette::Window, QColor(249, 249, 249));
    footer->setPalette(p);
    auto* label = new QLabel(QString::fromUtf8(kDescriptions[std::clamp(section, 0, 3)]), footer);
    label->setObjectName(QStringLiteral("descriptionLabel"));
    label->setWordWrap(true);
    label->setFont(systemFontOfSize(14));
    label->setStyleSheet(QStringLiteral("color: rgb(165,165,165);"));
    label->setGeometry(QRectF(10, 0, W - 20, 50).toRect());
    return footer;
}

void ConcealViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    if (path.section < 1 || path.section >= m_array.size()) return;
    if (!isAvailable(path.section)) {
        // A level not yet open loses its highlight at once, and the chosen level and its mark stay
        // as they were.
        table.deselectRow(path, false);
        return;
    }
    // The old mark is found through m_PrivateLevel, so this has to run before the new level is
    // stored. It also has to come before the new mark is set: when the chosen row is tapped again,
    // the loop clears it and the next line marks it again. A row without a cell on screen is
    // skipped and gets its mark from cellForRow later.
    for (int s = 1; s < m_array.size(); ++s)
        if (m_array.at(s).value == m_PrivateLevel)
            if (auto* cell = qobject_cast<ConcealCell*>(table.cellForRow(IndexPath{s, 0}))) cell->setChosen(false);
    if (auto* cell = qobject_cast<ConcealCell*>(table.cellForRow(path))) cell->setChosen(true);
    m_PrivateLevel = m_array.at(path.section).value;
    m_levelKnown = true;
    ModifyBBI()->setEnabled(true);
    // The highlight is taken off after a delay, by which time the table may be gone.
    QPointer<TableView> t(&table);
    Scheduler::shared().after(
        500,
        [t, path] {
            if (t) t->deselectRow(path, true);
        },
        this);
    logFunctionEvent(QStringLiteral("Onclick %1").arg(m_array.at(path.section).title));
}

void ConcealViewController::Modify()
{
    if (!m_levelKnown) return;
    const double half = Application::mainScreenSize().height() / 2.0;
    const QString path = QStringLiteral("/Personal/SavePrivacySetting");
    const QString key = pending::keyOf(this, path);
    // The key names the request and not the level, so a level picked while a save is out is not
    // sent by tapping again; it has to be saved once the answer is in.
    if (!pending::begin(key)) return; // the last save is still on its way
    CKHttpCommunicate::createRequest(
        path, {{QStringLiteral("memberId"), memberIdText()}, {QStringLiteral("privacyVal"), m_PrivateLevel}}, 0,
        pending::ending(key,
                        [half](const QVariant& reply) {
                            if (!toastSaveOutcome(reply, QStringLiteral("保存失败，请检查手机网络是否连接, 保存提示"),
                                                  QStringLiteral("隐私设定更新成功"), half))
                                return;
                            logFunctionEvent(QStringLiteral("Onclick 隐私设定更新成功"));
                        }),
        pending::ending(key, [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 隐私设定更新异常")); }));
}

void ConcealViewController::Certification()
{
    logFunctionEvent(QStringLiteral("Onclick 立刻上传"));
    pushScreenNamed(this, QStringLiteral("ChangeImageController"));
}

} // namespace rwa
