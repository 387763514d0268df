/*
 * Runs the "我的" tab: a picture header that stretches when pulled, one cell of shortcuts and a menu
 * in five sections. The menu comes from a static table, while names, marks and links come from
 * `m_dict`, which LoadDateShare() replaces before it has the rows drawn again. Row taps arrive in
 * didSelectRow() and shortcut taps in inputString(), and both push screens by class name. The
 * scroll offset sets the picture's frame and the opacity of the navigation bar, which is shared
 * with the other screens of the stack and therefore given back when this one disappears.
 */
#include "features/profile/MineViewController.h"

#include "foundation/models/ServiceImage.h"
#include "foundation/ui/ShareSheet.h"

#include "features/common/VerificationGates.h"
#include "features/profile/IntroduceViewController.h"
#include "features/common/ProfileSupport.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/WebLinkHandOff.h"
#include "foundation/ui/UIViewPS.h"
#include "foundation/ui/WrappedLabel.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace rwa {

namespace {

const QString kTitle = QStringLiteral("我的");
// These two titles must equal the `opens` texts of their rows in kMenu, since didSelectRow() finds
// the action by comparing them.
const QString kRateTitle = QStringLiteral("给我们评分");
const QString kShareTitle = QStringLiteral("分享珂维约会");

// One menu row. `section` runs from 1 to 5, section 0 being the shortcut cell; the row number is
// not stored but follows from the order within the section.
struct MenuRow {
    int section;
    const char* title;
    char16_t glyph;
    const char* colour;
    const char* opens; // a class name, or the title of a row with its own action
    // Names a value both in the service's summary and in the user defaults; null for a row that
    // never carries a mark.
    const char* markKey;
};

// The menu: rows open the screen of the class named here; a title in place of a class
// name marks a row with an action of its own.
const MenuRow kMenu[] = {
    {1, "账户情况", 0xE724, "#46adf6", "MyViewController", nullptr},
    {2, "珂维活动", 0xE712, "#e72433", "ActivityViewController", nullptr},
    {3, "使用流程", 0xE716, "#595d5b", "ASViewController", nullptr},
    {3, "约会餐厅展示", 0xE6FF, "#758af3", "RestaurantViewController", "RestaurantID"},
    {3, "约会小技巧", 0xE71F, "#5ac55d", "ASTableController", "DatingTipsID"},
    {3, "隐私设定", 0xE71C, "#eaab5a", "ConcealViewController", nullptr},
    {4, "如何使用APP", 0xE70C, "#bcc6f6", "ASTableController", nullptr},
    {4, "成功故事", 0xE700, "#f08b94", "ASTableController", "SuccessStoryID"},
    {4, "媒体报道", 0xE708, "#bbc4fa", "ASTableController", "MediaCoverageID"},
    {4, "我们的故事", 0xE710, "#8acaf7", "ASViewController", nullptr},
    {5, "用户意见", 0xE66C, "#fda9ac", "IntroduceViewController", nullptr},
    {5, "问与答", 0xE70F, "#a6a8a7", "AskAnswerViewController", nullptr},
    {5, "给我们评分", 0xE6F5, "#ef9097", "给我们评分", nullptr},
    {5, "分享珂维约会", 0xE6D0, "#a2b1f6", "分享珂维约会", nullptr},
    {5, "服务协议", 0xE702, "#95d795", "ASTableController", nullptr},
};

// Counts through the rows of one section. For (3, 2) it passes over sections 1 and 2, counts 使用流程
// as 0 and 约会餐厅展示 as 1, and returns 约会小技巧. A section or row that does not exist, section 0
// included, gives null.
const MenuRow* menuRow(int section, int row)
{
    int n = 0;
    for (const MenuRow& r : kMenu) {
        if (r.section != section) continue;
        if (n++ == row) return &r;
    }
    return nullptr;
}

// The shortcuts: tag to the class it opens (105 is the phone check).
struct ShortcutTarget {
    int tag;
    const char* opens;
};
// The button 102 and the round picture 107 lead to the same screen. The phone check has no entry
// because it goes through a gate in inputString() instead of a plain push.
const ShortcutTarget kShortcutTargets[] = {
    {101, "FilesViewController"},       {102, "ChangeImageController"}, {107, "ChangeImageController"},
    {103, "RequirementViewController"}, {104, "AuthentiController"},    {106, "SetViewController"},
};

} // namespace

