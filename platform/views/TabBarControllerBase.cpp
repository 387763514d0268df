/*
 * Runs a bottom tab bar that shows one child screen at a time. Titles, badges and images are
 * stored by index, so they can be set before the bar exists; rebuildBar makes the items from them,
 * and later setters also update the live item. A tap and a call from code both go through
 * setSelectedIndex, which swaps the child views, sends their appearance transitions, checks the
 * right item and emits selectionChanged. layoutChildren places everything and needs a loaded view,
 * so it does nothing before loadView has set one.
 */
#include "platform/views/TabBarControllerBase.h"

#include "platform/views/RoundedCorners.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace rwa {

// ---- one item ---------------------------------------------------------------------

TabBarItem::TabBarItem(const QString& title, QWidget* parent) : QPushButton(title, parent)
{
    // Checkable is what lets an item carry the selected state: QAbstractButton ignores setChecked
    // on a button that is not checkable.
    setCheckable(true);
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(kTitlePixelSize);
    setFont(f);
}

void TabBarItem::setImages(const QPixmap& normal, const QPixmap& selected)
{
    m_normal = normal;
    m_selected = selected;
    update();
}

void TabBarItem::setTitleColors(const QColor& normal, const QColor& selected)
{
    m_normalColor = normal;
    m_selectedColor = selected;
    update();
}

// Falls back to the other state's image when the current one is missing, and gives an empty
// rectangle when there is neither. Sizes are in device-independent units, so a 48-pixel image at
// ratio 2 counts as 24. A 48x24 image at ratio 1 shrinks to 24x12; in an item 80 wide it lands at
// x = (80 - 24) / 2 = 28, y = 6 + (24 - 12) / 2 = 12.
QRect TabBarItem::imageRect() const
{
    QPixmap pm = image(isChecked());
    if (pm.isNull()) pm = image(!isChecked());
    if (pm.isNull()) return QRect();
    // Drawn at its own size, scaled down only when larger than the image's room.
    QSize shown = pm.deviceIndependentSize().toSize();
    if (shown.width() > kImageSide || shown.height() > kImageSide) shown.scale(kImageSide, kImageSide, Qt::KeepAspectRatio);
    return QRect((width() - shown.width()) / 2, kImageTop + (kImageSide - shown.height()) / 2, shown.width(), shown.height());
}

// Measured up from the bottom edge: with a 49-high item and a font 12 high, the top is 49 - 4 - 12
// = 33.
QRect TabBarItem::titleRect() const
{
    const int h = fontMetrics().height();
    return QRect(0, height() - kTitleBottom - h, width(), h);
}

void TabBarItem::paintEvent(QPaintEvent*)
{
    // No button face: the bar's background shows around the image and the title.
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool selected = isChecked();
    QPixmap pm = image(selected);
    // The same fallback as in imageRect, so that the rectangle belongs to the pixmap drawn into
    // it.
    if (pm.isNull()) pm = image(!selected);
    if (!pm.isNull()) p.drawPixmap(imageRect(), pm);
    if (!text().isEmpty()) {
        p.setPen(titleColor(selected));
        p.setFont(font());
        p.drawText(titleRect(), Qt::AlignHCenter | Qt::AlignVCenter, text());
    }
}

void TabBarItem::nextCheckState()
{
    // A tap selects through the tab bar controller, which checks the item; a tap on the
    // selected item leaves it selected.
}

// ---- the bar ----------------------------------------------------------------------

TabBarControllerBase::TabBarControllerBase(QObject* parent) : ViewController(parent)
{}

void TabBarControllerBase::loadView()
{
    auto* v = new QWidget();
    v->resize(Application::mainScreenSize());
    m_bar = new QWidget(v);
    m_bar->setObjectName(QStringLiteral("tabBar"));
    m_bar->setAutoFillBackground(true);
    QPalette p = m_bar->palette();
    p.setColor(QPalette::Window, QColor(0xf9, 0xf9, 0xf9));
    m_bar->setPalette(p);
    // The hairline along the bar's top edge.
    m_barShadow = new QWidget(m_bar);
    m_barShadow->setObjectName(QStringLiteral("tabBarShadow"));
    m_barShadow->setAutoFillBackground(true);
    QPalette sp = m_barShadow->palette();
    sp.setColor(QPalette::Window, QColor(0xb2, 0xb2, 0xb2));
    m_barShadow->setPalette(sp);
    v->installEventFilter(this);
    // Must come before rebuildBar, whose closing layoutChildren returns early while no view is
    // loaded.
    setView(v);
    rebuildBar();
    layoutChildren();
}

