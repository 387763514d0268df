#pragma once
// A tab bar: child screens (usually navigation stacks) with a bar of items at the
// bottom (49 points), each item with a title and an optional badge text.
#include "platform/ViewController.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class TabBarControllerBase : public ViewController {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 49;
    explicit TabBarControllerBase(QObject* parent = nullptr);

    void setViewControllers(const QList<ViewController*>& vcs);
    QList<ViewController*> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    virtual void setSelectedIndex(int index);
    ViewController* selectedViewController() const;

    void setItemTitle(int index, const QString& title);
    QString itemTitle(int index) const;
    void setBadgeValue(int index, const QString& badge); // null text: no badge
    QString badgeValue(int index) const;
    QWidget* tabBar();
    void setTabBarHidden(bool hidden);
    bool isTabBarHidden() const { return m_barHidden; }

signals:
    void selectionChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void loadView() override;
    void forwardAppearance(bool appearing, bool animated, bool begin) override;
    void layoutChildren();
    void rebuildBar();

    QList<QPointer<ViewController>> m_children;
    QList<QString> m_titles;
    QList<QString> m_badges;
    int m_selected = -1;
    QWidget* m_bar = nullptr;
    QList<QPushButton*> m_buttons;
    bool m_barHidden = false;
};

} // namespace rwa
