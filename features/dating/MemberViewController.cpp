/*
 * Loads the follow-up of one date and, once an unrefused reply is in, builds the greeting, the
 * adviser's photo and three action buttons. The date number must be set before the view loads,
 * because the request is sent from there. The close item, the return from the chat and an accepted
 * "home" report all end in closeSelf, which runs once. The report is guarded by a pending key made
 * from the date number, and closeSelf releases that key too.
 */
#include "features/dating/MemberViewController.h"

#include "features/common/PendingAction.h"
#include "features/dating/ConfirmedPieces.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/LineSpacingLabel.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PushedScreen.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/Window.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

namespace {

QString pageName()
{
    return QStringLiteral("会员跟进");
}

// The parent owns the button. The caller still has to place it, connect it and show it.
QPushButton* makeActionButton(QWidget* parent, const QString& title, const char* name)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(systemFontOfSize(17));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgb(249,0,86); border: none; border-radius: 5px; }"));
    return b;
}

// The position is the screen height divided by 1.21: a height of 968 gives 800.
void toast(const QString& text)
{
    Alert::showMessage(text, screenHeight() / MemberViewController::kToastDivisor);
}

} // namespace

MemberViewController::MemberViewController(QObject* parent) : ViewController(parent)
{
    setUpPushedScreen(this, {[this] { return pageName(); }});
    setTitle(pageName());
}

MemberViewController::~MemberViewController() = default;

void MemberViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(pageName());
    QWidget* v = view();
    v->setAutoFillBackground(true);
    QPalette p = v->palette();
    p.setColor(QPalette::Window, screenBackground());
    v->setPalette(p);
    // MemberChat sets this flag and viewWillAppear acts on it, so it starts out false and the
    // first appearance keeps the screen open.
    isDelegate = false;

    // The close item stands at once: whatever the load does, the member can leave.
    m_close = NavigationBar::createTextButton(QStringLiteral("关闭"));
    m_close->setObjectName(QStringLiteral("closeItem"));
    m_close->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(4,92,254); border: none; background: transparent; font-weight: bold; }"));
    connect(m_close, &QPushButton::clicked, this, &MemberViewController::onClick);
    NavigationItem& item = NavigationController::itemFor(this);
    item.rightItem = m_close;
    // The bar is refreshed after the item has received its button, so that the refresh finds it.
    updateNavigationBar();

    // The callback holds a guarded pointer, since the member may close the screen while the
    // request is still running.
    QPointer<MemberViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/GetMemberFollow"),
        {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("DatingNo"), m_datingNo}}, 1,
        [self](const QVariant& reply) {
            if (!self) return;
            // A reply that yields no object builds nothing: the title and the close item remain.
            if (const std::optional<QVariantMap> object = confirmed::replyObject(reply)) self->handleLoad(*object);
        },
        CKHttpCommunicate::clientMessageOnly());
}

// Closes the screen when it appears again after the chat was opened. The flag is set in MemberChat
// and is not cleared on the way back.
void MemberViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (isDelegate) closeSelf();
}

// The fields are filled before buildLayout, which reads displayName and DatingAdviserImg while it
// creates the widgets and does not look at them again. A refused reply leaves the fields as they
// were and builds nothing.
void MemberViewController::handleLoad(const QVariantMap& reply)
{
    if (confirmed::refusedReply(reply)) return;
    DatingAdviserID = textOf(reply.value(QStringLiteral("DatingAdviserID")));
    displayName = textOf(reply.value(QStringLiteral("displayName")));
    DatingAdviserImg = textOf(reply.value(QStringLiteral("DatingAdviserImg")));
    csTelephone = textOf(reply.value(QStringLiteral("csTelephone")));
    buildLayout();
}