MineViewController::MineViewController(QObject* parent) : ViewController(parent)
{
    setTitle(kTitle);
}

// The observers set in viewDidLoad() capture a bare `this`, so they must go before the object
// does. The table is a child of the root view and holds this object as data source and delegate,
// so both links are cut in case it outlives the controller.
MineViewController::~MineViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

QString MineViewController::storeLink()
{
    return shareStoreLink();
}
QString MineViewController::logoUrl()
{
    return shareLogoUrl();
}

// Takes the place of the whole summary after a failed load, so nothing from an earlier reply stays
// in `m_dict`. The link and picture keep the rating and share rows supplied; the empty texts stand
// for values that are not known.
QVariantMap MineViewController::fallbackDictionary()
{
    return {{QStringLiteral("ShareUrl"), storeLink()},
            {QStringLiteral("ShareImg"), logoUrl()},
            {QStringLiteral("LatestActivities"), QString()},
            {QStringLiteral("finish"), QString()}};
}

QString MineViewController::classNameFor(int section, int row) const
{
    const MenuRow* r = menuRow(section, row);
    return r ? QString::fromUtf8(r->opens) : QString();
}

// Empty both for a row without a mark and for a row that does not exist, so callers need a single
// isEmpty() test.
QString MineViewController::markKey(int section, int row)
{
    const MenuRow* r = menuRow(section, row);
    return r && r->markKey ? QString::fromLatin1(r->markKey) : QString();
}

// The order matters: the row tables must be filled before reloadData(), which reads them through
// the data source, and resetHeaderView() must run before the header is handed to the table.
void MineViewController::buildView(QWidget* root)
{
    fillPageBackground(root);

    // The row tables.
    m_data = {{}, {}, {}, {}, {}, {}};
    // Each table holds six lists so that the section number serves as the index; list 0 stays
    // empty, as the shortcut cell is not drawn from them.
    m_IconData = m_data;
    m_ColorData = {{}, {}, {}, {}, {}, {}};
    m_classNames = m_data;
    for (const MenuRow& r : kMenu) {
        // The four lists grow together, so one section and row pair finds the title, glyph, colour
        // and target of the same row.
        m_data[r.section] << QString::fromUtf8(r.title);
        m_IconData[r.section] << glyphText(r.glyph);
        m_ColorData[r.section] << colorWithHexString(QString::fromLatin1(r.colour));
        m_classNames[r.section] << QString::fromUtf8(r.opens);
    }

    const QSizeF screen = Application::mainScreenSize();
    m_tableview = new TableView(root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    setFrame(m_tableview, QRectF(0, 0, screen.width(), screen.height() - TabBarControllerBase::kBarHeight));
    // cellForRow() dequeues by these identifiers and casts the result without a check, so each
    // identifier must stay tied to its class.
    m_tableview->registerClass<MineHeaderCell>(QStringLiteral("MineHeaderCell"));
    m_tableview->registerClass<MineTableViewCell>(QStringLiteral("MineTableViewCell"));
    resetHeaderView();
    m_tableview->setTableHeaderView(m_headBackView);
    // The header picture lies under the header in the table's content, not inside it: a
    // widget draws only within its parent, and the picture pulled down grows above the
    // header into the room the pull opens.
    if (QWidget* content = m_headBackView->parentWidget()) {
        // In Qt setParent() hides the widget, hence the show() after it, and stackUnder() works
        // only between widgets of the same parent, hence the move first.
        m_headImageView->setParent(content);
        m_headImageView->show();
        m_headImageView->stackUnder(m_headBackView);
    }
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    // The menu's rows are known without the service: they are made with the view, so a
    // view made ahead while the member is idle has them too and the first show makes none.
    m_tableview->reloadData();
}

void MineViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    connect(m_tableview, &ScrollView::didScroll, this, &MineViewController::scrollViewDidScroll);
    // Gives the picture its place before any scroll signal has come; after buildView() has moved
    // it, its frame counts in the content's coordinates.
    scrollViewDidScroll();

    auto& nc = NotificationCenter::defaultCenter();
    // Three requests from elsewhere in the app: open the activities screen if the flag asks for
    // it, fetch the summary again, or just draw the rows again from what is held.
    nc.addObserver(this, notify::kMineOpenActivities, [this](const Notification&) { activitiChange(); });
    nc.addObserver(this, notify::kMineReload, [this](const Notification&) { passCallView(); });
    nc.addObserver(this, notify::kMineRedraw, [this](const Notification&) { passCallView2(); });

    LoadDateShare();
    m_tableview->reloadData();
}

