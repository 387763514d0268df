#pragma once
// "我的档案": the member's own basic data. The record ("memberBaseInfo") and the
// service's code lists ("setDtlInfo") load once; a row changes its field through the
// bottom picker sheet; "完成" sends the whole record as one pretty-printed JSON text
// ("model"). "完成" stays inactive until the record came as an object, and a save
// counts as done only when the reply's "Status" is true.
#include "foundation/ui/BarItems.h"
#include "foundation/ui/OneBaseViewController.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/views/TableView.h"

#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVariantMap>

namespace rwa {

class FilesCell;

class FilesViewController : public OneBaseViewController,
                            public TableViewDataSource,
                            public TableViewDelegate,
                            public ZHPickViewDelegate {
    Q_OBJECT
public:
    explicit FilesViewController(QObject* parent = nullptr);
    ~FilesViewController() override;

    // The record keys of the save model, in the order the model lists them.
    static const QStringList& modelKeys();

    TableView* tableview()
    {
        view();
        return m_tableview;
    }
    QPushButton* saveButton()
    {
        view();
        return m_saveButton;
    }
    ZHPickView* pickview() const { return m_pickview; }
    QVariantMap dict() const { return m_dict; }
    bool hasRecord() const { return m_hasRecord; }
    QStringList twoList() const { return m_twoList; }
    QStringList keyData() const { return m_keyData; }
    QList<QStringList> twoPick() const { return m_twoPick; }
    QStringList HeightData() const { return m_HeightData; }
    // The text a row shows now.
    QString valueText(const IndexPath& path) const;
    // The model the save item would send now.
    QVariantMap saveModel() const;

    // TableView
    int numberOfSections(TableView&) override { return 4; }
    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath&) override;
    double heightForRow(TableView&, const IndexPath&) override { return 50; }
    double heightForHeader(TableView&, int section) override { return section == 0 ? 0.001 : 30; }
    double heightForFooter(TableView&, int) override { return 0.001; }
    QWidget* viewForHeader(TableView&, int section) override;
    void didSelectRow(TableView&, const IndexPath&) override;

    // ZHPickViewDelegate
    void toobarDonBtnHaveClick(ZHPickView* pickView, const QString& resultString) override;

public slots:
    void loadData();
    void Modify() override;
    void goBackAction() override;

protected:
    void viewDidLoad() override;

private:
    QVariantMap rowOf(int section, int row) const;
    QVariantList codeList(const QString& key) const;
    QString placeText(const QString& provinceKey, const QString& cityKey) const;

    QPointer<TableView> m_tableview;
    BarItemHolder<> m_saveButton;
    QVariantList m_data;
    QStringList m_titleData;
    QList<char16_t> m_oneData, m_twoData, m_threeData;
    QVariantMap m_dict;
    QVariantMap m_dictdata;
    bool m_hasRecord = false;
    QStringList m_twoList;
    QStringList m_keyData;
    QList<QStringList> m_twoPick;
    QStringList m_HeightData;
    QPointer<ZHPickView> m_pickview;
    IndexPath m_indexPath;
    QMap<IndexPath, QString> m_picked; // what a pick showed in a row
};

} // namespace rwa
