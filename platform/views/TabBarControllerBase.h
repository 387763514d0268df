#pragma once
// A tab bar: child screens (usually navigation stacks) with a bar of items at the
// bottom (49 points), each item with an image over its title and an optional badge
// text. The items look as on a phone: no button face, the selected item shows its
// selected image and its title in the selected colour, the others their normal
// image and a grey title.
#include "platform/views/ViewController.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace rwa {

// One item of the bar (checked = selected). It draws only its image and title.
class TabBarItem : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kImageTop = 6;    // the image's top in the 49-point bar
    static constexpr int kImageSide = 24;  // the room the image is centred in
    static constexpr int kTitleBottom = 4; // space under the title
    static constexpr int kTitlePixelSize = 10;

    explicit TabBarItem(const QString& title, QWidget* parent = nullptr);

    void setImages(const QPixmap& normal, const QPixmap& selected);
    QPixmap image(bool selected) const { return selected ? m_selected : m_normal; }
    void setTitleColors(const QColor& normal, const QColor& selected);
    QColor titleColor(bool selected) const { return selected ? m_selectedColor : m_normalColor; }

    // Where the image and the title are drawn, in the item's coordinates.
    QRect imageRect() const;
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void nextCheckState() override;

private:
    QPixmap m_normal, m_selected;
    QColor m_normalColor, m_selectedColor;
};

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
    // The item's images, normal and selected (drawn in their own colours).
    void setItemImages(int index, const QPixmap& normal, const QPixmap& selected);
    // The colours of the item titles (grey and the platform's blue unless set).
    void setItemTitleColors(const QColor& normal, const QColor& selected);
    QColor itemTitleColor(bool selected) const { return selected ? m_selectedTitleColor : m_normalTitleColor; }
    TabBarItem* tabBarItem(int index) const { return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr; }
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
    static void placeBadge(QPushButton* item);

    QList<QPointer<ViewController>> m_children;
    QList<QString> m_titles;
    QList<QString> m_badges;
    QList<QPair<QPixmap, QPixmap>> m_images;
    QColor m_normalTitleColor = QColor(146, 146, 146);
    QColor m_selectedTitleColor = QColor(0, 122, 255);
    int m_selected = -1;
    QWidget* m_bar = nullptr;
    QWidget* m_barShadow = nullptr;
    QList<TabBarItem*> m_buttons;
    bool m_barHidden = false;
};

} // namespace rwa
