/*
 * Builds the placeholder panels that float over a table or cover a view, and lays out their parts
 * by formulas on the screen size. Each create function returns nullptr without a host; otherwise
 * it makes the panel a child of the host, fills the part pointers, then lays out and shows the
 * panel. Invitation and Greeting are a 300-high strip around the host's middle, while
 * ProposalsSeen, Picture and GuestEnd go through pinToHost and take the host's whole area. The
 * panel follows the host's resize events through an event filter, and layoutParts positions the
 * parts by kind.
 */
#include "foundation/ui/EmptyStatePanel.h"

#include "foundation/ui/IconFont.h"
#include "foundation/ui/LineSpacingLabel.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/ViewController.h" // Window.h needs the complete type
#include "platform/views/Window.h"

#include <QEvent>

namespace rwa {

namespace {

const QColor kGrey(147, 148, 149);
const QColor kPinkText(249, 23, 94);
const QColor kPinkGlyph(249, 0, 88);
const QColor kGuestGlyphGrey(177, 178, 179);
const QColor kPlatformGrey(128, 128, 128); // the platform's grey: white 0.5
const QColor kLoginButton(219, 45, 103);

// Sets both text roles because labels paint with WindowText and push buttons with ButtonText. The
// palette is copied, changed and set back, so the widget's other colours stay.
void setTextColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::ButtonText, c);
    w->setPalette(pal);
}

void setBackground(QWidget* w, const QColor& c)
{
    // A child widget does not fill its own background by default; without this the host would show
    // through the panel.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Button, c);
    w->setPalette(pal);
}

QPushButton* makeButton(QWidget* parent, const QString& title, const QColor& background, const QFont& font)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QStringLiteral("emptyButton"));
    b->setFont(font);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    // QColor::name() gives #rrggbb, so any alpha in the colour is dropped. The sheet names no
    // font, which leaves the one set above in force.
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 4px; }")
                         .arg(background.name()));
    ps::setLayerWithCr(b, 4);
    return b;
}

QLabel* makeGlyphImage(QWidget* parent, char16_t glyph, double size, const QColor& color)
{
    auto* iv = new QLabel(parent);
    iv->setObjectName(QStringLiteral("emptyGlyph"));
    // The pixmap is made once at `size` and later stretched to the frame: on a screen 375 wide,
    // the Invitation glyph made at 40 fills a box of 45 x 45.
    iv->setPixmap(iconImage(glyph, size, color));
    iv->setScaledContents(true); // an image view stretches its image over its frame
    // A pixmap does not tell which character it shows, so the property keeps that readable.
    iv->setProperty("glyph", QString(QChar(glyph)));
    return iv;
}

} // namespace

EmptyStatePanel::EmptyStatePanel(Kind kind, QWidget* host) : QWidget(host), m_kind(kind), m_host(host)
{}

// Gives the exact fractional frame that was asked for, not the widget's rounded geometry. A part
// that was never placed yields an empty rectangle.
QRectF EmptyStatePanel::frameOf(const QWidget* part) const
{
    if (part == this) return m_frame;
    return m_frames.value(part);
}

void EmptyStatePanel::place(QWidget* part, const QRectF& frame)
{
    // A null part is skipped silently, so a create function must assign its part pointers before
    // layoutParts runs.
    if (!part) return;
    m_frames.insert(part, frame);
    part->setGeometry(frame.toRect());
}

EmptyStatePanel* EmptyStatePanel::createInvitation(QWidget* table, Action onclick, double centerYOffset)
{
    if (!table) return nullptr;
    const double W = screenWidth();
    auto* panel = new EmptyStatePanel(Kind::Invitation, table);
    panel->setObjectName(QStringLiteral("view1"));
    panel->m_centerYOffset = centerYOffset;
    panel->m_glyph = makeGlyphImage(panel, kEmptyGlyph, 40, kGrey);

    auto* label = new LineSpacingLabel(invitationText(), 7, panel);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setFont(systemFontOfSize(W / 25));
    label->setAlignment(Qt::AlignCenter);
    setTextColor(label, kGrey);
    panel->m_text = label;

    panel->m_button = makeButton(panel, invitationButtonTitle(), brandPink(), systemFontOfSize(15));
    // The lambda keeps its own copy of the action, and the panel as context ends the connection
    // when the panel is deleted. Without an action the button still shows, but a tap does nothing.
    if (onclick) QObject::connect(panel->m_button, &QPushButton::clicked, panel, [onclick] { onclick(); });
    panel->layoutParts();
    table->installEventFilter(panel);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    panel->show();
    return panel;
}

