#pragma once
// "择偶条件": the member's requirements for a partner, at most three of five at a
// time (age, height, income, education, birthplace; "不限" leaves one unset). The
// criteria ("selectedSetDtlInfo") and code lists load once; a row changes through the
// bottom picker sheet; the edit item sends the whole record as one pretty-printed
// JSON text ("model"). Opened with plain construction; the opener sets `isChange` and
// `isDimss`, and going back with either set leaves the navigation bar shown.
#include "foundation/ui/OneBaseViewController.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/views/TableView.h"

#include <QMap>
#include "foundation/ui/Alert.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace rwa {

class RequirementViewController : public OneBaseViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public ZHPickViewDelegate {
    Q_OBJECT
    // What its openers set (they make it by class name).
    Q_PROPERTY(bool isChange MEMBER isChange)
    Q_PROPERTY(bool isDimss MEMBER isDimss)
public:
    static constexpr int kMaxConditions = 3;

    explicit RequirementViewController(QObject* parent = nullptr);
    ~RequirementViewController() override;

    bool isChange = false;
    bool isDimss = false;

    // The record keys of the save model.
    static const QStringList& modelKeys();

    TableView* tableview()
    {
        view();
        return m_tableview;
    }
    ZHPickView* pickview() const { return m_pickview; }
    Alert* limitAlert() const { return m_alert; }
    QVariantMap dict() const { return m_dict; }
    bool hasCriteria() const { return m_hasCriteria; }
    qint64 count() const { return m_count; }
    QList<QStringList> AgeData() const { return m_AgeData; }
    QList<QStringList> HeightData() const { return m_HeightData; }
    // The number of set conditions in the criteria now.
    int setConditionCount() const;
    // The text a row shows now.
    QString valueText(int row) const;
    QVariantMap saveModel() const;

    int numberOfRows(TableView&, int) override { return int(m_data.size()); }
    TableViewCell* cellForRow(TableView&, const IndexPath&) override;
    double heightForRow(TableView&, const IndexPath&) override { return 50; }
    void didSelectRow(TableView&, const IndexPath&) override;
    void toobarDonBtnHaveClick(ZHPickView* pickView, const QString& resultString) override;

public slots:
    void goBackAction() override;
    void Modify() override;
    void loadData();

protected:
    void viewDidLoad() override;

private:
    QVariantList codeList(int row) const;
    void clearCondition(int row);
    void buildHeader();
    void showRow(int row, const QString& text);

    QPointer<TableView> m_tableview;
    QVariantList m_data;
    QList<char16_t> m_imageData;
    QVariantMap m_dict;
    QVariantMap m_dictdata;
    bool m_hasCriteria = false;
    QStringList m_userkey, m_keyData, m_province, m_city, m_coutData;
    QList<QStringList> m_AgeData, m_HeightData;
    qint64 m_AgeCount = 54;
    qint64 m_HeightCount = 62;
    qint64 m_count = 0;
    QString m_numberStr;
    IndexPath m_indexPath;
    QPointer<ZHPickView> m_pickview;
    QPointer<Alert> m_alert;
    QMap<int, QString> m_shown; // what a pick showed in a row
};

} // namespace rwa