void MemberViewController::buildLayout()
{
    // The photo doubles as the mark that the layout exists, so a repeated call adds no second set
    // of widgets.
    if (m_photo) return;
    QWidget* v = view();
    const double W = screenWidth();
    const double H = screenHeight();

    m_adviserName = new QLabel(v);
    m_adviserName->setObjectName(QStringLiteral("DatingAdviserName"));
    // Centres a box 120 wide: with a screen width of 400 it runs from 140 to 260. The photo below
    // uses the same box.
    m_adviserName->setGeometry(int(W / 2 - 60), 80, 120, 20);
    m_adviserName->setTextFormat(Qt::PlainText);
    m_adviserName->setAlignment(Qt::AlignCenter);
    m_adviserName->setFont(systemFontOfSize(17));
    QPalette namePalette = m_adviserName->palette();
    namePalette.setColor(QPalette::WindowText, Qt::red);
    m_adviserName->setPalette(namePalette);
    m_adviserName->setText(DatingAdviserName);

    m_photo = new RWImageView(v);
    m_photo->setObjectName(QStringLiteral("adviserPhoto"));
    m_photo->setGeometry(int(W / 2 - 60), 110, 120, 120);
    m_photo->setClipsToBounds(true);
    m_photo->setContentMode(RWImageView::ScaleAspectFill);
    // Half of the 120 point side, which turns the square photo into a circle.
    m_photo->setCornerRadius(60);
    m_photo->setImageWithURL(confirmed::plainImageUrl(DatingAdviserImg), Bundle::image(QStringLiteral("noavatar_middle")));

    auto* panel = new QLabel(v);
    panel->setObjectName(QStringLiteral("greetingPanel"));
    panel->setGeometry(10, 240, int(W - 20), 100);
    panel->setScaledContents(true);
    panel->setPixmap(Bundle::image(QStringLiteral("MemberFollow")));
    // The local pointer keeps the LineSpacingLabel type, because m_greeting is held as a plain
    // QLabel and does not offer the line spacing and height measuring used below.
    auto* greeting = new LineSpacingLabel(panel);
    m_greeting = greeting;
    m_greeting->setObjectName(QStringLiteral("greetingLabel"));
    // The text includes a name from the reply; as plain text, any markup in it shows literally
    // instead of being rendered.
    m_greeting->setTextFormat(Qt::PlainText);
    m_greeting->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    greeting->setLineSpacing(7);
    m_greeting->setText(
        QStringLiteral("   你好%1！我们很关心你的每一个约会，请选择以下的选项告诉我们你的约会情况。").arg(displayName));
    // (10, 20, W - 35, 100), then as high as its text; a long name makes the font
    // smaller until the text fits the panel.
    const double textWidth = W - 35;
    double size = 15;
    m_greeting->setFont(systemFontOfSize(size));
    // The limit of 80 is the panel's height of 100 less the label's top of 20. The size drops by
    // one point at a time from 15 and stops at 10 at the latest. If the text needs 95 at size 15,
    // 88 at 14 and 79 at 13, it stays at 13.
    while (size > 10 && greeting->textHeightForWidth(textWidth) > 80) {
        size -= 1;
        m_greeting->setFont(systemFontOfSize(size));
    }
    // Rounded up because the int conversion below would otherwise cut off a fraction of the last
    // line. The cap of 80 matters when even size 10 is too tall: the label then ends at the
    // panel's edge.
    const double h = std::ceil(greeting->textHeightForWidth(textWidth));
    m_greeting->setGeometry(10, 20, int(textWidth), int(std::min(h, 80.0)));
    // The three buttons are placed from the bottom edge, each 50 high with 10 between them. On a
    // screen 800 high they start at 600, 660 and 720, and 30 stays free below the last.
    m_chat = makeActionButton(v, QStringLiteral("跟会员专员聊天"), "chatButton");
    m_chat->setGeometry(10, int(H - 200), int(W - 20), 50);
    connect(m_chat, &QPushButton::clicked, this, &MemberViewController::MemberChat);
    m_call = makeActionButton(v, QStringLiteral("打电话给专员"), "callButton");
    m_call->setGeometry(10, int(H - 140), int(W - 20), 50);
    connect(m_call, &QPushButton::clicked, this, &MemberViewController::MemberChall);
    m_home = makeActionButton(v, QStringLiteral("我已经安全到家"), "homeButton");
    m_home->setGeometry(10, int(H - 80), int(W - 20), 50);
    connect(m_home, &QPushButton::clicked, this, &MemberViewController::MemberHome);
    // This runs after the view has loaded, and Qt leaves a child added to a visible parent hidden
    // until it is shown. The greeting needs no call of its own, since it is already a child of the
    // panel when the panel is shown. The casts give the list one element type.
    for (QWidget* w :
         {static_cast<QWidget*>(m_adviserName.data()), static_cast<QWidget*>(m_photo.data()), static_cast<QWidget*>(panel),
          static_cast<QWidget*>(m_chat.data()), static_cast<QWidget*>(m_call.data()), static_cast<QWidget*>(m_home.data())})
        w->show();
}

