/*
 * Switches between sibling screens with a row of buttons laid over the bottom of the selected
 * screen. A click or a caller goes through setSelectedIndex, which swaps the views and pairs the
 * appearance calls. Titles and badges are kept in lists by index, apart from the buttons, so they
 * can be set before the view exists and rebuildBar can recreate the buttons from them.
 */
#include "platform/TabBarControllerBase.h"

#include "platform/Window.h"

#include <QEvent>
#include <QLabel>

namespace rwa {

TabBarControllerBase::TabBarControllerBase(QObject* parent) : ViewController(parent) {}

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
    v->installEventFilter(this);
    // layoutChildren does nothing until the view is loaded, so this comes before the two calls
    // below.
    setView(v);
    rebuildBar();
    layoutChildren();
}

QWidget* TabBarControllerBase::tabBar()
{
    view();
    return m_bar;
}

void TabBarControllerBase::setTabBarHidden(bool hidden)
{
    m_barHidden = hidden;
    if (m_bar) m_bar->setVisible(!hidden);
}

bool TabBarControllerBase::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) layoutChildren();
    return ViewController::eventFilter(watched, event);
}

void TabBarControllerBase::setViewControllers(const QList<ViewController*>& vcs)
{
    // Children that are also in the new list survive; the others are deleted once control returns
    // to the event loop.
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
    // Otherwise setSelectedIndex(0) would return at once when tab 0 was already selected, and the
    // new first screen would not be shown.
    m_selected = -1;
    if (isViewLoaded()) rebuildBar();
    if (!vcs.isEmpty()) setSelectedIndex(0);
}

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

void TabBarControllerBase::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_children.size() || index == m_selected) return;
    view();
    ViewController* old = selectedViewController();
    ViewController* now = m_children[index];
    // While this controller is off screen the swap makes no appearance calls; forwardAppearance
    // passes them to the selected screen later.
    const bool onScreen = isOnScreen() || appearance() == Appearance::Appearing;
    m_selected = index;
    now->view()->setParent(view());
    // The old screen goes first in both halves: begin calls before the views are swapped, end
    // calls after the layout.
    if (old && onScreen) old->beginAppearanceTransition(false, false);
    if (onScreen) now->beginAppearanceTransition(true, false);
    if (old && old->isViewLoaded()) old->view()->hide();
    now->view()->show();
    layoutChildren();
    if (old && onScreen) old->endAppearanceTransition();
    if (onScreen) now->endAppearanceTransition();
    // The buttons are not exclusive by themselves, so the others are unchecked here.
    for (int i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setChecked(i == index);
    emit selectionChanged(index);
}

void TabBarControllerBase::setItemTitle(int index, const QString& title)
{
    while (m_titles.size() <= index) m_titles << QString();
    m_titles[index] = title;
    if (index < m_buttons.size()) m_buttons[index]->setText(title);
}

QString TabBarControllerBase::itemTitle(int index) const { return index >= 0 && index < m_titles.size() ? m_titles[index] : QString(); }

void TabBarControllerBase::setBadgeValue(int index, const QString& badge)
{
    if (index < 0) return;
    while (m_badges.size() <= index) m_badges << QString();
    m_badges[index] = badge;
    if (index < m_buttons.size()) {
        auto* label = m_buttons[index]->findChild<QLabel*>(QStringLiteral("badge"));
        if (label) {
            label->setText(badge);
            // A null badge hides the label; an empty but non-null string leaves it visible without
            // text.
            label->setVisible(!badge.isNull());
        }
    }
}

QString TabBarControllerBase::badgeValue(int index) const { return index >= 0 && index < m_badges.size() ? m_badges[index] : QString(); }

void TabBarControllerBase::rebuildBar()
{
    // Deleting a button also deletes its badge label and its click connection.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_children.size(); ++i) {
        auto* b = new QPushButton(m_titles.value(i), m_bar);
        b->setObjectName(QStringLiteral("tabItem%1").arg(i));
        b->setCheckable(true);
        b->setFlat(true);
        auto* badge = new QLabel(b);
        badge->setObjectName(QStringLiteral("badge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background:#ff3b30;color:white;border-radius:8px;font-size:11px;padding:0 4px;"));
        badge->setText(m_badges.value(i));
        badge->setVisible(!m_badges.value(i).isNull());
        connect(b, &QPushButton::clicked, this, [this, i] { setSelectedIndex(i); });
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
    // setSelectedIndex may just have added a screen's view above the bar, and that view fills the
    // whole area, so the bar has to be raised again.
    m_bar->raise();
    const int n = std::max<int>(1, m_buttons.size());
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Whole pixels: 320 wide with 3 tabs gives 106 each, buttons at 0, 106 and 212, and 2 left
        // over at the right. The badge then starts at 106 / 2 + 6 = 59.
        const int w = size.width() / n;
        m_buttons[i]->setGeometry(i * w, 0, w, kBarHeight);
        if (auto* badge = m_buttons[i]->findChild<QLabel*>(QStringLiteral("badge"))) badge->setGeometry(w / 2 + 6, 2, 24, 16);
    }
    if (ViewController* sel = selectedViewController()) sel->view()->setGeometry(0, 0, size.width(), size.height());
}

// Only the selected screen follows this controller's own appearance; the other tabs get their
// calls from setSelectedIndex.
void TabBarControllerBase::forwardAppearance(bool appearing, bool animated, bool begin)
{
    ViewController* sel = selectedViewController();
    if (!sel) return;
    if (begin) sel->beginAppearanceTransition(appearing, animated);
    else sel->endAppearanceTransition();
}

} // namespace rwa
