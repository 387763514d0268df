/*
 * Runs a conversation with one member: a table of rows backed by array, with a text field and a
 * send button below. Rows come in as history pages through getData and applyHistory, as own
 * messages once the server has taken them, and as pushed messages through notiChatMessage; the
 * last two share appendRow. A reload empties array and raises m_generation, so that replies to
 * older requests are dropped. Keyboard notifications resize the table, and the tool bar follows
 * its lower edge. number and MemberNumber must be set before the view loads, as viewDidLoad reads
 * both.
 */
#include "features/messages/ChattingViewController.h"

#include "features/common/MemberProfileScreen.h"
#include "features/messages/MyTableViewCell.h"
#include "features/messages/QuickCreateView.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/models/PushPayload.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PhoneCallConfirm.h"
#include "foundation/ui/PushedScreen.h"
#include "foundation/ui/RWUIFactory.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Keyboard.h"
#include "platform/views/NavigationController.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QRegularExpression>

namespace rwa {

namespace {
// Shared by the root view, the table, its viewport and the cells, so that no edges show between
// them.
const QColor kGrey(248, 248, 248);

// Blanks and tabs at either end go; line ends stay.
QString trimBlanks(const QString& text)
{
    // from and to enclose the part that stays, to being one past its end. For a blank, a tab, "hi"
    // and a blank, from stops at 2 and to at 4, giving "hi". With nothing but blanks the two meet
    // and the result is empty.
    int from = 0, to = int(text.size());
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from])) ++from;
    while (to > from && blank(text[to - 1])) --to;
    return text.mid(from, to - from);
}

// A number the call button may hand on: digits, "+", "-" and blanks, with a digit.
bool isCallableNumber(const QString& number)
{
    // The digit in the middle is required, the classes around it are optional: "+1 555-0100" and
    // "7" match, while "+-", "12#3" and an empty text don't.
    static const QRegularExpression allowed(QStringLiteral("^[0-9+\\- ]*[0-9][0-9+\\- ]*$"));
    return allowed.match(number).hasMatch();
}
} // namespace

ChattingViewController::ChattingViewController(QObject* parent) : ViewController(parent)
{
    // The page name is passed as a function, because the title can still change later, when
    // applyHistory finds the counterpart's name.
    setUpPushedScreen(this, {[this] { return pageName(); }});
    setObjectName(QStringLiteral("ChattingViewController"));
}

// The observers and the table were given plain pointers to this screen. Without this cleanup a
// later notification or a table still alive could call into a destroyed object.
ChattingViewController::~ChattingViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

QString ChattingViewController::pageName() const
{
    return title();
}

void ChattingViewController::loadView()
{
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("chatView"));
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, kGrey);
    root->setPalette(p);
    auto* table = new TableView(root);
    table->setObjectName(QStringLiteral("tableView"));
    // The rows start under the navigation bar; the tool bar lies under them.
    table->setGeometry(0, 64, int(screenWidth()), int(screenHeight() - 64 - 44));
    table->registerClass<MyTableViewCell>(QStringLiteral("RWA"));
    table->setAllowsSelection(false);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setAutoFillBackground(true);
    table->setPalette(p);
    // The viewport is a widget of its own on top of the table, so it needs the fill as well.
    table->viewport()->setAutoFillBackground(true);
    table->viewport()->setPalette(p);
    connect(table, &ScrollView::willBeginDragging, this, [this] {
        // Starting to drag the rows puts the keyboard away.
        if (m_textField && m_textField->hasFocus()) {
            m_textField->clearFocus();
            Keyboard::postWillHide();
        }
    });
    m_tableView = table;
    buildToolBar(root);
    setView(root);
}

