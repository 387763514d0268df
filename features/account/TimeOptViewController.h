#pragma once
// The call-time screen "时间选择": weekday, hour and minute of a talk the service
// books with the member ("PlanTalkTime"). It shows the stored choice when there is
// one and sends the new one. "---" in a column means not chosen.
//
// Object names: "timeDate" (the picker), "commitButton".
#include "foundation/ui/OneBaseViewController.h"
#include "foundation/ui/PickerView.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace rwa {

class TimeOptViewController : public OneBaseViewController {
    Q_OBJECT
public:
    static constexpr double kToastDivisor = 1.21;
    static constexpr qint64 kToastSeconds = 3;

    explicit TimeOptViewController(QObject* parent = nullptr);
    ~TimeOptViewController() override;

    PickerView* timeDate()
    {
        view();
        return m_timeDate;
    }
    QPushButton* commitButton()
    {
        view();
        return m_commitButton;
    }
    const QStringList& weekdayArray() const { return m_weekdayArray; }
    const QStringList& timeArray() const { return m_timeArray; }
    const QStringList& portionArray() const { return m_portionArray; }
    bool loaded() const { return m_loaded; }

    void getDateDataSource();
    void loadData();
    // Selects in `component` the row whose text is `str`; no match leaves the column.
    void selectRow(int component, const QString& str);
    void commit();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<PickerView> m_timeDate;
    QPointer<QPushButton> m_commitButton;
    QStringList m_weekdayArray, m_timeArray, m_portionArray;
    bool m_loaded = false;
};

} // namespace rwa