// ---- the header -------------------------------------------------------------------------

void MineViewController::resetHeaderView()
{
    // The header is built once; the table and the member pointers keep referring to this first set
    // of widgets.
    if (m_headBackView) return;
    const double W = Application::mainScreenSize().width();
    const double H = Application::mainScreenSize().height();
    const QPixmap mine = Bundle::image(QStringLiteral("mine.png"));
    // Without a usable picture the header takes the shape 375 to 200, which also avoids a division
    // by zero. On a screen 375 wide it is then 200 high.
    const double ratio = mine.isNull() || mine.height() == 0 ? 375.0 / 200.0 : double(mine.width()) / mine.height();
    const double H0 = W / ratio;

    m_headBackView = new QWidget();
    m_headBackView->setObjectName(QStringLiteral("headBackView"));
    m_headBackView->resize(int(W), int(H0));

    // The header is the parent only for now; buildView() moves the picture into the table's
    // content.
    m_headImageView = new RWImageView(m_headBackView);
    m_headImageView->setObjectName(QStringLiteral("headImageView"));
    m_headImageView->setContentMode(RWImageView::ScaleAspectFill);
    m_headImageView->setClipsToBounds(true);
    m_headImageView->setImage(mine);
    m_headImageView->setUserInteractionEnabled(false);
    m_headImageView->setAutoFillBackground(true);
    QPalette orange = m_headImageView->palette();
    orange.setColor(QPalette::Window, QColor(255, 165, 0));
    m_headImageView->setPalette(orange);
    setFrame(m_headImageView, QRectF(0, 0, W, H0));

    const double side = W / 5;
    auto* all = new RWImageView(m_headBackView);
    all->setObjectName(QStringLiteral("headAllView"));
    m_headAllView = all;
    // Centred across and 15 above the middle: with W = 375 and H0 = 200 the side is 75, x is 150
    // and y is 47.5. Half the side as radius makes it a circle.
    setFrame(all, QRectF(W / 2 - side / 2, H0 / 2 - 15 - side / 2, side, side));
    ps::setLayerWithCr(all, side / 2);

    m_avatarView = new RWImageView(all);
    m_avatarView->setObjectName(QStringLiteral("avatarView"));
    m_avatarView->setContentMode(RWImageView::ScaleAspectFill);
    m_avatarView->setImage(mine);
    // Neither the photo nor the badge over it takes taps, so that they reach `all`, which gets its
    // target in freshHeadView().
    m_avatarView->setUserInteractionEnabled(false);
    setFrame(m_avatarView, QRectF(0, 0, side, side));
    ps::setLayerWithCr(m_avatarView, side / 2);

    m_headJudeView = new RWImageView(all);
    m_headJudeView->setObjectName(QStringLiteral("headJudeView"));
    m_headJudeView->setContentMode(RWImageView::ScaleAspectFit);
    m_headJudeView->setUserInteractionEnabled(false);
    setFrame(m_headJudeView, QRectF(0, 12, side, side));
    ps::setLayerWithCr(m_headJudeView, side / 2);

    m_judeLabel = new QLabel(m_headJudeView);
    m_judeLabel->setObjectName(QStringLiteral("judeLabel"));
    m_judeLabel->setTextFormat(Qt::PlainText);
    m_judeLabel->setAlignment(Qt::AlignCenter);
    m_judeLabel->setFont(systemFontOfSize(W / 26));
    m_judeLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_judeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The offset from the bottom follows the screen's height: with H = 667 it is 38, so on a badge
    // of side 75 the label starts at 37.
    setFrame(m_judeLabel, QRectF(0, side - H / 17.5526, side, 21));
    m_judeLabel->hide();

    const double top = ps::y(all) + side + 10;
    // The space below the photo, less 15, is cut in three and the two labels take a third each.
    // With W = 375 and H0 = 200 they start at about 133 and are about 21 high.
    const double rowH = (H0 - (ps::y(all) + side) - 15) / 3;
    // A name longer than its row ends in "…" on the lines that fit.
    m_messageLabel = new WrappedLabel(m_headBackView);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setFont(systemFontOfSize(W / 22.857));
    m_messageLabel->setStyleSheet(QStringLiteral("color: white;"));
    setFrame(m_messageLabel, QRectF(7.5, top, W - 15, rowH));
    m_memberIDLabel = new QLabel(m_headBackView);
    m_memberIDLabel->setObjectName(QStringLiteral("memberIDLabel"));
    m_memberIDLabel->setTextFormat(Qt::PlainText);
    m_memberIDLabel->setAlignment(Qt::AlignCenter);
    m_memberIDLabel->setFont(systemFontOfSize(W / 23.438));
    m_memberIDLabel->setStyleSheet(QStringLiteral("color: white;"));
    setFrame(m_memberIDLabel, QRectF(7.5, top + rowH, W - 15, rowH));
}

