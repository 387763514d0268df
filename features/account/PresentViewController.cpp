/*
 * Shows a page where a new member writes a self-introduction, posts the text to the service and
 * then goes on to the next step. viewDidLoad builds the panel, the text box and the button; the
 * button calls next(), which sends the request. The reply handler opens EmailViewController for
 * any reply that is a dictionary, whether the text was accepted or refused. While the user types,
 * eventFilter sees the text box's events first and turns the Return key into closing the keyboard.
 */
#include "features/account/PresentViewController.h"

#include "features/account/EmailViewController.h"
#include "features/account/RegistrationKit.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QKeyEvent>
#include <QLabel>

namespace rwa {

PresentViewController::PresentViewController(QObject* parent) : RegistrationStep(QString(), parent)
{
    setTitle(QStringLiteral("自我介绍"));
}

PresentViewController::~PresentViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PresentViewController::viewDidLoad()
{
    RegistrationStep::viewDidLoad();
    QWidget* root = buildPinkPage(QStringLiteral("自我介绍"));
    const double W = screenWidth();
    // The panel rests 31 points from the top of the page. Its top strip is the page, with
    // the step dots in white; the white surface below holds the heading and the form.
    m_bgview = reg::panelUnderStrip(root, QStringLiteral("bgview"), QRectF(20, kPanelRestY, W - 40, 380), kPanelStrip);
    moveHeadingOntoPanel(m_bgview, kPanelStrip + 4);
    const double pw = W - 40;
    reg::showDotsOnPage(reg::registrationStepDots(m_bgview, m_bgview, 11, 10, 37.5, 0, 10));
    for (int i = 0; i < 2; ++i) {
        auto* img = new QLabel(m_bgview);
        img->setObjectName(i == 0 ? QStringLiteral("image1") : QStringLiteral("image2"));
        img->setPixmap(iconImage(0xE6ED, 15, QColor(187, 188, 189)));
        // The two icons mirror each other: x is 20 for the first and pw - 40 for the second, so
        // with a width of 20 both keep 20 points to the panel's edge. The label between them runs
        // from 44 to pw - 44, which leaves 4 points on either side.
        setFrame(img, QRectF(20 + i * (pw - 60), 60, 20, 20));
    }
    reg::label(m_bgview, QStringLiteral("tipLabel"), QStringLiteral("介绍一下自己吧"), QRectF(44, 56, pw - 88, 28), 15, Qt::black,
               Qt::AlignCenter);
    m_textview = new QPlainTextEdit(m_bgview);
    m_textview->setObjectName(QStringLiteral("textview"));
    setTag(m_textview, 100);
    m_textview->setFont(systemFontOfSize(15));
    m_textview->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid rgb(226, 226, 226); background: white; color: black; }"));
    setFrame(m_textview, QRectF(20, kTextTop, pw - 40, kTextHeight));
    m_textview->installEventFilter(this);
    // Must name the same widget that the filter was installed on, or eventFilter lets its Return
    // key through as a line break.
    m_filtered = m_textview;
    m_next = reg::actionButton(m_bgview, QStringLiteral("nextBtn"), QStringLiteral("下一步"), QRectF(20, 300, pw - 40, 44));
    connect(m_next.data(), &QPushButton::clicked, this, &PresentViewController::next);
    // kTextTop + kTextHeight is 276, the bottom edge of the text box inside the panel; the button
    // starts 24 points lower, at 300.
    reg::followKeyboard(this, m_bgview, kTextTop + kTextHeight, kTextTop + kTextHeight, kPanelRestY);
    reg::resignOnTouch(root, {m_textview});
}

bool PresentViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Return closes the keyboard and adds no line break.
    if (watched == m_filtered && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad. Returning true stops
        // the event before the text box gets it. Pasted text does not come this way, so the
        // introduction can still hold line breaks.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_textview->clearFocus();
            return true;
        }
    }
    return RegistrationStep::eventFilter(watched, event);
}

void PresentViewController::next()
{
    const QVariantMap params{{QStringLiteral("MemberID"), memberIdText()},
                             {QStringLiteral("Remarks"), m_textview->toPlainText()}};
    // The reply can come after the screen has gone; the guarded pointer is then null and the
    // handler does nothing.
    QPointer<PresentViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/UpdateRemarks"), params, CKRequestTypePOST,
        [self](const QVariant& reply) {
            // A reply that is not a dictionary leaves the page open with its text, so the button
            // can be pressed again.
            if (!self || !isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            // A refused introduction says why; the contact-id step follows all the same.
            if (!readBool(object.value(QStringLiteral("Status")))) {
                const QString message = describe(object.value(QStringLiteral("Message")));
                if (!message.isEmpty()) reg::toast(message, 1.21);
            }
            self->presentViewController(new EmailViewController(), true);
        },
        CKHttpCommunicate::clientMessageOnly());
}

} // namespace rwa
