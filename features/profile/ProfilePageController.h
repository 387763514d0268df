#pragma once
// The pages the "我的" tab pushes to edit or set the member's own things share one
// frame: the light grey background, the app's back item in place of the platform's
// (each bar item beside an empty spacer item), the tab bar hidden while on view, and
// the page view timed under the title from when the page is on screen until it has
// left. A page that saves puts its edit item (ModifyBBI, or an item of its own) on
// the right; the others have no right item.
#include "platform/views/ViewController.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

namespace rwa {

// A screen's timed page view: begun once when the screen comes on view and ended once
// when it has left, however often the calls come.
class PageViewLog {
public:
    void begin(const QString& page);
    void end(const QString& page);

private:
    bool m_open = false;
};

// Fills a page's view with the light grey background.
void fillPageBackground(QWidget* view);

class ProfilePageController : public ViewController {
    Q_OBJECT
public:
    explicit ProfilePageController(QObject* parent = nullptr);
    ~ProfilePageController() override;

    // The back item, made on first use with goBackAction as its action.
    QPushButton* backBBI();
    // The edit item, made on first use with Modify as its action.
    QPushButton* ModifyBBI();

public slots:
    // The back item's action: one page back, without animation.
    virtual void goBackAction();
    // The edit item's action: nothing here; pages that save replace it.
    virtual void Modify();

protected:
    // Subclasses call this first: the background.
    void viewDidLoad() override;
    // Puts the back item on the bar's left and, when given, `rightItem` on its right.
    void setBarItems(QPushButton* rightItem);
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QPointer<QPushButton> m_backBBI, m_modifyBBI, m_leftSpacer, m_rightSpacer;
    PageViewLog m_pageView;
};

} // namespace rwa
