#pragma once
// "关于珂维•约会": the information area in one list of twelve rows (from the bundle
// list "About"): the service's pages, the article lists, the FAQ, the partner
// restaurants, the store page and sharing. The share settings come from the service,
// with stand-by values while there is no reply.
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

namespace rwa {

class AboutViewController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit AboutViewController(QObject* parent = nullptr);
    ~AboutViewController() override;

    QVariantList data;
    QList<char16_t> dataSource;
    QVariantMap dict;

    TableView* tableview() const { return m_tableview; }
    bool shareSettingsAnswered() const { return m_answered; }
    // The stand-by share settings.
    static QVariantMap fallbackSettings();

    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath&) override;
    void didSelectRow(TableView&, const IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    void openStorePage();
    void share();

    QPointer<TableView> m_tableview;
    bool m_answered = false;
};

} // namespace rwa
