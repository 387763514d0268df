#pragma once
// "问与答": the FAQ's questions, one answer open at a time under its question. Answers
// come as HTML and are shown as their plain text only (nothing is fetched or run).
#include "features/activities/AboutModel.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/TableView.h"

#include <QPointer>
#include <QVariantList>

namespace rwa {

class AskAnswerViewController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit AskAnswerViewController(QObject* parent = nullptr);
    ~AskAnswerViewController() override;

    QList<AboutModel> dataArray;
    QVariantList dataArray2;
    qint64 onceNumber = 0;
    qint64 openCount = 0;

    TableView* tableview() const { return m_tableview; }
    bool isLoaded() const { return m_loaded; }
    // The plain text of an HTML answer.
    static QString plainTextOf(const QString& html);

    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath&) override;
    double heightForRow(TableView&, const IndexPath&) override;
    void didSelectRow(TableView&, const IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    QString ownTitle(int row) const;

    QPointer<TableView> m_tableview;
    bool m_loaded = false;
};

} // namespace rwa
