#pragma once
// The base of the screens that are pushed onto a navigation stack and share one
// look: the light grey background, the app's own back button (beside an empty spacer
// item) in place of the platform's, and an edit button on the right (behind its
// spacer) that a screen either hides (hiderightItem), uses (by replacing Modify) or
// replaces with an item of its own (setRightItem).
#include "foundation/ui/BarItems.h"
#include "foundation/ui/PushedScreen.h"
#include "platform/views/ViewController.h"

#include <QPushButton>

namespace rwa {

// Fills a page's view with the light grey background.
void fillPageBackground(QWidget* view);

class OneBaseViewController : public ViewController {
    Q_OBJECT
public:
    explicit OneBaseViewController(QObject* parent = nullptr);
    ~OneBaseViewController() override;

    // The back item (glyph U+E602), made on first use with goBackAction as its action.
    QPushButton* backBBI();
    // The edit item (glyph U+E631), made on first use with Modify as its action.
    QPushButton* ModifyBBI();

    // Removes all right bar items of this screen.
    void hiderightItem();
    // Puts `item` on the right of the bar, behind the spacer, in place of the edit item
    // (none: as hiderightItem).
    void setRightItem(QPushButton* item);

    // The timed page view of the screen: when a subclass names it, it begins each
    // time the screen is about to come on screen and ends when it is about to leave
    // (the name read then); unnamed, nothing is logged.
    void setPageViewName(const QString& name) { m_pageViewName = name; }
    QString pageViewName() const { return m_pageViewName; }

public slots:
    // The back item's action: one screen back, without animation.
    virtual void goBackAction();
    // The edit item's action: nothing here; screens that edit replace it.
    virtual void Modify();

protected:
    // Subclasses call this first.
    void viewDidLoad() override;

private:
    QPushButton* rightSpacer();

    BarItemHolder<> m_backBBI, m_modifyBBI, m_leftSpacer, m_rightSpacer;
    QString m_pageViewName;
};

} // namespace rwa
