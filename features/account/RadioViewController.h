#pragma once
// Registration steps 3 to 6 as four pages of one screen: education, profession and
// income from the service's code table (a chosen row is saved at once and the next
// page follows), then the wanted age range on two wheels, saved with the next
// button; then the sign-in that makes the tab bar the root.
#include "foundation/models/HobbyModel.h"
#include "platform/views/TableView.h"
#include "features/account/RegistrationStep.h"
#include "foundation/ui/PickerView.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>

namespace rwa {


class RadioViewController : public RegistrationStep, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit RadioViewController(QObject* parent = nullptr);
    ~RadioViewController() override;

    QStringList titleArray() const { return m_titleArray; }
    int index() const { return m_index; }
    QString str() const { return m_str; }
    QString Str1() const { return m_str1; }
    QList<HobbyModel> dataSource() const { return m_dataSource; }
    QStringList ageData1() const { return m_ageData1; }
    bool isMage() const { return m_isMage; }

    TableView* tableview()
    {
        view();
        return m_tableview;
    }
    QLabel* titlelabel()
    {
        view();
        return m_titlelabel;
    }
    QPushButton* netxBtn()
    {
        view();
        return m_netxBtn;
    }
    PickerView* ageView()
    {
        view();
        return m_ageView;
    }
    QWidget* dots() const { return m_dots; }
    QWidget* failurePanel() const { return m_failure; }

    void loadData(int page);
    // Saves the page's choice and moves on; false (nothing sent) while one is on its way.
    bool UpData(const QString& value);
    void createPage(int count);
    void logbuttonclick();
    // The age wheels moved.
    void pickerViewDidSelectRow(int row, int component);

    // Table
    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath&) override;
    void didSelectRow(TableView&, const IndexPath&) override;

public slots:
    void next();

protected:
    void viewDidLoad() override;

private:
    void showFailure(bool on);

    QStringList m_titleArray, m_data, m_data1, m_ageData1;
    QList<HobbyModel> m_dataSource;
    int m_index = 0;
    QString m_str, m_str1;
    bool m_isMage = false;
    quint64 m_loadGeneration = 0;
    QPointer<QWidget> m_bgview, m_dots, m_failure;
    QPointer<TableView> m_tableview;
    QPointer<QLabel> m_titlelabel;
    QPointer<QPushButton> m_netxBtn;
    QPointer<PickerView> m_ageView;
};

} // namespace rwa
