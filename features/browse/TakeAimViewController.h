#pragma once
// The guest entry ("选择性别"): the choice of sex before guest browsing. Created by
// class name with plain construction and presented by the landing screen as the root
// of its own navigation stack. "下一步" creates the guest identity at the service
// ("/Dating/CreateVisitorsMember") and presents guest browsing for it. Its back item
// dismisses the stack without animation; so does "takeaimViewcontroller" (the guest
// left browsing with "立即登录").
//
// Views (object names): "bgImage" (tag 1111, "bg2.jpg"), "xbnanBtn" (tag 111, a man),
// "man", "xbnvBtn" (tag 112, a woman), "woman", "nextBtn"; the back item "backBBI".
#include "foundation/ui/BarItems.h"
#include "platform/views/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class AppState;

class TakeAimViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kBackgroundTag = 1111;
    static constexpr int kManTag = 111;
    static constexpr int kWomanTag = 112;

    explicit TakeAimViewController(QObject* parent = nullptr);
    ~TakeAimViewController() override;

    static QString screenTitle() { return QStringLiteral("选择性别"); }
    static QString noChoiceText() { return QStringLiteral("请选择您的性别"); }
    static QString createPath() { return QStringLiteral("/Dating/CreateVisitorsMember"); }

    // Outlets (the view is loaded on first use).
    QPushButton* xbnanBtn();
    QLabel* man();
    QPushButton* xbnvBtn();
    QLabel* woman();
    QPushButton* nextBtn();
    // The chosen button; none at first.
    QPushButton* xbnSelectBtn() const { return m_selected; }
    // The back bar item, made on first use; its action is goBackAction.
    QPushButton* backBBI();

    AppState* appdele = nullptr; // set when the view loads

    // The opacity a choice button or caption shows (1 when none was set).
    static double alphaOf(const QWidget* view);

public slots:
    void xbnanOnclick(QAbstractButton* sender = nullptr);
    void xbnvOnclick(QAbstractButton* sender = nullptr);
    // "下一步": creates the guest identity for the chosen sex.
    void rightOnclick(QAbstractButton* sender = nullptr);
    void goBackAction();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void choose(QPushButton* button, QLabel* caption, QPushButton* other, QLabel* otherCaption);
    void openBrowsing(const QString& sex, const QString& deviceToken);

    QPointer<QPushButton> m_man, m_woman, m_next, m_selected;
    QPointer<QLabel> m_manCaption, m_womanCaption;
    BarItemHolder<> m_backBBI;
    bool m_pageOpen = false;
};

} // namespace rwa
