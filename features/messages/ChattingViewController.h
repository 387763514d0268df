#pragma once
// The chat with one counterpart, a member or an adviser of the service. The opener
// sets `number` (the counterpart's member id), `MCIDNumber` (kept), `MemberNumber`
// (the counterpart's member type: 4, an adviser, adds the call button), `imageStr`
// (the counterpart's avatar path) and the title, and pushes it.
//
// It shows the history page by page (pulling down asks for the next, older page 1 s
// later and puts it above the rows shown), sends the typed message, and appends the
// counterpart's messages live from chat pushes: it is the application delegate's
// second delegate while it lives, and observes "notiChatMessage" and
// "notiChatMessage2". Leaving after a message was sent or received (or after a push
// that the tab bar handled) posts "messageViewcontroller".
//
// A send the service refuses ("Status" false) appends no row, keeps the text and
// shows the reply's "Message"; any other reply, an object or not, counts as sent. The
// field's return key only puts the keyboard away. The sent row shows the text as it was at the tap; the
// field is emptied only while it still holds that text.
//
// Pages: `pageIndex` is the last page that arrived, so a failed page is asked for
// again; a page is placed by the number it asked for, and a page asked for before a
// reload ("notiChatMessage2") is dropped.
#include "features/messages/DataModel.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/BarItems.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace rwa {

struct Notification;

class ChattingViewController : public ViewController,
                               public AppJumeDelegate2,
                               public TableViewDataSource,
                               public TableViewDelegate {
    Q_OBJECT
    // What its openers set (they make it by class name).
    Q_PROPERTY(qint64 number MEMBER number)
    Q_PROPERTY(qint64 MCIDNumber MEMBER MCIDNumber)
public:
    static constexpr qint64 kChatMessageType = 2;
    static constexpr int kSendButtonTag = 10012;
    static constexpr qint64 kEarlierPageDelayMs = 1000;
    static constexpr qint64 kSendButtonRestMs = 600;
    static constexpr qint64 kAdviserMemberType = 4;
    static QString failedSendText() { return QStringLiteral("发送请求失败"); }

    explicit ChattingViewController(QObject* parent = nullptr);
    ~ChattingViewController() override;

    qint64 number = 0;       // the counterpart's member id
    qint64 MCIDNumber = 0;   // the conversation's id (kept, not sent)
    qint64 MemberNumber = 0; // the counterpart's member type (4 adds the call button)
    QString imageStr;        // the counterpart's avatar path, for live rows

    const QList<DataModel>& rows() const { return array; }
    qint64 currentPage() const { return pageIndex; }
    QString csTelephone() const { return m_csTelephone; }
    QString imageStrElse() const { return m_imageStrElse; }
    bool messjieshouBool() const { return m_messjieshou; }
    // The texts received live while the chat was open, oldest first.
    QStringList receivedMessages() const { return m_received; }
    // How many history replies arrived (those dropped included).
    int historyReplies() const { return m_historyReplies; }

    TableView* tableView() const { return m_tableView; }
    QWidget* toolBar() const { return m_toolBar; }
    QLineEdit* textField() const { return m_textField; }
    QPushButton* sendButton() const { return m_sendButton; }
    QPushButton* callButton() const { return m_callButton; }

    // Asks for page `page` of the history.
    void getData(qint64 page);
    void applyHistory(const QVariant& reply, qint64 page);
    // The send button.
    void toolBarButtonClick(QAbstractButton* sender = nullptr);
    // A chat message ("content", "MessageType", "SendPushMemberID"): appended as a
    // received row when it is a chat message from this chat's counterpart.
    void notiChatMessage(const QVariantMap& userInfo) override;
    // Reload the conversation from page 1.
    void notiChatMessage2() override;
    // The pull-down: the next, older page 1 s later.
    void headerRereshing();
    void callAdviser();

    int numberOfRows(TableView&, int) override { return int(array.size()); }
    TableViewCell* cellForRow(TableView& table, const IndexPath& path) override;
    double heightForRow(TableView& table, const IndexPath& path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildToolBar(QWidget* root);
    void appendRow(const DataModel& row);
    void scrollToBottom(bool animated);
    void keyboardWillShow(const Notification& n);
    void keyboardWillHide(const Notification& n);
    void pinToolBar();
    void openOwnPreview();
    void openCounterpart();
    QString pageName() const;

    QList<DataModel> array;
    qint64 pageIndex = 0;
    quint64 m_generation = 0; // raised by every reload
    int m_historyReplies = 0;
    QString m_csTelephone;
    QString m_imageStrElse;
    bool m_messjieshou = false;
    QStringList m_received;
    QPointer<TableView> m_tableView;
    QPointer<QWidget> m_toolBar;
    QPointer<QLineEdit> m_textField;
    QPointer<QPushButton> m_sendButton;
    QPointer<QPushButton> m_callButton;
    BarItemHolder<> m_backBBI;
};

} // namespace rwa
