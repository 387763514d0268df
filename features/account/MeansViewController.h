#pragma once
// The profile form of a first social sign-in ("完善资料"): user name, sex, birthday,
// province and city, income, the partner's age range and an optional invitation
// code; sent with the social profile to create the member, who is then signed in.
#include "foundation/ui/OneBaseViewController.h"
#include "foundation/ui/PickerView.h"
#include "foundation/ui/ZHPickView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace rwa {

class MeansViewController : public OneBaseViewController, public ZHPickViewDelegate {
    Q_OBJECT
public:
    static constexpr int kManTag = 10;
    static constexpr int kWomanTag = 11;

    explicit MeansViewController(QObject* parent = nullptr);
    ~MeansViewController() override;

    QLineEdit* username()
    {
        view();
        return m_username;
    }
    QPushButton* man()
    {
        view();
        return m_man;
    }
    QPushButton* woman()
    {
        view();
        return m_woman;
    }
    QLabel* deteLabel()
    {
        view();
        return m_deteLabel;
    }
    QLabel* dressLabel()
    {
        view();
        return m_dressLabel;
    }
    QLabel* incomeLabel()
    {
        view();
        return m_incomeLabel;
    }
    QLabel* ageLabel()
    {
        view();
        return m_ageLabel;
    }
    QLineEdit* scanLabel()
    {
        view();
        return m_scanLabel;
    }
    QPushButton* scanBtn()
    {
        view();
        return m_scanBtn;
    }
    QPushButton* nextBtn()
    {
        view();
        return m_nextBtn;
    }
    ZHPickView* pickview() const { return m_pickview; }
    // The row (1 to 4) of the picker on show, 0 when none.
    int pickRow() const { return m_pickRow; }

    QStringList yearArray() const { return m_yearArray; }
    QStringList incomeArray() const { return m_incomeArray; }
    QStringList ageArray() const { return m_ageArray; }
    bool isOnclike() const { return m_isOnclike; }
    bool sex() const { return m_sex; }

    // Opens the picker of a row (tag 1 to 4).
    void choose(int tag);
    void toobarDonBtnHaveClick(ZHPickView* pickView, const QString& resultString) override;
    // Writes the form into the social profile.
    void setDictory();
    static QString dictionaryToJson(const QVariantMap& dictionary);

public slots:
    void Sex(QPushButton* sender);
    // Starts editing the user name.
    void modey();
    void scan();
    void next();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void getDateDataSource();
    QWidget* row(QWidget* parent, int tag, double y, char16_t icon, const QString& placeholder, QPointer<QLabel>& label);

    QPointer<QWidget> m_bgview;
    QPointer<QLineEdit> m_username, m_scanLabel;
    QPointer<QPushButton> m_man, m_woman, m_scanBtn, m_nextBtn;
    QPointer<QLabel> m_deteLabel, m_dressLabel, m_incomeLabel, m_ageLabel;
    QPointer<ZHPickView> m_pickview;
    QStringList m_yearArray, m_monthArray, m_dayArray, m_incomeArray, m_ageArray;
    int m_pickRow = 0;
    bool m_isOnclike = false;
    bool m_sex = false;
};

} // namespace rwa
