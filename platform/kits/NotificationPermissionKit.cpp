/*
 * Keeps an on/off switch for each notification way in a small ini file and shows a page that edits
 * it. Queries and writes open their own QSettings on the same path, so the file, not memory, is
 * what the page and the callers share. A box flipped on the page goes through setAllowed into the
 * file, and openSettings fills the boxes again from allowedTypes each time it is called.
 */
#include "platform/kits/NotificationPermissionKit.h"

#include "platform/core/AppPaths.h"
#include "platform/kits/KitSlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QUrl>

#include <algorithm>

namespace rwa {

namespace {
struct Switch {
    NotificationPermissionKit::Type type;
    const char* key;
    const char* title;
};
// The key serves twice: as the ini key and as the end of the box's object name, by which
// openSettings finds the box again. The row order is the order on the page, and a type without a
// row cannot be stored.
const Switch kSwitches[] = {
    {NotificationPermissionKit::Alert, "alert", "横幅和提醒"},
    {NotificationPermissionKit::Badge, "badge", "应用图标标记"},
    {NotificationPermissionKit::Sound, "sound", "声音"},
};

// The app's own window the page opens beside (the active one, else the first shown).
QWidget* appWindow(const QWidget* page)
{
    if (QWidget* active = QApplication::activeWindow(); active && active != page) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != page && w->isVisible() && w->isWindow() && !w->windowFlags().testFlag(Qt::ToolTip)) return w;
    return nullptr;
}

// Places the page next to the app's window, on the side of the screen with room for it,
// its top level with the window's, and wholly on the screen the window is on.
void placeBesideApp(QWidget* page)
{
    constexpr int kGap = 12;
    const QWidget* app = appWindow(page);
    if (!app) return;
    const QRect window = app->frameGeometry();
    const QScreen* screen = app->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = page->frameGeometry().size();
    // QRect::right() is the last column inside the window, hence the + 1. With a window from 400
    // to 999, x is 1012; a page 300 wide then needs 1312, so on a screen ending at 1280 it goes to
    // the left, at 400 - 12 - 300 = 88.
    int x = window.right() + 1 + kGap;
    if (x + size.width() > area.right() + 1) x = window.left() - kGap - size.width();
    // Neither side has room, so the page may overlap the window but stays on the screen. The inner
    // std::max keeps the upper bound from falling below the lower one, which std::clamp requires;
    // a page wider than the screen starts at its left edge.
    if (x < area.left())
        x = std::clamp(window.right() + 1 + kGap, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(window.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    page->move(x, y);
}

// Only the two written forms count; anything else keeps the switch on.
bool readSwitch(const QSettings& record, const char* key)
{
    const QVariant value = record.value(QLatin1String(key));
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // Text is compared trimmed and in lower case, so " FALSE " turns the switch off while "off"
    // leaves it on. A missing key gives empty text and so counts as on.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return true;
}
} // namespace

NotificationPermissionKit& NotificationPermissionKit::shared()
{
    return KitSlot<NotificationPermissionKit, LocalNotificationPermissionKit>::shared();
}

void NotificationPermissionKit::install(NotificationPermissionKit* impl)
{
    KitSlot<NotificationPermissionKit, LocalNotificationPermissionKit>::install(impl);
}

LocalNotificationPermissionKit::LocalNotificationPermissionKit(const QString& recordPath) : m_recordPath(recordPath)
{}

QString LocalNotificationPermissionKit::recordPath() const
{
    return m_recordPath.isEmpty() ? AppPaths::dataDir() + QStringLiteral("/notifications.ini") : m_recordPath;
}

NotificationPermissionKit::Types LocalNotificationPermissionKit::allowedTypes() const
{
    const QSettings record(recordPath(), QSettings::IniFormat);
    Types types;
    for (const Switch& s : kSwitches)
        if (readSwitch(record, s.key)) types |= s.type;
    return types;
}

bool LocalNotificationPermissionKit::setAllowed(Type type, bool allowed)
{
    QSettings record(recordPath(), QSettings::IniFormat);
    for (const Switch& s : kSwitches) {
        if (s.type != type) continue;
        record.setValue(QLatin1String(s.key), allowed ? QStringLiteral("true") : QStringLiteral("false"));
        // setValue only changes the settings in memory; a failed write shows in status() after
        // sync().
        record.sync();
        return record.status() == QSettings::NoError;
    }
    return false;
}

void LocalNotificationPermissionKit::openSettings()
{
    // The settings page: one switch per way, written to the record as it is flipped.
    if (!m_page) {
        auto* page = new QWidget();
        page->setObjectName(QStringLiteral("notificationSettingsPage"));
        // Closing the page deletes it, which clears the QPointer m_page, so the next openSettings
        // builds a new page.
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->setWindowTitle(QStringLiteral("通知"));
        auto* column = new QVBoxLayout(page);
        column->addWidget(new QLabel(QStringLiteral("允许“珂维约会”发送通知的方式"), page));
        for (const Switch& s : kSwitches) {
            auto* box = new QCheckBox(QString::fromUtf8(s.title), page);
            box->setObjectName(QStringLiteral("notificationSwitch_%1").arg(QLatin1String(s.key)));
            const Type type = s.type;
            QObject::connect(box, &QCheckBox::toggled, this, [this, type](bool on) { setAllowed(type, on); });
            column->addWidget(box);
        }
        column->addStretch(1);
        page->resize(300, 200);
        m_page = page;
        placeBesideApp(page);
    }
    const Types allowed = allowedTypes();
    for (const Switch& s : kSwitches)
        if (auto* box = m_page->findChild<QCheckBox*>(QStringLiteral("notificationSwitch_%1").arg(QLatin1String(s.key)))) {
            // Without the blocker, setChecked would emit toggled and write the value just read
            // back into the file.
            const QSignalBlocker quiet(box);
            box->setChecked(allowed.testFlag(s.type));
        }
    m_page->show();
    m_page->raise();
}

} // namespace rwa
