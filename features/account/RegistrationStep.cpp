#include "features/account/RegistrationStep.h"

#include "features/account/RegistrationKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"

namespace rwa {

RegistrationStep::RegistrationStep(const QString& pageName, QObject* parent) : ViewController(parent), m_pageName(pageName) {}

QWidget* RegistrationStep::buildPinkPage(const QString& heading)
{
    QWidget* root = view();
    root->setAttribute(Qt::WA_StyledBackground, true);
    root->setObjectName(QStringLiteral("registrationRoot"));
    root->setStyleSheet(QStringLiteral("#registrationRoot { background: #f7aaa5; }"));
    const double W = reg::screenW();
    reg::label(root, QStringLiteral("titleLabel"), heading, QRectF(60, 20, W - 120, 40), 20, Qt::white, Qt::AlignCenter);
    return root;
}

void RegistrationStep::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true);
}

QString RegistrationStep::pageViewName() const { return m_pageName.isEmpty() ? title() : m_pageName; }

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
