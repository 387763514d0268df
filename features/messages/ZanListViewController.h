#pragma once
// The likes and visitors lists (who liked the profile, who liked a photo, who
// visited): one endpoint, "/Message/GetMemberJsonForZanMessage", told apart by its
// "ShowType". The three screens differ only in the values their subclass gives.
//
// The reply to the first request sets the screen's form for its whole life:
// "success" 1 puts up the list with its pull controls, "success" 2 (the member's
// identity is not verified) a notice whose link opens the identity screen.
//
// Each time the screen leaves view it hands its row's unread count back to the
// messages tab through AppState::notReaderString: "0" once the list could be shown,
// else the count it was given.
//
// Pages: `pageIndex` is the last page that arrived; a pull-up asks for the one after
// it, so a page that failed is asked for again.
#include "features/messages/messageModel.h"
#include "foundation/ui/BarItems.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/HyperlinksButton.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>

namespace rwa {


class ZanListViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 75;
    static QString noticeText() { return QStringLiteral("还未进行身份认证，没有权限查看当前信息,"); }
    static QString linkTitle() { return QStringLiteral("点击去进行认证身份"); }

    ~ZanListViewController() override;

    QString notReader; // the unread count of the row that opened the screen

    bool isNotReader() const { return m_isNotReader; }
    qint64 currentPage() const { return pageIndex; }
    int requestCount() const { return count; }
    const QList<messageModel>& rows() const { return array; }
    TableView* tableView() const { return m_tableView; }
    EmptyStatePanel* view1() const { return m_view1; }
    QLabel* infoStr() const { return m_infoStr; }
    HyperlinksButton* infoBtn() const { return m_infoBtn; }
    QPushButton* backBBI();

    // The value of "ShowType" and the texts of the screen.
    virtual int showType() const = 0;
    virtual QString emptyHint() const = 0;
    // The action line of a row; empty when the cell sets its own.
    virtual QString actionLine(const messageModel& row) const = 0;

    void loadData(qint64 page);
    void headerRereshing();
    void footerRereshing();
    void applyReply(const QVariant& reply, qint64 page, int request);
    void onClick();

    int numberOfRows(TableView&, int) override { return int(array.size()); }
    TableViewCell* cellForRow(TableView& table, const IndexPath& path) override;
    double heightForRow(TableView&, const IndexPath&) override { return kRowHeight; }
    void didSelectRow(TableView& table, const IndexPath& path) override;

protected:
    explicit ZanListViewController(QObject* parent = nullptr);
    // The row cell's factory, registered under "cell".
    virtual TableViewCell* makeCell() const = 0;
    virtual void fillCell(TableViewCell* cell, const messageModel& row) const = 0;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void putUpList();
    void buildNotice();
    void goBackAction();

    bool m_isNotReader = false;
    qint64 pageIndex = 0;
    bool isDown = false;
    int count = 0;
    QList<messageModel> array;
    QPointer<TableView> m_tableView;
    QPointer<EmptyStatePanel> m_view1;
    QPointer<QLabel> m_infoStr;
    QPointer<HyperlinksButton> m_infoBtn;
    BarItemHolder<> m_backBBI;
    bool m_listUp = false;
};

} // namespace rwa
