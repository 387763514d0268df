#pragma once
// A navigation stack: a bar (status bar + navigation bar, 64 points) over the
// top screen's view. Screens give the bar their title and left/right items.
#include "platform/ViewController.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>

namespace rwa {

class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;       // status bar 20 + bar 44
    static constexpr int kStatusBarHeight = 20;
    explicit NavigationBar(QWidget* parent = nullptr);
    void setBarTintColor(const QColor& c);
    QColor barTintColor() const { return m_tint; }
    void setTitle(const QString& title);
    QString title() const;
    void setTitleColor(const QColor& c);
    void setLeftItem(QWidget* item);   // the bar takes the widget; nullptr removes
    void setRightItem(QWidget* item);
    QWidget* leftItem() const { return m_left; }
    QWidget* rightItem() const { return m_right; }
    QLabel* titleLabel() const { return m_titleLabel; }
protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
private:
    void layoutItems();
    QColor m_tint;
    QLabel* m_titleLabel;
    QPointer<QWidget> m_left, m_right;
};

// What a screen shows in the bar while it is on top.
struct NavigationItem {
    QPointer<QWidget> leftItem;
    QPointer<QWidget> rightItem;
    QString titleOverride; // shown instead of the screen's title when not empty
};

class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);

    virtual void pushViewController(ViewController* vc, bool animated);
    virtual ViewController* popViewControllerAnimated(bool animated);   // returns the popped screen (deleted later)
    virtual void popToRootViewControllerAnimated(bool animated);
    void popToViewController(ViewController* vc, bool animated);
    void setViewControllers(const QList<ViewController*>& vcs, bool animated);
    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    ViewController* visibleViewController() const;

    NavigationBar* navigationBar();
    void setNavigationBarHidden(bool hidden);
    bool isNavigationBarHidden() const { return m_barHidden; }

    // The bar items of a screen (set by the screen, shown while it is on top).
    static NavigationItem& itemFor(ViewController* vc);
    void updateBar();

signals:
    void stackChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void loadView() override;
    void viewDidLoad() override;
    void forwardAppearance(bool appearing, bool animated, bool begin) override;
    void layoutTop();
    void showTop(ViewController* oldTop, bool animated);

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar = nullptr;
    QWidget* m_content = nullptr;
    bool m_barHidden = false;
};

} // namespace rwa
