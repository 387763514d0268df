#pragma once
// What a screen pushed over a tab sets up, in one call from its constructor: the tab
// bar hidden each time the screen is about to come on view, and (when named) the
// screen's timed page view. A screen that times its page view without hiding the tab
// bar (the base screen, for all its subclasses) calls timePageView alone.
//
//     setUpPushedScreen(this);                                  // the tab bar only
//     setUpPushedScreen(this, {[this] { return title(); }});     // and the page view, while on view
//
// The set-up acts as the screen's state changes, before the screen's own
// viewWillAppear / viewDidAppear / viewWillDisappear / viewDidDisappear runs.
#include <QString>
#include <functional>

namespace rwa {

class ViewController;

// A screen's timed page view: begun once when the screen comes on view and ended once
// when it has left, however often the calls come.
class PageViewLog {
public:
    void begin(const QString& page);
    void end(const QString& page);

private:
    bool m_open = false;
};

struct PushedPageView {
    // When the page view begins and ends.
    enum class From { AboutToAppear, Appeared };
    enum class Until { AboutToDisappear, Disappeared };
    // Whether a page whose name is empty when it would begin is still logged (under
    // the empty name) or not begun at all.
    enum class Unnamed { Logged, NotLogged };
    // The page's name, read at each begin and end (the screen's title, most often);
    // none: no page view.
    std::function<QString()> name;
    From from = From::Appeared;
    Until until = Until::Disappeared;
    Unnamed unnamed = Unnamed::Logged;
};

void setUpPushedScreen(ViewController* screen, PushedPageView pageView = {});

// The timed page view alone, as setUpPushedScreen times it.
void timePageView(ViewController* screen, PushedPageView pageView);

} // namespace rwa