// Fills the header from `m_dict`. LoadDateShare() calls it only when the reply holds a proper
// summary, so after a failed load the header keeps what it last showed.
void MineViewController::freshHeadView()
{
    const QString photo = shownText(m_dict.value(QStringLiteral("MainPhoto")));
    const QPixmap placeholder = Bundle::image(QStringLiteral("noavatar_middle.png"));
    if (m_avatarView) m_avatarView->setImageWithURL(serviceImageUrl(photo), placeholder);
    if (m_messageLabel) m_messageLabel->setText(shownText(m_dict.value(QStringLiteral("displayName"))));
    if (m_memberIDLabel)
        m_memberIDLabel->setText(QStringLiteral("ID：%1").arg(describe(m_dict.value(QStringLiteral("MemberID")))));
    // 0 lays 未审核 over the photo and 2 lays 未通过; any other number, such as 1, clears picture and
    // text, so a badge from an earlier load does not linger.
    const qint64 review = readInteger(m_dict.value(QStringLiteral("PhotoApproveStatus")));
    if (m_headJudeView && m_judeLabel) {
        if (review == 0 || review == 2) {
            m_headJudeView->setImage(Bundle::image(QStringLiteral("img_me.png")));
            m_judeLabel->setText(review == 0 ? QStringLiteral("未审核") : QStringLiteral("未通过"));
            m_judeLabel->show();
        } else {
            m_headJudeView->setImage(QPixmap());
            m_judeLabel->setText(QString());
            m_judeLabel->hide();
        }
    }
    // This method runs after each good load, and the flag keeps the tap target from being added
    // again. Until the first good load the photo does not answer taps.
    if (!m_isTap) {
        m_isTap = true;
        QPointer<MineViewController> self(this);
        // The block runs later, when the controller or the photo view may be gone, so it holds a
        // guarded pointer and checks both.
        Scheduler::shared().async(
            [self] {
                if (!self || !self->m_headAllView) return;
                if (auto* all = qobject_cast<RWImageView*>(self->m_headAllView.data()))
                    all->addTarget(self, [self](RWImageView*) {
                        if (self) self->goPhoto();
                    });
            },
            this);
    }
}

