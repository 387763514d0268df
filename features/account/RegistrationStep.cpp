/*
 * Gives the step screens their pink page and heading, hides the navigation bar, and opens and
 * closes a usage-statistics page view as the screen appears and disappears. buildPinkPage() has to
 * run before moveHeadingOntoPanel(), which finds the heading by its object name.
 */
#include "features/account/RegistrationStep.h"

#include "features/account/RegistrationKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Animation.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

RegistrationStep::RegistrationStep(const QString& pageName, QObject* parent) : ViewController(parent), m_pageName(pageName)
{}

QWidget* RegistrationStep::buildPinkPage(const QString& heading)
{
    QWidget* root = view();
    root->setAttribute(Qt::WA_StyledBackground, true);
    root->setObjectName(QStringLiteral("registrationRoot"));
    // The id selector keeps the pink on the root; a bare background rule would also colour its
    // child widgets.
    root->setStyleSheet(QStringLiteral("#registrationRoot { background: #f7aaa5; }"));
    const double W = screenWidth();
    reg::label(root, QStringLiteral("titleLabel"), heading, QRectF(60, 20, W - 120, 40), 20, Qt::white, Qt::AlignCenter);
    return root;
}

QWidget* RegistrationStep::moveHeadingOntoPanel(QWidget* panel, double top)
{
    // Only direct children of the page are searched, so once the heading has moved, a second call
    // finds nothing and returns null.
    auto* heading = view()->findChild<QLabel*>(QStringLiteral("titleLabel"), Qt::FindDirectChildrenOnly);
    if (!heading || !panel) return heading;
    heading->setParent(panel);
    QPalette pal = heading->palette();
    pal.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    heading->setPalette(pal);
    setFrame(heading, QRectF(20, top, frameOf(panel).width() - 40, 30));
    // Qt hides a widget when it is given a new parent, so it must be shown again.
    heading->show();
    return heading;
}

void RegistrationStep::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true);
}

QString RegistrationStep::pageViewName() const
{
    return m_pageName.isEmpty() ? title() : m_pageName;
}

void RegistrationStep::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    UsageStats::shared().beginLogPageView(pageViewName());
}

void RegistrationStep::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(pageViewName());
}

} // namespace rwa
