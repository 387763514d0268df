#pragma once
// A navigation stack: a bar (status bar + navigation bar, 64 points) over the
// top screen's view. Screens give the bar their title and left/right items.
// Pushes and pops can slide (stepped through the scheduler); the screens get
// their lifecycle calls in the platform's order: the leaving screen's
// will-disappear, the coming screen's will-appear, then (after the slide) the
// leaving screen's did-disappear and the coming screen's did-appear.
#include "platform/views/Animation.h"
#include "platform/views/ViewController.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QHash>
#include <QPointer>
#include <QPushButton>

namespace rwa {

// Text attributes of bar titles and bar button titles.
struct TextAttributes {
    QColor foregroundColor;
    QFont font;
    // The system font at a size in points, in a colour.
    static TextAttributes systemFont(const QColor& color, int pointSize);
};

class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64; // status bar 20 + bar 44
    static constexpr int kStatusBarHeight = 20;
    explicit NavigationBar(QWidget* parent = nullptr);
    void setBarTintColor(const QColor& c);
    QColor barTintColor() const { return m_tint; }
    void setTitle(const QString& title);
    QString title() const;
    void setTitleColor(const QColor& c);
    void setTitleTextAttributes(const TextAttributes& a);
    TextAttributes titleTextAttributes() const { return m_titleAttributes; }
    // No hairline under the bar when hidden (shown by default).
    void setShadowImageHidden(bool hidden);
    bool isShadowImageHidden() const { return m_shadowHidden; }

    // Items: the bar takes the widgets; nullptr / an empty list removes.
    void setRightItem(QWidget* item);
    // Left items are laid out left to right from the left edge; right items right to
    // left from the right edge (the first one outermost), as a phone's bar does.
    void setLeftItems(const QList<QWidget*>& items);
    void setRightItems(const QList<QWidget*>& items);
    QWidget* leftItem() const { return m_left.isEmpty() ? nullptr : m_left.first().data(); }
    QWidget* rightItem() const { return m_right.isEmpty() ? nullptr : m_right.first().data(); }
    QList<QWidget*> leftItems() const;
    QList<QWidget*> rightItems() const;
    QLabel* titleLabel() const { return m_titleLabel; }

    // The platform's back button, shown when a pushed screen has no left items of its own.
    QPushButton* backButton();
    void setBackButtonShown(bool shown, const QString& previousTitle = QString());
    bool isBackButtonShown() const { return m_backShown; }

    // App-wide title attributes of text bar buttons (new text buttons and back buttons take them).
    static void setBarButtonTitleTextAttributes(const TextAttributes& a);
    static TextAttributes barButtonTitleTextAttributes();
    // A bar button with a text title in the app-wide bar button attributes.
    static QPushButton* createTextButton(const QString& title, QWidget* parent = nullptr);

signals:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void layoutItems();
    static void adopt(NavigationBar* bar, QList<QPointer<QWidget>>& slot, const QList<QWidget*>& items);
    QColor m_tint;
    QLabel* m_titleLabel;
    QList<QPointer<QWidget>> m_left, m_right;
    QPushButton* m_back = nullptr;
    bool m_backShown = false;
    bool m_shadowHidden = false;
    TextAttributes m_titleAttributes;
};

// What a screen shows in the bar while it is on top.
struct NavigationItem {
    QPointer<QWidget> leftItem;
    QPointer<QWidget> rightItem;
    QString titleOverride; // shown instead of the screen's title when not empty
    // Several items per side; when not empty they are shown instead of leftItem / rightItem.
    QList<QPointer<QWidget>> leftItems;
    QList<QPointer<QWidget>> rightItems;
    bool hidesBackButton = false;
};

class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kTransitionMs = 350; // the slide of an animated push or pop
    static constexpr double kParallax = 0.3;  // how far the covered screen slides (fraction of the width)

    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    ~NavigationController() override;

    virtual void pushViewController(ViewController* vc, bool animated);
    virtual ViewController* popViewControllerAnimated(bool animated); // returns the popped screen (deleted later)
    virtual void popToRootViewControllerAnimated(bool animated);
    virtual void popToViewController(ViewController* vc, bool animated);
    virtual void setViewControllers(const QList<ViewController*>& vcs, bool animated);
    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;

    NavigationBar* navigationBar();
    void setNavigationBarHidden(bool hidden);
    bool isNavigationBarHidden() const { return m_barHidden; }

    // The bar items of a screen (set by the screen, shown while it is on top).
    static NavigationItem& itemFor(ViewController* vc);
    void updateBar();

    // A slide in progress (animated push or pop); a new operation ends it first.
    bool isTransitioning() const { return m_transition != nullptr; }
    void finishTransition();

    // Set before this controller's view loads: the root screen's view loads in the turn of
    // the loop after, so the turn that puts this controller up (with a whole tab bar around
    // it) stays short. Until the root's view is in, the window this controller appears in
    // keeps showing what it showed (its updates are held), so no frame shows the bar
    // without its screen; the screen appears when its view is in. Any change of the stack
    // loads it at once, first.
    void setLoadsRootViewLater(bool later) { m_rootLater = later; }
    bool isRootViewPending() const { return m_rootPending; }
    // Loads the root's view now if it is still to come.
    void loadPendingRootView();

signals:
    void stackChanged();
    void transitionFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void loadView() override;
    void viewDidLoad() override;
    void forwardAppearance(bool appearing, bool animated, bool begin) override;
    void layoutTop();
    void showTop(ViewController* oldTop, bool animated);
    // Shows the new top; the screens in `discard` leave the stack once the change is over.
    void showTop(ViewController* oldTop, bool animated, const QList<ViewController*>& discard);

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar = nullptr;
    QWidget* m_content = nullptr;
    bool m_barHidden = false;

private:
    struct Transition {
        QPointer<ViewController> from, to;
        QList<QPointer<ViewController>> discard;
        bool pop = false;
        bool onScreen = false;
        QPointer<Animation> animation;
    };
    void endTransition(Transition* t);
    static void discardControllers(const QList<QPointer<ViewController>>& discard);
    void releaseHeldWindow();
    Transition* m_transition = nullptr;
    // The field each screen under the top one had the keys in, given back when it is on
    // top again.
    QHash<const ViewController*, QPointer<QWidget>> m_focusOnReturn;
    bool m_rootLater = false;
    bool m_rootPending = false;
    bool m_pendingAnimatedAppearance = false;
    quint64 m_rootTask = 0;
    QPointer<QWidget> m_heldWindow; // the window whose updates wait for the root's view
};

} // namespace rwa