void MineViewController::goPhoto()
{
    pushScreenNamed(this, QStringLiteral("ChangeImageController"));
}

// ---- loading ------------------------------------------------------------------------------

void MineViewController::LoadDateShare()
{
    // The answer can come after this screen has been destroyed; both callbacks hold a guarded
    // pointer and do nothing then.
    QPointer<MineViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/GetMyInfo"),
        {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("ClientType"), QStringLiteral("ios")}}, 1,
        [self](const QVariant& reply) {
            if (!self) return;
            // Means that an answer has come, not that it was good: the failure callback sets it
            // too. cellForRow() shows no marks on the shortcuts before this.
            self->m_loaded = true;
            // A reply that is not an object leaves `m_dict` and the rows on view as they are,
            // unlike a bad `MyInfo`, which brings in the fallback.
            if (!isDictionary(reply)) return;
            const QVariant info = reply.toMap().value(QStringLiteral("MyInfo"));
            if (!isDictionary(info)) {
                // A summary that is no object counts as a failed load.
                self->m_dict = fallbackDictionary();
                if (self->m_tableview) self->m_tableview->reloadData();
                return;
            }
            // Must come before freshHeadView() and reloadData(), as both read `m_dict`.
            self->m_dict = info.toMap();
            self->freshHeadView();
            // Kept apart from `m_dict` for the phone gate, so a later failed load does not wipe
            // the number.
            self->m_tell = shownText(self->m_dict.value(QStringLiteral("csTelephone")));
            if (self->m_tableview) self->m_tableview->reloadData();
        },
        [self](const NetworkError&) {
            if (!self) return;
            self->m_loaded = true;
            self->m_dict = fallbackDictionary();
            if (self->m_tableview) self->m_tableview->reloadData();
        });
}

void MineViewController::passCallView()
{
    LoadDateShare();
}

// Asks the service nothing. The cells read the invitation count and the seen values afresh, so
// changes to those show up here.
void MineViewController::passCallView2()
{
    if (m_tableview) m_tableview->reloadData();
}

// ---- the table ----------------------------------------------------------------------------

int MineViewController::numberOfRows(TableView&, int section)
{
    // The shortcut cell is not in the row tables. For other sections value() yields an empty list
    // when the index is out of range, which makes zero rows.
    if (section == 0) return 1;
    return int(m_data.value(section).size());
}

double MineViewController::heightForRow(TableView&, const IndexPath& path)
{
    return path.section == 0 ? kShortcutRowHeight : kMenuRowHeight;
}

double MineViewController::heightForHeader(TableView&, int section)
{
    // Adds to the footer of the section above: between sections 1 and 2 the gap is 10 + 10 = 20,
    // between 2 and 3 it is about 10.
    return section == 2 ? 10 : 0.001;
}

double MineViewController::heightForFooter(TableView&, int section)
{
    if (section == 0) return 0.001;
    return section == 5 ? 40 : 10;
}