void ChattingViewController::buildToolBar(QWidget* root)
{
    const double w = screenWidth();
    auto* bar = new QWidget(root);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, Qt::white);
    bar->setPalette(p);
    bar->setGeometry(0, int(screenHeight() - 44), int(w), 44);
    // The border is drawn by this widget, and the line edit above it has none of its own. On a
    // screen 320 wide the frame runs from 5 to 243 and the send button from 255 to 310.
    auto* frame = new QWidget(bar);
    frame->setObjectName(QStringLiteral("textFrame"));
    frame->setGeometry(5, 5, int(w - 82), 34);
    frame->setStyleSheet(QStringLiteral("QWidget#textFrame { border: 1.2px solid rgb(216,216,216); border-radius: 4px; }"));
    m_textField = new QLineEdit(bar);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setPlaceholderText(QStringLiteral("Message"));
    m_textField->setGeometry(10, 5, int(w - 82), 34);
    m_textField->setFont(systemFontOfSize(15));
    m_textField->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    // m_sendButton is read when the tap comes, not when the lambda is made: it gets its value only
    // after this call returns. The tag is what toolBarButtonClick finds the button by.
    m_sendButton = QuickCreateView::addCustomButtonWithFrame(
        QRect(int(w - 65), 5, 55, 34), QStringLiteral("发送"), {}, {}, kSendButtonTag, this,
        [this] { toolBarButtonClick(m_sendButton); }, bar);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    // The return key ("Done") only puts the keyboard away; the send button sends.
    connect(m_textField, &QLineEdit::returnPressed, this, [this] {
        if (!m_textField || !m_textField->hasFocus()) return;
        m_textField->clearFocus();
        Keyboard::postWillHide();
    });
    m_toolBar = bar;
}

void ChattingViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    AppState::shared()->setDelegate2(this, this);
    NavigationItem& item = NavigationController::itemFor(this);
    m_backBBI = RWUIFactory::createBackBarButtonItemWithTarget2(this, [this] {
        if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
    });
    m_backBBI->setObjectName(QStringLiteral("backBBI"));
    item.leftItems = {m_backBBI.get(), emptyBarItem(QString())};
    // Decided once, while the view loads; a MemberNumber set later brings no call button.
    if (MemberNumber == kAdviserMemberType) {
        m_callButton = new QPushButton();
        m_callButton->setObjectName(QStringLiteral("callButton"));
        m_callButton->setFixedSize(30, 30);
        m_callButton->setFlat(true);
        m_callButton->setIcon(QIcon(iconImage(char16_t(0xE636), 25, QColor(236, 240, 241))));
        m_callButton->setIconSize(QSize(25, 25));
        m_callButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        connect(m_callButton, &QPushButton::clicked, this, [this] { callAdviser(); });
        item.rightItem = m_callButton;
    }
    getData(1);
    QPointer<ChattingViewController> self(this);
    RefreshHeader::add(m_tableView, [self] {
        if (self) self->headerRereshing();
    });

    // The centre is shared, so these can arrive while another screen is in front or concern
    // another member. The handlers sort that out themselves: the avatar and keyboard ones check
    // isOnScreen, and notiChatMessage compares the sender.
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, notify::kChatMessage, [this](const Notification& n) { notiChatMessage(n.userInfo); });
    nc.addObserver(this, notify::kChatReload, [this](const Notification&) { notiChatMessage2(); });
    nc.addObserver(this, notify::kChatOwnAvatar, [this](const Notification&) { openOwnPreview(); });
    nc.addObserver(this, notify::kChatCounterpartAvatar, [this](const Notification&) { openCounterpart(); });
    nc.addObserver(this, Keyboard::willShowNotification(), [this](const Notification& n) { keyboardWillShow(n); });
    nc.addObserver(this, Keyboard::willHideNotification(), [this](const Notification& n) { keyboardWillHide(n); });
}

// notiChatBool is true from here until viewWillDisappear; the two must stay a pair.
void ChattingViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    AppState::shared()->notiChatBool = true;
}

// The reload notice goes out only when there is a reason: appendRow has added a row, or choozeBool
// was set elsewhere. That flag is used up here, so it causes one notice at most.
void ChattingViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    AppState* app = AppState::shared();
    app->notiChatBool = false;
    if (m_messjieshou || app->choozeBool) {
        app->choozeBool = false;
        NotificationCenter::defaultCenter().post(notify::kMessagesReload);
    }
}

// ---- history ----------------------------------------------------------------------