EmptyStatePanel* EmptyStatePanel::createGreeting(QWidget* table, const QString& hint, double centerYOffset)
{
    if (!table) return nullptr;
    const double W = screenWidth();
    auto* panel = new EmptyStatePanel(Kind::Greeting, table);
    panel->setObjectName(QStringLiteral("view1"));
    panel->m_centerYOffset = centerYOffset;
    panel->m_glyph = makeGlyphImage(panel, kEmptyGlyph, 40, kGrey);

    // The name is read once, now: a later change does not reach a built panel.
    QString greeting = greetingFormat();
    // QString::arg only knows markers such as %1, so this one is replaced as plain text.
    greeting.replace(QLatin1String("%@"), UserDefaults::standard().formattedForKey(QStringLiteral("displayName")));
    auto* hi = new QLabel(panel);
    // The name is the member's own text: shown as it is written, never read as markup.
    hi->setTextFormat(Qt::PlainText);
    hi->setText(greeting);
    hi->setObjectName(QStringLiteral("emptyText"));
    hi->setWordWrap(true);
    hi->setFont(systemFontOfSize(W / 20.833));
    hi->setAlignment(Qt::AlignCenter);
    setTextColor(hi, kPinkText);
    panel->m_text = hi;

    auto* hintLabel = new LineSpacingLabel(hint, 7, panel);
    hintLabel->setObjectName(QStringLiteral("emptyHint"));
    hintLabel->setFont(systemFontOfSize(W / 22.058));
    hintLabel->setAlignment(Qt::AlignCenter);
    setTextColor(hintLabel, kGrey);
    // Must stay a LineSpacingLabel: the Greeting layout casts m_hint to that type to measure the
    // text.
    panel->m_hint = hintLabel;

    panel->layoutParts();
    table->installEventFilter(panel);
    panel->show();
    return panel;
}

EmptyStatePanel* EmptyStatePanel::createProposalsSeen(QWidget* view)
{
    if (!view) return nullptr;
    auto* panel = new EmptyStatePanel(Kind::ProposalsSeen, view);
    panel->setObjectName(QStringLiteral("bgview"));
    setBackground(panel, Qt::white);
    panel->m_glyph = makeGlyphImage(panel, kProposalsSeenGlyph, 64, kPinkGlyph);

    auto* label = new LineSpacingLabel(proposalsSeenText(), 10, panel);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setFont(systemFontOfSize(18));
    label->setAlignment(Qt::AlignCenter);
    setTextColor(label, kPinkText);
    panel->m_text = label;

    // Comes last because it lays out and shows the panel, so the parts have to exist by now.
    panel->pinToHost();
    return panel;
}

EmptyStatePanel* EmptyStatePanel::createPicture(QWidget* view)
{
    if (!view) return nullptr;
    auto* panel = new EmptyStatePanel(Kind::Picture, view);
    panel->setObjectName(QStringLiteral("bgview"));
    setBackground(panel, Qt::white);
    auto* iv = new RWImageView(panel);
    iv->setObjectName(QStringLiteral("emptyPicture"));
    iv->setUserInteractionEnabled(false);
    iv->setContentMode(RWImageView::ScaleAspectFill);
    iv->setImage(Bundle::image(pictureImageName()));
    panel->m_picture = iv;
    panel->pinToHost();
    return panel;
}

EmptyStatePanel* EmptyStatePanel::createGuestEnd(QWidget* view, Action loginOnclick)
{
    if (!view) return nullptr;
    const double W = screenWidth();
    auto* panel = new EmptyStatePanel(Kind::GuestEnd, view);
    panel->setObjectName(QStringLiteral("bgview"));
    setBackground(panel, Qt::white);

    auto* glyph = new QLabel(glyphText(kGuestEndGlyph), panel);
    glyph->setObjectName(QStringLiteral("emptyGlyph"));
    // Here the glyph is text in the icon font, not a pixmap. At W = 375 the size is 375 / 3.5 -
    // 17, about 90.
    glyph->setFont(iconFont(W / 3.5 - 17));
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setProperty("glyph", glyphText(kGuestEndGlyph));
    setTextColor(glyph, kGuestGlyphGrey);
    panel->m_glyph = glyph;

    auto* text = new QLabel(guestEndText(), panel);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setFont(systemFontOfSize(W / 20.83));
    text->setAlignment(Qt::AlignCenter);
    setTextColor(text, kPlatformGrey);
    panel->m_text = text;

    auto* hint = new QLabel(guestEndHint(), panel);
    hint->setObjectName(QStringLiteral("emptyHint"));
    hint->setFont(systemFontOfSize(W / 18.75));
    hint->setAlignment(Qt::AlignCenter);
    setTextColor(hint, kPinkText);
    panel->m_hint = hint;

    panel->m_button = makeButton(panel, guestEndButtonTitle(), kLoginButton, systemFontOfSize(W / 18.75));
    if (loginOnclick) QObject::connect(panel->m_button, &QPushButton::clicked, panel, [loginOnclick] { loginOnclick(); });

    panel->pinToHost();
    return panel;
}