TableViewCell* MineViewController::cellForRow(TableView& table, const IndexPath& path)
{
    if (path.section == 0) {
        // The cast is unchecked and relies on the registration in buildView().
        auto* cell = static_cast<MineHeaderCell*>(table.dequeueReusableCell(QStringLiteral("MineHeaderCell")));
        cell->delegate = this;
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->fileModify->setText(QStringLiteral("档案修改 %1％").arg(describe(m_dict.value(QStringLiteral("finish")))));
        const struct {
            QLabel* mark;
            const char* key;
        } marks[] = {{cell->MemberProfileStatus, "MemberProfileStatus"},
                     {cell->PtotoStatus, "PtotoStatus"},
                     {cell->MateStatus, "MateStatus"},
                     {cell->IDCardStatus, "IDCardStatus"},
                     {cell->PhoneVerifyStatus, "PhoneVerifyStatus"}};
        // Until the first answer nothing is known to be incomplete.
        for (const auto& m : marks) {
            const bool complete = readBool(m_dict.value(QString::fromLatin1(m.key)));
            // Set both ways on each pass, so a cell that is used again does not keep a mark from
            // older data.
            m.mark->setVisible(m_loaded && !complete);
        }
        // Drawing this cell has an effect beyond it: once an answer has come and the mate criteria
        // are incomplete, an app-wide flag goes up. It is not lowered here when they become
        // complete.
        if (m_loaded && !readBool(m_dict.value(QStringLiteral("MateStatus")))) AppState::shared()->zeOutiaojianbool = true;
        return cell;
    }
    auto* cell = static_cast<MineTableViewCell*>(table.dequeueReusableCell(QStringLiteral("MineTableViewCell")));
    fillMenuCell(cell, path);
    return cell;
}

// Compares the number stored when the row was last opened with the one in the summary. With 3
// stored and 5 in the reply the mark shows; opening the row stores 5 and it goes. Any difference
// counts, not just a rise.
bool MineViewController::markShown(int section, int row) const
{
    const QString key = markKey(section, row);
    if (key.isEmpty()) return false;
    const qint64 seen = readInteger(UserDefaults::standard().formattedForKey(key));
    return seen != readInteger(m_dict.value(key));
}

// Cells are reused among all menu rows, so each part is set here, even where it is only set to
// empty.
void MineViewController::fillMenuCell(MineTableViewCell* cell, const IndexPath& path)
{
    const double W = Application::mainScreenSize().width();
    cell->image->setText(m_IconData.value(path.section).value(path.row));
    // Section 4 draws its glyphs smaller: on a screen 375 wide about 20.8 against 25 elsewhere.
    cell->image->setFont(iconFont(path.section == 4 ? W / 18 : W / 15));
    const QColor colour = m_ColorData.value(path.section).value(path.row);
    cell->image->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }").arg(colour.name()));
    cell->title->setText(m_data.value(path.section).value(path.row));
    cell->rightText = 0;
    cell->text->setText(QString());
    cell->redLabel->hide();
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    if (path.section == 1) {
        // A negative count is shown as 0, so -1 reads 剩0次.
        const qint64 count = std::max<qint64>(0, AppState::shared()->MatchmakerCount);
        cell->text->setText(QStringLiteral("专员邀约次数剩%1次").arg(count));
    } else if (path.section == 2) {
        const QString latest = shownText(m_dict.value(QStringLiteral("LatestActivities")));
        cell->text->setText(latest.isEmpty() ? QString() : QStringLiteral("“%1” 火热报名中").arg(latest));
    }
    cell->redLabel->setVisible(markShown(path.section, path.row));
    cell->update();
}