void ChattingViewController::getData(qint64 page)
{
    // The request remembers the generation it was made in. If page 1 is asked for in generation 0
    // and a reload raises it to 1, the first reply compares 0 with 1 and is dropped, while the
    // reload's own request carries 1 and is applied. Otherwise page 1 would land in array twice.
    const quint64 generation = m_generation;
    QPointer<ChattingViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/GetUserMessage"),
        {{QStringLiteral("MemberID"), memberIdText()},
         {QStringLiteral("readFlag"), 2},
         {QStringLiteral("PageIndex"), page},
         {QStringLiteral("IDNoFrom"), memberIdText()},
         {QStringLiteral("IDNoTo"), number}},
        1,
        [self, page, generation](const QVariant& reply) {
            if (!self) return;
            // Counted before the generation check, so dropped replies count too.
            ++self->m_historyReplies;
            // A page asked for before the last reload belongs to the old list.
            if (generation == self->m_generation) self->applyHistory(reply, page);
        },
        CKHttpCommunicate::clientMessageOnly());
}

void ChattingViewController::applyHistory(const QVariant& reply, qint64 page)
{
    if (!isDictionary(reply)) return;
    const QVariantMap map = reply.toMap();
    const QVariant phone = map.value(QStringLiteral("csTelephone"));
    // The number may come as text or as a number, and describe makes it text. A reply without it
    // leaves the one already known.
    if (isText(phone) || isNumber(phone)) m_csTelephone = describe(phone);
    // Moves only when a dictionary reply is applied, so a page whose request failed is asked for
    // again by the next pull.
    pageIndex = page;
    int at = 0;
    const QVariant records = map.value(QStringLiteral("myMessage"));
    for (const DataModel& m : fillEachFromList<DataModel>(records)) {
        // Later pages hold earlier messages and go in front, with at rising so that they keep the
        // reply's order: a page of a, b before c, d gives a, b, c, d. Inserting at 0 each time
        // would turn the page round. Page 1 is appended.
        if (page >= 2) array.insert(at++, m);
        else array.append(m);
        // The photo is kept for pushed messages, which notiChatMessage shows with it when imageStr
        // is empty. The name only fills a title that is still empty, so one set by the opener
        // stays.
        if (m.MessageType == QLatin1String("received")) {
            m_imageStrElse = m.mainPhoto;
            if (title().isEmpty() && !m.displayName.isEmpty()) setTitle(m.displayName);
        }
    }
    if (!m_tableView) return;
    if (page >= 2 && at > 0) {
        // The rows shown stay where they are on screen while the page lands above them.
        const double before = m_tableView->contentOffset().y();
        // The new rows' heights can be read only after the reload, while the offset was taken
        // before it. With two new rows of 60 and 80 and an offset of 0, the offset becomes 140,
        // and the row that was first stays in place.
        double added = 0;
        m_tableView->reloadData();
        for (int i = 0; i < at; ++i) added += m_tableView->rectForRow(IndexPath{0, i}).height();
        m_tableView->setContentOffset(QPointF(0, before + added), false);
    } else {
        m_tableView->reloadData();
    }
    // Only the first page jumps to the newest message; after an earlier page that would undo the
    // offset kept above.
    if (page < 2) scrollToBottom(true);
}

// Asks for the page after the last one applied, following a short delay. The header closes right
// after the request is made and doesn't wait for applyHistory.
void ChattingViewController::headerRereshing()
{
    QPointer<ChattingViewController> self(this);
    Scheduler::shared().after(
        kEarlierPageDelayMs,
        [self] {
            if (!self) return;
            self->getData(self->pageIndex + 1);
            if (RefreshHeader* h = RefreshHeader::of(self->m_tableView)) h->endRefreshing();
        },
        this);
}

// The generation must rise before getData, which copies it into the new request. array has to be
// emptied as well, since applyHistory appends page 1 to whatever is there.
void ChattingViewController::notiChatMessage2()
{
    ++m_generation;
    array.clear();
    pageIndex = 0;
    if (m_tableView) m_tableView->reloadData();
    getData(1);
}

// ---- sending ----------------------------------------------------------------------