void EmptyStatePanel::pinToHost()
{
    // A white panel of W by H - 44 at first, then held to the view's edges and in front.
    const double W = screenWidth(), H = screenHeight();
    m_frame = QRectF(0, 0, W, H - 44);
    setGeometry(m_frame.toRect());
    m_host->installEventFilter(this);
    // A host without a size yet leaves the screen-based frame in place until its first resize
    // reaches eventFilter.
    if (!m_host->rect().isEmpty()) {
        m_frame = QRectF(m_host->rect());
        setGeometry(m_host->rect());
    }
    // Called directly because Qt holds back a hidden widget's resize event until it is shown, and
    // because resizeEvent does not lay out GuestEnd.
    layoutParts();
    raise();
    show();
}

bool EmptyStatePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && (m_kind == Kind::ProposalsSeen || m_kind == Kind::Picture || m_kind == Kind::GuestEnd)) {
        if (event->type() == QEvent::Resize) {
            // The host already has its new size when this event arrives, so its rect can be
            // copied. The setGeometry call then leads to resizeEvent, which moves the parts of
            // ProposalsSeen and Picture.
            m_frame = QRectF(m_host->rect());
            setGeometry(m_host->rect());
        }
    } else if (watched == m_host && event->type() == QEvent::Resize) {
        // The strip is centred on the host's height, so it is placed again; its width still comes
        // from the screen.
        layoutParts();
    }
    // The base filter returns false, so the host goes on to handle its own resize.
    return QWidget::eventFilter(watched, event);
}

void EmptyStatePanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // These two kinds measure from the panel's own rect. Invitation and Greeting stay out because
    // their layout sets the panel's geometry itself and would be re-entered from here; GuestEnd
    // depends on the screen size alone.
    if (m_kind == Kind::ProposalsSeen || m_kind == Kind::Picture) layoutParts();
}

void EmptyStatePanel::layoutParts()
{
    const double W = screenWidth(), H = screenHeight();
    switch (m_kind) {
    case Kind::Invitation: {
        // With a host 600 high and an offset of -20 the centre is 280, so the strip runs from 130
        // to 430.
        const double centerY = m_host->height() / 2.0 + m_centerYOffset;
        m_frame = QRectF(0, centerY - 150, W, 300);
        setGeometry(m_frame.toRect());
        const double side = W / 8.333;
        // Parts stack from the panel's top, each starting where the one above ends. On a 375 x 667
        // screen the glyph takes 0 to 45, the text 45 to 145 and the button 145 to about 187.
        const QRectF glyph((W - side) / 2, 0, side, side);
        const QRectF text(30, glyph.bottom(), W - 60, W / 3.75);
        const QRectF button(90, text.bottom(), W - 180, H / 16);
        place(m_glyph, glyph);
        place(m_text, text);
        place(m_button, button);
        break;
    }
    case Kind::Greeting: {
        const double centerY = m_host->height() / 2.0 + m_centerYOffset;
        m_frame = QRectF(0, centerY - 150, W, 300);
        setGeometry(m_frame.toRect());
        const double side = W / 7.5;
        const QRectF glyph((W - side) / 2, 0, side, side);
        const QRectF hi(30, glyph.bottom() + 10, W - 60, W / 9.375);
        const double hintWidth = W - 100;
        // The hint's height follows from its text wrapped at this width, so the width must be
        // settled first. The cast is valid only for this kind; GuestEnd keeps a plain QLabel in
        // m_hint.
        const double hintHeight = static_cast<LineSpacingLabel*>(m_hint)->textHeightForWidth(hintWidth);
        const QRectF hint(50, hi.bottom() + 3, hintWidth, hintHeight);
        place(m_glyph, glyph);
        place(m_text, hi);
        place(m_hint, hint);
        break;
    }
    case Kind::ProposalsSeen: {
        const QRectF box = rect();
        const double gw = W / 3.2, gh = W / 3.2 * 1.05;
        // The glyph is centred in the panel and the text box ends 15 above it. In a 375 x 623
        // panel the glyph is about 117 x 123 with its top near 250, so the text runs from about
        // 135 to 235.
        const QRectF glyph(box.center().x() - gw / 2, box.center().y() - gh / 2, gw, gh);
        const QRectF text(50, glyph.top() - 15 - 100, W - 100, 100);
        place(m_glyph, glyph);
        place(m_text, text);
        break;
    }
    case Kind::Picture:
        place(m_picture, QRectF(rect()));
        break;
    case Kind::GuestEnd: {
        const double gh = H / 4.8 * 1.05, gw = W / 3.3;
        // The glyph's bottom lies at half of H - 44 and the other parts hang from it, the text and
        // hint boxes slightly overlapping the one above. At 375 x 667 the glyph ends at 311.5, the
        // text starts at 301.5, the hint at 346.5 and the button at about 406.5.
        const QRectF glyph((W - gw) / 2, (H - 44) / 2 - gh, gw, gh);
        const QRectF text(50, glyph.bottom() - W / 37.5, W - 100, 50);
        const QRectF hint(50, text.bottom() - W / 75, W - 100, H / 13.34);
        const QRectF button(100, hint.bottom() + W / 37.5, W - 200, H / 13.34);
        place(m_glyph, glyph);
        place(m_text, text);
        place(m_hint, hint);
        place(m_button, button);
        break;
    }
    }
}

} // namespace rwa
