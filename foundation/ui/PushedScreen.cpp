/*
 * Ties a screen's appearance changes to the tab bar and to the usage log. Both connections use the
 * screen as their context, so they end with it. An open flag keeps begin and end paired when
 * states repeat.
 */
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
    // An end without a begin is dropped, which covers a page that was not begun because its name
    // was empty.
    if (!m_open) return;
    m_open = false;
    UsageStats::shared().endLogPageView(page);
}

void setUpPushedScreen(ViewController* screen, PushedPageView pageView)
{
    if (!screen) return;
    QObject::connect(screen, &ViewController::appearanceChanged, screen, [screen](ViewController::Appearance state) {
        if (state == ViewController::Appearance::Appearing)
            if (TabBarControllerBase* tabs = screen->tabBarController()) tabs->setTabBarHidden(true);
    });
    // Connected after the tab bar slot, so when both act on Appearing the bar is hidden before the
    // page view begins.
    timePageView(screen, std::move(pageView));
}

void timePageView(ViewController* screen, PushedPageView pageView)
{
    if (!screen || !pageView.name) return;
    using State = ViewController::Appearance;
    const State begin = pageView.from == PushedPageView::From::AboutToAppear ? State::Appearing : State::Appeared;
    const State end = pageView.until == PushedPageView::Until::AboutToDisappear ? State::Disappearing : State::Disappeared;
    const bool logsUnnamed = pageView.unnamed == PushedPageView::Unnamed::Logged;
    // Shared because the slot's captures are const while begin and end must change the flag; it
    // lives as long as the connection.
    auto log = std::make_shared<PageViewLog>();
    QObject::connect(screen, &ViewController::appearanceChanged, screen,
                     [begin, end, logsUnnamed, log, name = std::move(pageView.name)](State state) {
                         if (state == begin) {
                             const QString page = name();
                             if (logsUnnamed || !page.isEmpty()) log->begin(page);
                         }
                         if (state == end) log->end(name());
                     });
}

} // namespace rwa
