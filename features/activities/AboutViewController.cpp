/*
 * Shows a fixed menu and opens a web page, an article list, another screen or a share or store
 * action for the row tapped. Titles and colours come from the bundled "About" property list,
 * glyphs from a table here and actions from a switch, and these are joined by row number alone.
 * Adding or moving a row therefore means changing all three together. A request sent when the view
 * loads brings the link and the icon for the store and share rows, which use stand-by values until
 * it is answered or when it fails.
 */
#include "features/activities/AboutViewController.h"

#include "features/activities/ASTableController.h"
#include "features/activities/ASViewController.h"
#include "foundation/ui/ShareSheet.h"
#include "features/common/HobbyCell.h"
#include "features/common/ProfileSupport.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/WebLinkHandOff.h"
#include "platform/core/Bundle.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/Window.h"

#include <QUrl>

namespace rwa {

namespace {

const QString kTitle = QStringLiteral("关于珂维•约会");
// One glyph for each of the rows 0 to 11, in the order of the cases in didSelectRow().
const char16_t kGlyphs[] = {0xE6B1, 0xE667, 0xE667, 0xE664, 0xE668, 0xE669, 0xE700, 0xE6B0, 0xE66E, 0xE6F5, 0xE6D0, 0xE6E7};

} // namespace

AboutViewController::AboutViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(kTitle);
    setUpPushedScreen(this);
}

AboutViewController::~AboutViewController()
{
    // Unhooks the table in case it outlives this controller and would call back into a destroyed
    // object.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

// Uses the keys of the service's reply, so the store and share rows read either set in the same
// way.
QVariantMap AboutViewController::fallbackSettings()
{
    return {{QStringLiteral("AppVersion"), QStringLiteral("2.1")},
            {QStringLiteral("DownloadUrl"), shareStoreLink()},
            {QStringLiteral("AppIcon"), shareLogoUrl()}};
}

void AboutViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    // The constructor has already set the title; this puts it back if an opener has emptied it.
    if (title().isEmpty()) setTitle(kTitle);
    // A timed page view under the title, on view to off view.
    setPageViewName(title());
    hiderightItem();
    data = Bundle::propertyList(QStringLiteral("About")).toList();
    for (char16_t g : kGlyphs) dataSource << g;

    const QSize screen = Application::mainScreenSize();
    m_tableview = new TableView(view());
    m_tableview->setObjectName(QStringLiteral("tableview"));
    setFrame(m_tableview, QRectF(0, NavigationBar::kHeight, screen.width(), screen.height() - NavigationBar::kHeight));
    m_tableview->setRowHeight(50);
    m_tableview->registerClass<HobbyCell>(QStringLiteral("HobbyCell"));
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->reloadData();
    m_tableview->show();

    QPointer<AboutViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/AppSetting/ShareCorvani"), {{QStringLiteral("ClientType"), 1}}, CKRequestTypeGET,
        [self](const QVariant& reply) {
            if (!self) return;
            // Set on a failure as well, so it says that the request has ended, not that `dict`
            // holds the service's own values.
            self->m_answered = true;
            // A reply that is no object keeps the stand-by values.
            self->dict = isDictionary(reply) ? reply.toMap() : fallbackSettings();
        },
        [self](const NetworkError&) {
            if (!self) return;
            self->m_answered = true;
            self->dict = fallbackSettings();
        });
}

int AboutViewController::numberOfRows(TableView&, int)
{
    return int(data.size());
}