// Opens the chat with the adviser, whose id is passed under both parameter names. The chat screen
// is created by name through the registry, which keeps this class free of its header.
void MemberViewController::MemberChat()
{
    NotificationCenter::defaultCenter().post(notify::kChatOpenedFromMember);
    isDelegate = true;
    ViewController* chat = ScreenRegistry::create(
        QStringLiteral("ChattingViewController"),
        {{QStringLiteral("number"), readInteger(DatingAdviserID)}, {QStringLiteral("MCIDNumber"), readInteger(DatingAdviserID)}});
    if (!chat) return;
    chat->setTitle(displayName);
    if (NavigationController* nav = navigationController()) {
        nav->navigationBar()->setBarTintColor(Qt::white);
        nav->pushViewController(chat, false);
    } else {
        // Without a navigation stack nothing takes the chat screen over, so it is deleted here.
        delete chat;
    }
}

// The call button is created only after handleLoad has stored csTelephone, so a tap uses the
// number from the reply.
void MemberViewController::MemberChall()
{
    confirmed::placeCall(csTelephone, view());
}

// Reports that the member is home. A tap while this date's report is pending is ignored. A refusal
// or a network error releases the key so the member can try again; an accepted report keeps it
// until closeSelf, so further taps during the closing delay send nothing.
void MemberViewController::MemberHome()
{
    const QString key = homeReportKey();
    if (!pending::begin(key)) return;
    QPointer<MemberViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/DatingHome"),
        {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("DatingNo"), m_datingNo}}, 0,
        [self, key](const QVariant& reply) {
            // The key is captured by value, so it can still be released when the screen no longer
            // exists.
            if (!self) {
                pending::end(key);
                return;
            }
            // A reply that is no dictionary becomes an empty map. Its Status then reads as false
            // and its Message as empty, which leads to the general failure text.
            const QVariantMap object = isDictionary(reply) ? reply.toMap() : QVariantMap();
            // Only an accepted report thanks the member and closes the screen.
            if (readBool(object.value(QStringLiteral("Status")))) {
                toast(QStringLiteral("谢谢您的反馈"));
                // The screen stays for 2000 ms after the thanks. If the member closes it within
                // that time, the guarded pointer or m_closing makes the late call do nothing.
                Scheduler::shared().after(
                    kCloseAfterReportMs,
                    [self] {
                        if (self) self->closeSelf();
                    },
                    self);
                return;
            }
            pending::end(key);
            const QString message = textOf(object.value(QStringLiteral("Message")));
            toast(message.isEmpty() ? QStringLiteral("发送请求失败") : message);
        },
        [self, key](const NetworkError&) {
            // Released before the check of self, because the key must not outlive the request when
            // the screen is already gone.
            pending::end(key);
            if (self) toast(QStringLiteral("发送请求失败"));
        });
}

// Date number 123 gives "DatingHome:123", so reports for different dates do not block each other.
QString MemberViewController::homeReportKey() const
{
    return QStringLiteral("DatingHome:") + m_datingNo;
}

void MemberViewController::onClick()
{
    closeSelf();
}

// Several paths lead here and can overlap, for instance a tap on the close item during the delay
// after a report. The first one sets m_closing and later ones return, so the screen is dismissed
// once.
void MemberViewController::closeSelf()
{
    if (m_closing) return;
    m_closing = true;
    pending::end(homeReportKey()); // an accepted report holds until the screen closes
    // Dismissing takes the presented stack off its presenter and deletes it.
    dismissViewControllerAnimated(false);
}

} // namespace rwa