// Tries the special targets first, each ending in a return; what is left is pushed by class name.
// All rows with a mark key take that last path, and it is the one place where their value is
// stored as seen. A new special case for such a row must store the value itself.
void MineViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, false);
    // Taps inside the shortcut cell come through inputString() instead.
    if (path.section == 0) return;
    const QString title = m_data.value(path.section).value(path.row);
    const QString opens = m_classNames.value(path.section).value(path.row);
    if (title.isEmpty()) return;
    logFunctionEvent(QStringLiteral("Onclick ") + title);

    if (opens == QLatin1String("ASViewController")) {
        // Both rows of this class get the same `urlStr`, and `title1` alone tells the page which
        // was chosen. Nothing is pushed when the registry makes no screen.
        if (ViewController* page = ScreenRegistry::create(
                opens, {{QStringLiteral("title1"), title},
                        {QStringLiteral("urlStr"), ServiceConfig::primaryBase() + QStringLiteral("/rwainfo/about?")},
                        {QStringLiteral("ShareImg"), QString()}}))
            pushScreen(this, page);
        return;
    }
    if (opens == QLatin1String("ConcealViewController")) {
        pushScreenNamed(this, opens);
        return;
    }
    if (opens == QLatin1String("IntroduceViewController")) {
        if (auto* editor = qobject_cast<IntroduceViewController*>(ScreenRegistry::create(opens))) {
            // Set before the push, so that the screen already knows it is the feedback form when
            // its view loads; the default NO means the member's own introduction.
            editor->isUseridea = true;
            editor->setTitle(QStringLiteral("用户意见"));
            pushScreen(this, editor);
        }
        return;
    }
    if (opens == kRateTitle) {
        // Only a web address from the reply goes to the system; the member hears when
        // it is not one or when no program opens it.
        WebLinkHandOff::open(shownText(m_dict.value(QStringLiteral("ShareUrl"))), QStringLiteral("评分地址无效"));
        return;
    }
    if (opens == kShareTitle) {
        ShareDate();
        return;
    }
    // Several rows open ASTableController, and the title passed along tells them apart. If the
    // push fails the method ends here, so the mark stays until the screen has really been opened.
    if (!pushScreenNamed(this, opens, title)) return;
    const QString key = markKey(path.section, path.row);
    if (!key.isEmpty()) UserDefaults::standard().setObject(key, m_dict.value(key));
    // The menu (its marks) is laid out again in the next turn, under the screen just
    // pushed: the turn that shows the new screen does not rebuild this one's rows too.
    QPointer<TableView> menu = m_tableview;
    Scheduler::shared().async(
        [menu] {
            if (menu) menu->reloadData();
        },
        this);
}

void MineViewController::ShareDate()
{
    // After a failed load this is the fallback's store link, and the picture further down comes
    // from the fallback as well. The link goes out twice, as the link itself and inside the text.
    const QString link = shownText(m_dict.value(QStringLiteral("ShareUrl")));
    appShareSheet(this, QStringLiteral("珂维约会分享"), link, QStringLiteral("加入珂维约会，开启珂维爱旅程，%1").arg(link),
                  sharePictureOr(shownText(m_dict.value(QStringLiteral("ShareImg")))));
}

// ---- shortcuts ----------------------------------------------------------------------------

void MineViewController::inputString(qint64 tag)
{
    // Handled before the table, since the phone check needs the number from the last good load and
    // goes through a gate.
    if (tag == kPhoneItemTag) {
        phoneItemGate(this, m_tell);
        return;
    }
    if (tag == kSettingsItemTag) {
        if (ViewController* set = ScreenRegistry::create(QStringLiteral("SetViewController"))) {
            // The setting belongs to the new screen's own navigation item and is made before the
            // push, so the bar never shows the back button for it.
            NavigationController::itemFor(set).hidesBackButton = true;
            pushScreen(this, set);
        }
        return;
    }
    // Each tag stands once in the table, so at most one screen is pushed; a tag that is not listed
    // does nothing.
    for (const ShortcutTarget& t : kShortcutTargets)
        if (t.tag == tag) pushScreenNamed(this, QString::fromLatin1(t.opens));
}

// Null while there is no table or the table returns no cell of this type for the row; callers must
// check.
MineHeaderCell* MineViewController::headerCell() const
{
    return m_tableview ? qobject_cast<MineHeaderCell*>(m_tableview->cellForRow(IndexPath{0, 0})) : nullptr;
}

MineTableViewCell* MineViewController::menuCell(int section, int row) const
{
    return m_tableview ? qobject_cast<MineTableViewCell*>(m_tableview->cellForRow(IndexPath{section, row})) : nullptr;
}

QPushButton* MineViewController::headerItem(int tag)
{
    // Called for its effect: headerCell() needs the table that buildView() makes.
    view();
    MineHeaderCell* cell = headerCell();
    return cell ? cell->shortcut(tag) : nullptr;
}

// ---- appearance and scrolling -------------------------------------------------------------