TableViewCell* AboutViewController::cellForRow(TableView& table, const IndexPath& path)
{
    // The cast relies on HobbyCell being registered under this identifier in viewDidLoad().
    auto* cell = static_cast<HobbyCell*>(table.dequeueReusableCell(QStringLiteral("HobbyCell")));
    const QVariantMap row = data.value(path.row).toMap();
    cell->title->setText(shownText(row.value(QStringLiteral("title"))));
    // The rows come from a bundled list and the glyphs from code, so their lengths can differ; a
    // row past the last glyph shows none.
    cell->image->setText(path.row < dataSource.size() ? glyphText(dataSource.at(path.row)) : QString());
    cell->image->setFont(iconFont(20));
    const QColor colour = colorWithHexString(shownText(row.value(QStringLiteral("color"))));
    // HexArgb writes the alpha first, so opaque red becomes "#ffff0000" and a partly transparent
    // colour keeps its alpha in the style sheet.
    cell->image->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }").arg(colour.name(QColor::HexArgb)));
    cell->button->hide();
    // Cells are reused while scrolling, so the arrow is looked up by its object name and added
    // just once. Without this test each reuse would lay another arrow over the last.
    if (!cell->findChild<QLabel*>(QStringLiteral("disclosure"))) {
        QLabel* arrow = disclosureArrow(cell->contentView());
        arrow->setObjectName(QStringLiteral("disclosure"));
        // 50 is the row height set in viewDidLoad(): an arrow 20 high sits at 15, in the middle of
        // the row.
        arrow->move(Application::mainScreenSize().width() - 15 - arrow->width(), (50 - arrow->height()) / 2);
    }
    return cell;
}

void AboutViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, true);
    const QString title = shownText(data.value(path.row).toMap().value(QStringLiteral("title")));
    // The address ends in "?" without a query, because ASViewController adds the query that
    // belongs to the title. The title must therefore be one of its fixed pages, spelled the same.
    auto openPage = [this](const QString& pageTitle) {
        auto* page = new ASViewController();
        page->title1 = pageTitle;
        page->urlStr = ServiceConfig::primaryBase() + QStringLiteral("/rwainfo/about?");
        page->ShareImg = QString();
        pushScreen(this, page);
    };
    // The list looks its title up first and falls back on `params` only for a title it does not
    // know. The titles used below are all known to it, so changing a number here alone has no
    // effect.
    auto openList = [this](const QString& listTitle, const QString& category) {
        auto* list = new ASTableController();
        list->setTitle(listTitle);
        list->params = category;
        pushScreen(this, list);
    };
    // The row number alone picks the action; the title read above plays no part in it.
    switch (path.row) {
    case 0:
        openPage(QStringLiteral("我们的故事"));
        break;
    case 1:
        openList(QStringLiteral("如何使用APP"), QStringLiteral("2"));
        break;
    case 2:
        // The screen is named by text, which the compiler does not check, so renaming that class
        // means changing this string too.
        pushScreenNamed(this, QStringLiteral("AskAnswerViewController"), QStringLiteral("问与答"));
        break;
    case 3:
        openList(QStringLiteral("媒体报道"), QStringLiteral("8"));
        break;
    case 4:
        openPage(QStringLiteral("团队介绍"));
        break;
    case 5:
        openList(QStringLiteral("约会小技巧"), QStringLiteral("4"));
        break;
    case 6:
        openList(QStringLiteral("成功故事"), QStringLiteral("5"));
        break;
    case 7:
        pushScreenNamed(this, QStringLiteral("RestaurantViewController"));
        break;
    case 8:
        openPage(QStringLiteral("关于——珂维约会"));
        break;
    case 9:
        // This row and the next act on the shared settings and push no screen from here.
        openStorePage();
        break;
    case 10:
        share();
        break;
    case 11:
        openList(QStringLiteral("服务协议"), QStringLiteral("9"));
        break;
    default:
        break;
    }
    Q_UNUSED(title);
}

void AboutViewController::openStorePage()
{
    // `dict` is empty until the request ends, so an early tap gets the stand-by values. They are
    // taken as a whole or not at all: a reply with entries is used as it is, and keys it lacks are
    // not filled in.
    const QVariantMap settings = dict.isEmpty() ? fallbackSettings() : dict;
    // Only an absolute web address goes to the system.
    WebLinkHandOff::open(shownText(settings.value(QStringLiteral("DownloadUrl"))), QStringLiteral("下载地址无效"));
}

void AboutViewController::share()
{
    const QVariantMap settings = dict.isEmpty() ? fallbackSettings() : dict;
    const QString link = shownText(settings.value(QStringLiteral("DownloadUrl")));
    // The link goes out twice, once on its own and once at the end of the text in place of %1. The
    // icon is passed on as it stands, with no picture domain put before it.
    appShareSheet(this, QStringLiteral("珂维约会分享"), link, QStringLiteral("加入珂维约会，开启珂维爱旅程，%1").arg(link),
                  sharePictureOr(shownText(settings.value(QStringLiteral("AppIcon")))));
}

} // namespace rwa