void ChattingViewController::toolBarButtonClick(QAbstractButton*)
{
    // Each tap disables the button, even with a blank field, so that a double tap can't send twice
    // at once. It comes back with the timer or with the request's outcome, whichever is first.
    QWidget* button = view() ? viewWithTag(view(), kSendButtonTag) : nullptr;
    if (button) button->setEnabled(false);
    QPointer<ChattingViewController> self(this);
    QPointer<QWidget> guard(button);
    Scheduler::shared().after(
        kSendButtonRestMs,
        [guard] {
            if (guard) guard->setEnabled(true);
        },
        this);
    // Trimming serves only the check for blank input: a field with three blanks sends nothing,
    // while " hi " is sent with its blanks.
    const QString text = m_textField ? m_textField->text() : QString();
    if (trimBlanks(text).isEmpty()) return;
    // Used by both outcomes below. guard reads null once the button is destroyed, so a late call
    // does nothing.
    const auto enable = [guard] {
        if (guard) guard->setEnabled(true);
    };
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/addUserMessage"),
        {{QStringLiteral("MemberID"), memberIdText()},
         {QStringLiteral("IDNoFrom"), memberIdText()},
         {QStringLiteral("IDNoTo"), number},
         {QStringLiteral("message"), text}},
        0,
        [self, text, enable](const QVariant& reply) {
            if (!self) return;
            enable();
            // Any reply counts as sent but an object whose "Status" says false: that one is
            // a refusal, which keeps the text and tells the reply's "Message".
            const QVariantMap map = isDictionary(reply) ? reply.toMap() : QVariantMap();
            const bool refused = map.contains(QStringLiteral("Status")) && !readBool(map.value(QStringLiteral("Status")));
            if (refused) {
                // A "Message" that is missing, empty or not a text gives way to the general
                // failure text, so the alert is never blank.
                QString message =
                    isText(map.value(QStringLiteral("Message"))) ? map.value(QStringLiteral("Message")).toString() : QString();
                if (message.isEmpty()) message = failedSendText();
                Alert::showMessage(message, screenHeight() / 1.21);
                logFunctionEvent(QStringLiteral("发送消息异常"));
                return;
            }
            // The sent row is built here instead of fetching the history again. It uses the text
            // captured at the tap, since the field may hold something else by now.
            DataModel row;
            row.mainPhoto = AppState::shared()->Photo1;
            row.MessageType = QStringLiteral("sent");
            row.message = text;
            row.IDNoFrom = memberIdText();
            row.IDNoTo = QString::number(self->number);
            // Text typed since the tap stays in the field.
            if (self->m_textField && self->m_textField->text() == text) self->m_textField->clear();
            self->appendRow(row);
            logFunctionEvent(QStringLiteral("发送消息成功"));
        },
        [self, enable](const NetworkError&) {
            // The field isn't cleared on a failure, so the same text can be sent again.
            if (!self) return;
            enable();
            Alert::showMessage(failedSendText(), screenHeight() / 1.21);
            logFunctionEvent(QStringLiteral("发送消息异常"));
        });
}

// ---- live messages ----------------------------------------------------------------

void ChattingViewController::notiChatMessage(const QVariantMap& userInfo)
{
    const PushPayload push(userInfo);
    // Other kinds of push and messages from other members are ignored; without the sender check
    // they would appear in this conversation.
    if (push.messageType() != kChatMessageType || push.sendPushMemberID() != number) return;
    DataModel row;
    // The photo given to the screen comes first; the one found in the history stands in when there
    // is none.
    row.mainPhoto = !imageStr.isEmpty() ? imageStr : m_imageStrElse;
    row.MessageType = QStringLiteral("received");
    row.message = push.contentText().isNull() ? QString() : push.contentText();
    row.IDNoFrom = QString::number(number);
    row.IDNoTo = memberIdText();
    m_received << row.message;
    appendRow(row);
}

// The common end for sent and received rows. m_messjieshou is set before the table check, so
// viewWillDisappear posts its notice even when no table was there to show the row. The reload
// comes before the scroll because the table must know the new last row first.
void ChattingViewController::appendRow(const DataModel& row)
{
    array.append(row);
    m_messjieshou = true;
    if (!m_tableView) return;
    m_tableView->reloadData();
    scrollToBottom(true);
}

void ChattingViewController::scrollToBottom(bool animated)
{
    // With an empty array the row index would be -1.
    if (!m_tableView || array.isEmpty()) return;
    m_tableView->scrollToRow(IndexPath{0, int(array.size()) - 1}, TableView::ScrollPosition::Bottom, animated);
}

// ---- table ------------------------------------------------------------------------

TableViewCell* ChattingViewController::cellForRow(TableView& table, const IndexPath& path)
{
    // The cast relies on loadView having registered MyTableViewCell under this same identifier.
    auto* cell = static_cast<MyTableViewCell*>(table.dequeueReusableCell(QStringLiteral("RWA")));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setAutoFillBackground(true);
    QPalette p = cell->palette();
    p.setColor(QPalette::Window, kGrey);
    cell->setPalette(p);
    // A row past the end of array leaves the cell as it came instead of reading out of range.
    if (path.row < array.size()) cell->setCellWithModel(array.at(path.row));
    return cell;
}