void MineViewController::activitiChange()
{
    // Reached from the notification and each time the screen is about to appear, so the app-wide
    // flag decides whether anything is pushed. The flag is read here, not changed.
    if (!AppState::shared()->activitiChange) return;
    pushScreenNamed(this, QStringLiteral("ActivityViewController"));
}

// Rises in a straight line from 0 at the threshold to 1 one bar height further on, and is capped
// there. On a screen 375 wide the threshold is 197.5 - 64 = 133.5. Smaller offsets give negative
// values, which the caller has to handle.
double MineViewController::barAlphaFor(double offsetY)
{
    const double W = Application::mainScreenSize().width();
    const double threshold = W / 1.8987341772151898 - 64;
    return std::min(1.0, (offsetY - threshold) / NavigationBar::kHeight);
}

void MineViewController::applyBarAlpha(bool setTitle)
{
    NavigationController* nav = navigationController();
    // The bar belongs to the whole stack. While another screen is on top, a scroll or reload here
    // must not alter that screen's bar.
    if (!nav || nav->topViewController() != this || !m_tableview) return;
    const double W = Application::mainScreenSize().width();
    const double y = m_tableview->contentOffset().y();
    // The same formula as in barAlphaFor(); the two must change together, or the bar would appear
    // at an opacity other than 0.
    const double threshold = W / 1.8987341772151898 - 64;
    const double alpha = barAlphaFor(y);
    if (y > threshold) {
        nav->setNavigationBarHidden(false);
        setOpacity(nav->navigationBar(), std::max(0.0, alpha));
        // The title waits until the bar is nearly solid: at 0.5 the bar is half visible and its
        // title is empty.
        if (setTitle) nav->navigationBar()->setTitle(alpha > 0.8 ? kTitle : QString());
    } else {
        nav->setNavigationBarHidden(true);
        setOpacity(nav->navigationBar(), 0);
    }
}

void MineViewController::scrollViewDidScroll()
{
    if (!m_tableview || !m_headBackView || !m_headImageView) return;
    const double W = Application::mainScreenSize().width();
    const double H0 = m_headBackView->height();
    const double y = m_tableview->contentOffset().y();
    // The frame in the header's coordinates, placed where the header lies.
    QRectF frame(0, 0, W, H0);
    if (y < 0) {
        // Pulling down makes y negative and the picture grows with its proportions kept. With W =
        // 375, H0 = 200 and y = -50, h is 250, w is 468.75 and x is about -46.9, so it stays
        // centred while its lower edge remains at 200.
        const double h = H0 - y;
        const double w = W * h / H0;
        frame = QRectF(-(w - W) / 2, y, w, h);
    }
    // Once buildView() has moved the picture into the table's content, the header's position has
    // to be added; inside the header the frame fits as it is.
    if (m_headImageView->parentWidget() != m_headBackView) frame.translate(m_headBackView->pos());
    setFrame(m_headImageView, frame);
    applyBarAlpha(true);
}

void MineViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarControllerBase* tabs = tabBarController()) tabs->setTabBarHidden(false);
    activitiChange();
}

// Starts the page count that viewDidDisappear() ends, so both must use the same name.
void MineViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    m_pageView.begin(kTitle);
    // Marks this screen as the current one for the rest of the app; the two methods for
    // disappearing take the code back.
    AppState::shared()->AFNetWorkNumber = kScreenCode;
    // The bar as the menu's offset gives it; a bar shown takes the title of its alpha
    // (the screen that was on top has left its own title on the bar).
    applyBarAlpha(true);
}

void MineViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    AppState::shared()->AFNetWorkNumber = ScreenCodeNone;
    // Undoes what applyBarAlpha() did to the shared bar; without this the next screen could start
    // with a hidden or transparent one.
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false);
        setOpacity(nav->navigationBar(), 1);
    }
}

void MineViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    m_pageView.end(kTitle);
    AppState::shared()->AFNetWorkNumber = ScreenCodeNone;
}

} // namespace rwa