// Asking for the view first loads it if needed, and loadView is what creates m_bar.
QWidget* TabBarControllerBase::tabBar()
{
    view();
    return m_bar;
}

// No new layout is needed: the selected child's view already spans the full height, behind the
// bar.
void TabBarControllerBase::setTabBarHidden(bool hidden)
{
    m_barHidden = hidden;
    if (m_bar) m_bar->setVisible(!hidden);
}

bool TabBarControllerBase::eventFilter(QObject* watched, QEvent* event)
{
    // isViewLoaded is checked first because view() would load the view on demand. The event is
    // only observed here and still goes on to the base class.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) layoutChildren();
    return ViewController::eventFilter(watched, event);
}

// Takes the new controllers as QObject children; old ones not in the new list are deleted once
// control returns to the event loop. Titles, badges and images stay with their index, not with the
// controller that had it.
void TabBarControllerBase::setViewControllers(const QList<ViewController*>& vcs)
{
    for (auto& c : m_children)
        if (c && !vcs.contains(c.data())) c->deleteLater();
    m_children.clear();
    for (ViewController* vc : vcs) {
        vc->setParent(this);
        vc->setParentViewController(this);
        m_children << vc;
    }
    while (m_titles.size() < vcs.size()) m_titles << QString();
    while (m_badges.size() < vcs.size()) m_badges << QString();
    // Without this reset, setSelectedIndex(0) would return early whenever tab 0 was already
    // selected.
    m_selected = -1;
    if (isViewLoaded()) rebuildBar();
    if (!vcs.isEmpty()) setSelectedIndex(0);
}

// Controllers destroyed elsewhere are skipped, so a position in this list can differ from the tab
// index.
QList<ViewController*> TabBarControllerBase::viewControllers() const
{
    QList<ViewController*> out;
    for (const auto& c : m_children)
        if (c) out << c;
    return out;
}

ViewController* TabBarControllerBase::selectedViewController() const
{
    if (m_selected < 0 || m_selected >= m_children.size()) return nullptr;
    return m_children[m_selected];
}

// An index out of range or already selected changes nothing and emits nothing. The begin calls
// come before the views are swapped and the end calls after, so each child's transition encloses
// its own hide or show.
void TabBarControllerBase::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_children.size() || index == m_selected) return;
    view();
    ViewController* old = selectedViewController();
    ViewController* now = m_children[index];
    // Off screen the children get no transitions here; forwardAppearance passes the container's
    // own on to whichever child is selected then.
    const bool onScreen = isOnScreen() || appearance() == Appearance::Appearing;
    m_selected = index;
    now->view()->setParent(view());
    if (old && onScreen) old->beginAppearanceTransition(false, false);
    if (onScreen) now->beginAppearanceTransition(true, false);
    if (old && old->isViewLoaded()) old->view()->hide();
    // Needed because setParent leaves a widget hidden.
    now->view()->show();
    layoutChildren();
    if (old && onScreen) old->endAppearanceTransition();
    if (onScreen) now->endAppearanceTransition();
    // Clicks do not change the checked state (nextCheckState is empty), so this loop keeps exactly
    // the selected item checked.
    for (int i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setChecked(i == index);
    emit selectionChanged(index);
}

void TabBarControllerBase::setItemTitle(int index, const QString& title)
{
    while (m_titles.size() <= index) m_titles << QString();
    m_titles[index] = title;
    if (index < m_buttons.size()) m_buttons[index]->setText(title);
}

QString TabBarControllerBase::itemTitle(int index) const
{
    return index >= 0 && index < m_titles.size() ? m_titles[index] : QString();
}

void TabBarControllerBase::setBadgeValue(int index, const QString& badge)
{
    if (index < 0) return;
    while (m_badges.size() <= index) m_badges << QString();
    // A null text hides the badge, while an empty but non-null one still shows a blank mark. Slots
    // added by the padding above are null and so show none.
    m_badges[index] = badge;
    if (index < m_buttons.size()) {
        auto* label = m_buttons[index]->findChild<QLabel*>(QStringLiteral("badge"));
        if (label) {
            label->setText(badge);
            label->setVisible(!badge.isNull());
            placeBadge(m_buttons[index]);
        }
    }
}