double ChattingViewController::heightForRow(TableView&, const IndexPath& path)
{
    if (path.row < 0 || path.row >= array.size()) return 0;
    // Each row keeps its measured height (for the screen width it was measured at).
    DataModel& row = array[path.row];
    // A negative height means not measured yet, and a different screen width makes the stored one
    // stale. row must be a reference into array: with a copy the result would be lost and every
    // call would measure again.
    if (row.measuredHeight < 0 || row.measuredWidth != screenWidth()) {
        row.measuredHeight = MyTableViewCell::rowHeight(row.message);
        row.measuredWidth = screenWidth();
    }
    return row.measuredHeight;
}

// ---- keyboard ---------------------------------------------------------------------

void ChattingViewController::pinToolBar()
{
    // The bar's top is derived from the table's lower edge, so this has to run after each change
    // of the table's height.
    if (!m_tableView || !m_toolBar) return;
    m_toolBar->setGeometry(0, m_tableView->y() + m_tableView->height(), view()->width(), 44);
}

void ChattingViewController::keyboardWillShow(const Notification& n)
{
    if (!m_tableView || !isOnScreen()) return;
    const double keyboard = Keyboard::height(n);
    // d is the change that leaves room for the 64 at the top, the 44 of the tool bar and the
    // keyboard. On a screen 568 high with a keyboard of 216, a table of 460 gets d = -216 and
    // becomes 244; the bar then spans 308 to 352, right above the keyboard. A second notice with
    // the same keyboard gives d = 0, so nothing shrinks twice.
    const double d = screenHeight() - keyboard - 44 - m_tableView->height() - 64;
    m_tableView->resize(m_tableView->width(), std::max(0, int(m_tableView->height() + d)));
    pinToolBar();
    scrollToBottom(true);
}

void ChattingViewController::keyboardWillHide(const Notification& n)
{
    if (!m_tableView || !isOnScreen()) return;
    // The table gets the keyboard's height back, but never more than its full height. With the
    // numbers above, 244 + 216 = 460 restores it; a further hide would give 676 and is held at
    // 460, which keeps the tool bar on the screen.
    const double target = screenHeight() - 64 - 44;
    const double grown = m_tableView->height() + Keyboard::height(n);
    m_tableView->resize(m_tableView->width(), int(std::min(target, grown)));
    pinToolBar();
}

// ---- avatars and the call button ------------------------------------------------

void ChattingViewController::openOwnPreview()
{
    // The tap arrives as a notification, so a chat that isn't in front must not answer it.
    if (!isOnScreen()) return;
    NavigationController* nav = navigationController();
    // The own preview comes with the own-photos screens; until then the tap does nothing.
    ViewController* preview = nav ? ScreenRegistry::create(QStringLiteral("PreviewCollectionViewController")) : nullptr;
    if (!preview) return;
    nav->setNavigationBarHidden(false);
    NavigationController::itemFor(preview).hidesBackButton = true;
    AppState::shared()->notiLookBool = true;
    nav->pushViewController(preview, false);
}

void ChattingViewController::openCounterpart()
{
    if (!isOnScreen()) return;
    NavigationController* nav = navigationController();
    if (!nav) return;
    MemberProfileOpening opening;
    opening.memberId = number;
    opening.title = title();
    opening.page = QStringLiteral("undefined");
    ViewController* profile = makeMemberProfile(opening);
    // notiLookBool is raised only below this check, when there really is a profile to push.
    if (!profile) return;
    AppState::shared()->notiLookBool = true;
    nav->pushViewController(profile, false);
}

void ChattingViewController::callAdviser()
{
    // Logged before the number is checked, so a tap counts even when no call can be offered, for
    // example before the history reply has brought a number.
    logFunctionEvent(QStringLiteral("Onclick 专员电话"));
    // Only a plain phone number from the reply is offered to the dialler.
    if (!isCallableNumber(m_csTelephone)) return;
    PhoneCallConfirm::confirmCall(m_csTelephone.trimmed());
}

} // namespace rwa
