#include "foundation/ui/PushedScreen.h"

#include "platform/kits/UsageStats.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewController.h"

#include <memory>

namespace rwa {

void PageViewLog::begin(const QString& page)
{
    if (m_open) return;
    m_open = true;
    UsageStats::shared().beginLogPageView(page);
}

void PageViewLog::end(const QString& page)
{
    if (!m_open) return;
    m_open = false;
    UsageStats::shared().endLogPageView(page);
}

void setUpPushedScreen(ViewController* screen, PushedPageView pageView)
{
    if (!screen) return;
    using State = ViewController::Appearance;
    const State begin = pageView.from == PushedPageView::From::AboutToAppear ? State::Appearing : State::Appeared;
    const State end = pageView.until == PushedPageView::Until::AboutToDisappear ? State::Disappearing : State::Disappeared;
    auto log = std::make_shared<PageViewLog>();
    QObject::connect(screen, &ViewController::appearanceChanged, screen,
                     [screen, begin, end, log, name = std::move(pageView.name)](State state) {
                         if (state == State::Appearing)
                             if (TabBarControllerBase* tabs = screen->tabBarController()) tabs->setTabBarHidden(true);
                         if (!name) return;
                         if (state == begin) log->begin(name());
                         if (state == end) log->end(name());
                     });
}

} // namespace rwa