QString TabBarControllerBase::badgeValue(int index) const
{
    return index >= 0 && index < m_badges.size() ? m_badges[index] : QString();
}

void TabBarControllerBase::placeBadge(QPushButton* item)
{
    // A round red mark at the image's top right, as wide as its text needs.
    auto* badge = item->findChild<QLabel*>(QStringLiteral("badge"));
    if (!badge) return;
    badge->ensurePolished(); // the style sheet's font
    const int height = 16;
    // Never narrower than it is high, so short texts give a circle: a text 4 wide gives max(16,
    // 14) = 16, one 20 wide gives 30.
    const int width = std::max(height, badge->fontMetrics().horizontalAdvance(badge->text()) + 10);
    // Starts 6 right of the item's centre, over the right part of a full 24-wide image. The
    // position depends on the item's width, so layoutChildren calls this again after sizing each
    // item.
    badge->setGeometry(item->width() / 2 + 6, 2, width, height);
}

void TabBarControllerBase::setItemImages(int index, const QPixmap& normal, const QPixmap& selected)
{
    if (index < 0) return;
    while (m_images.size() <= index) m_images << QPair<QPixmap, QPixmap>();
    m_images[index] = {normal, selected};
    if (index < m_buttons.size()) m_buttons[index]->setImages(normal, selected);
}

void TabBarControllerBase::setItemTitleColors(const QColor& normal, const QColor& selected)
{
    m_normalTitleColor = normal;
    m_selectedTitleColor = selected;
    for (TabBarItem* b : m_buttons) b->setTitleColors(normal, selected);
}

// Deletes all items and makes them anew from the stored values; the index each click handler
// captures therefore matches the item's place in m_children.
void TabBarControllerBase::rebuildBar()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_children.size(); ++i) {
        auto* b = new TabBarItem(m_titles.value(i), m_bar);
        b->setObjectName(QStringLiteral("tabItem%1").arg(i));
        b->setChecked(i == m_selected);
        b->setTitleColors(m_normalTitleColor, m_selectedTitleColor);
        // Unlike titles and badges, m_images is not padded by setViewControllers and may be
        // shorter than the list of tabs.
        if (i < m_images.size()) b->setImages(m_images[i].first, m_images[i].second);
        auto* badge = new QLabel(b);
        badge->setObjectName(QStringLiteral("badge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background:#ff3b30;color:white;font-size:11px;padding:0;"));
        badge->setText(m_badges.value(i));
        // 8 is half the badge height of 16 set in placeBadge; the two belong together.
        roundCorners(badge, 8); // a smooth disc (a style sheet's radius cuts whole pixels)
        badge->setVisible(!m_badges.value(i).isNull());
        connect(b, &QPushButton::clicked, this, [this, i] { setSelectedIndex(i); });
        // A child added to a parent that is already visible stays hidden until shown.
        b->show();
        m_buttons << b;
    }
    layoutChildren();
}

void TabBarControllerBase::layoutChildren()
{
    if (!isViewLoaded()) return;
    const QSize size = view()->size().isEmpty() ? Application::mainScreenSize() : view()->size();
    m_bar->setGeometry(0, size.height() - kBarHeight, size.width(), kBarHeight);
    // A newly selected view is reparented on top of its siblings, so the bar has to be raised over
    // it again.
    m_bar->raise();
    if (m_barShadow) {
        m_barShadow->setGeometry(0, 0, size.width(), 1);
        m_barShadow->raise();
    }
    const int n = std::max<int>(1, m_buttons.size());
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Whole-pixel widths: 375 across 4 items gives 93 each, leaving 3 pixels of plain bar at
        // the right.
        const int w = size.width() / n;
        m_buttons[i]->setGeometry(i * w, 0, w, kBarHeight);
        placeBadge(m_buttons[i]);
    }
    if (ViewController* sel = selectedViewController()) sel->view()->setGeometry(0, 0, size.width(), size.height());
}

// Only the selected child hears of the container's appearance changes; the hidden ones get theirs
// from setSelectedIndex when they are switched to.
void TabBarControllerBase::forwardAppearance(bool appearing, bool animated, bool begin)
{
    ViewController* sel = selectedViewController();
    if (!sel) return;
    if (begin) sel->beginAppearanceTransition(appearing, animated);
    else sel->endAppearanceTransition();
}

} // namespace rwa
