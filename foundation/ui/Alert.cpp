/*
 * Shows modal alerts, short toasts and sliding banners as ordinary widgets inside the app's own
 * window. An alert is configured first; show() then queues a task that lays out the card, puts the
 * alert on the key window, moves the keyboard focus and starts the entrance animation. A button
 * click passes through the delegate and the stored blocks and ends in dismiss(), which gives the
 * focus back and schedules the deletion. needsDisplay() builds the card anew from the stored texts
 * each time it runs, so the input fields are moved off the old card before it is deleted. Toasts
 * use no alert state and remove themselves, while banners are remembered in m_showview and
 * m_showview2 so that later calls can take them away.
 */
#include "foundation/ui/Alert.h"

#include "foundation/models/AppState.h"
#include "foundation/models/ServiceImage.h"
#include "foundation/ui/AlertDelegate.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/views/Animation.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/views/DesktopKeys.h"
#include "platform/views/Keyboard.h"
#include "platform/views/NavigationController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>

namespace rwa {

namespace {

// The information mark of the title: 40 x 40, 8-bit palette with transparency,
// drawn in the title colour.
const unsigned char kInfoMarkPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x28, 0x00,
    0x00, 0x00, 0x28, 0x08, 0x03, 0x00, 0x00, 0x00, 0xbb, 0x20, 0x48, 0x5f, 0x00, 0x00, 0x00, 0x30, 0x50, 0x4c, 0x54, 0x45, 0xff,
    0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff,
    0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff, 0x7f, 0x46, 0xff,
    0x7f, 0x46, 0xff, 0x7f, 0x46, 0x16, 0xaf, 0x25, 0xd0, 0x00, 0x00, 0x00, 0x10, 0x74, 0x52, 0x4e, 0x53, 0x00, 0x11, 0x22, 0x33,
    0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x76, 0x95, 0x01, 0x15, 0x00, 0x00, 0x01, 0x06, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0xc5, 0x55, 0xdb, 0x16, 0x84, 0x20, 0x08, 0xf4, 0xae, 0x47, 0x8f, 0xf6, 0xff, 0x7f, 0xbb, 0x78,
    0xa9, 0x14, 0x5c, 0x0f, 0xfb, 0xb4, 0xbc, 0x54, 0x34, 0xcd, 0x00, 0x02, 0x09, 0x81, 0x4c, 0xdb, 0x00, 0x66, 0xb5, 0x38, 0x99,
    0x74, 0xf1, 0x7a, 0x2c, 0x3a, 0xf9, 0x0d, 0x16, 0xca, 0xb5, 0x58, 0x09, 0x5b, 0xa8, 0xef, 0xb0, 0x9c, 0xaa, 0x74, 0xca, 0x1d,
    0xea, 0x29, 0x5d, 0x6a, 0x28, 0xaf, 0x6e, 0x87, 0xf2, 0x0d, 0x9b, 0x10, 0xa9, 0xae, 0xde, 0x6c, 0x56, 0xa7, 0x69, 0xce, 0x25,
    0x2d, 0x5d, 0x65, 0x03, 0x0d, 0x27, 0x54, 0xf9, 0x09, 0x29, 0xe1, 0xd3, 0x62, 0x77, 0x81, 0x5b, 0x60, 0xc8, 0xaf, 0x7a, 0x5a,
    0xbf, 0xc3, 0x5a, 0xe9, 0xc9, 0x17, 0x04, 0x26, 0x3e, 0x15, 0x82, 0x9a, 0x38, 0xe1, 0xe5, 0xc8, 0x5d, 0x96, 0x25, 0x3e, 0x05,
    0x8f, 0x45, 0x2d, 0x71, 0x16, 0x79, 0xdf, 0x65, 0x94, 0xc0, 0x92, 0x58, 0x1e, 0x8f, 0x95, 0xd0, 0x9c, 0x80, 0x66, 0x50, 0xba,
    0x95, 0x90, 0x48, 0x37, 0x4a, 0x07, 0x97, 0xf8, 0x04, 0xbb, 0x4d, 0xa6, 0x27, 0x1b, 0xe1, 0x02, 0x42, 0xea, 0xd8, 0x53, 0x42,
    0x01, 0x04, 0x0a, 0x85, 0x94, 0x77, 0x06, 0xda, 0xba, 0xd6, 0x29, 0x91, 0x63, 0x43, 0xc7, 0x99, 0x6a, 0x9d, 0x03, 0xf6, 0x6e,
    0x80, 0x0d, 0xf3, 0x47, 0x20, 0x3b, 0x19, 0x52, 0x9e, 0x0d, 0xb0, 0x95, 0x87, 0x14, 0x9c, 0x02, 0x7b, 0xc1, 0xc9, 0x11, 0x52,
    0xe0, 0x38, 0x42, 0xdc, 0x14, 0x14, 0x38, 0x9a, 0x82, 0xdd, 0x66, 0xec, 0xc6, 0xc5, 0xa3, 0x80, 0x81, 0xef, 0x28, 0xe0, 0xe1,
    0x42, 0x03, 0x7b, 0x4d, 0xc9, 0x72, 0xc7, 0x95, 0xbf, 0x00, 0xd8, 0x2b, 0x85, 0xbf, 0xa4, 0xf8, 0x6b, 0x8f, 0xbf, 0x48, 0x7f,
    0x58, 0xcd, 0xfc, 0x65, 0x7f, 0xfe, 0x7d, 0x7c, 0x00, 0xd6, 0xf7, 0x19, 0x19, 0x92, 0xa5, 0x4a, 0x3e, 0x00, 0x00, 0x00, 0x00,
    0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// The spaces are measured together with the title, so the centred label is wide enough for both
// and the icon can stand at its left edge.
const char* const kTitleSpaces = "      "; // room for the icon in front of the title

// Starts from the application font, so the family follows the app, and sizes it in pixels, so the
// text does not depend on the screen's point-to-pixel ratio.
QFont systemFont(int pixelSize, bool bold = false)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Measured text: the lines it breaks into and the size they take.
struct TextBox {
    // Width of the widest kept line, never above the limit, by the summed height of the kept
    // lines.
    QSizeF size;
    // One entry per visual line without its line break; callers join them with a newline to get
    // the same breaks in a label.
    QStringList lines;
    // Set when a limit stopped the layout while text was still left.
    bool truncated = false;
};

// Breaks `text` into lines of at most `maxWidth` (at word boundaries, or anywhere
// in text without them), keeping lines while they fit in `maxHeight` and, with
// maxLines > 0, at most that many; the last kept line is cut at its tail when
// text remains. The size is the widest line by the lines' total height.
TextBox measureText(const QString& text, const QFont& font, double maxWidth, double maxHeight, int maxLines = 0)
{
    TextBox box;
    QString laid = text;
    // QTextLayout does not break at a newline, but it does at a line separator. The swap is one
    // character for one, so text positions stay the same.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0, width = 0;
    int consumed = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        // An invalid line means that all text has been laid out. Text that exactly fills the
        // allowed lines ends here and is not marked as truncated.
        if (!line.isValid()) break;
        // The width has to be set before the height and the text range are read, because it
        // decides where the line breaks.
        line.setLineWidth(maxWidth);
        // The small tolerance keeps rounding from dropping a line that just fits. With maxLines =
        // 3, the fourth line finds three kept ones and stops the loop; it is created but never
        // stored.
        if (y + line.height() > maxHeight + 0.001 || (maxLines > 0 && box.lines.size() >= maxLines)) {
            box.truncated = true;
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, double(line.naturalTextWidth()));
        QString part = laid.mid(line.textStart(), line.textLength());
        // The separator is dropped here because callers add their own newline between the lines.
        if (part.endsWith(QChar::LineSeparator)) part.chop(1);
        box.lines << part;
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // When not even the first line fits, there is nothing to cut: the list stays empty, the height
    // is 0 and truncated is still true.
    if (box.truncated && !box.lines.isEmpty()) {
        QString rest = laid.mid(consumed - box.lines.last().size());
        // Elision works on a single line, so the breaks in the remaining text become spaces first.
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        box.lines.last() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, maxWidth);
    }
    box.size = QSizeF(std::min(width, maxWidth), y);
    return box;
}

// A new alert holds 1, so its message is centred until another value is set. Any value outside 1
// to 3 gives left alignment.
Qt::Alignment alignmentFor(qint64 contentAlignment)
{
    switch (contentAlignment) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft; // left and natural
    }
}

// The message view's insets: the text container's top and bottom inset and the
// padding of a line fragment on either side.
constexpr double kTextInsetV = 8;
constexpr double kLinePadding = 5;

// Labels read WindowText, text views read Text and buttons read ButtonText, so setting all three
// makes this work for each kind of widget. A style sheet that sets a colour takes precedence over
// it.
void setTextColor(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// The view vanishes and leaves its parent at once, but its deletion waits for the event loop. That
// lets the call come from the view's own event handler or from an animation callback. Until then a
// guarded pointer to it is still set, which is why hideViewtabar() also looks at the parent.
void removeFromSuperview(QWidget* view)
{
    if (!view) return;
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

// Looks at direct children only, so animations that belong to nested widgets go on. The card's
// movers call this first, so that two animations do not drive its geometry at the same time.
void stopAnimations(QObject* owner)
{
    if (!owner) return;
    for (Animation* a : owner->findChildren<Animation*>(QString(), Qt::FindDirectChildrenOnly))
        if (a->isRunning()) a->stop();
}

// Hands a banner tap to its target: an AlertBannerTarget, or an invokable
// onTap2/onTap3 taking the sender (QObject*) or nothing.
void deliverTap(QObject* target, bool tap3, QAbstractButton* sender)
{
    if (!target) return;
    // The C++ interface is tried first, and the lookup by method name serves targets that do not
    // implement it.
    if (auto* t = dynamic_cast<AlertBannerTarget*>(target)) {
        if (tap3) t->onTap3(sender);
        else t->onTap2(sender);
        return;
    }
    const QByteArray name = tap3 ? "onTap3" : "onTap2";
    const QMetaObject* mo = target->metaObject();
    // indexOfMethod() needs the exact signature, so each form is looked up by itself. The form
    // with the sender wins when both exist, and a target with neither ignores the tap. The direct
    // connection runs the method within this call, while the sender is still alive.
    if (mo->indexOfMethod(name + "(QObject*)") >= 0)
        QMetaObject::invokeMethod(target, name.constData(), Qt::DirectConnection, Q_ARG(QObject*, sender));
    else if (mo->indexOfMethod(name + "()") >= 0) QMetaObject::invokeMethod(target, name.constData(), Qt::DirectConnection);
}

// The card: a light panel with rounded corners that clips its content. It is opaque:
// nothing under the alert (a wheel, a list) shows through its text.
class AlertCard : public QWidget {
public:
    explicit AlertCard(QWidget* parent) : QWidget(parent) {}
    static constexpr double kRadius = 6;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        p.fillPath(path, QColor(248, 248, 248));
    }
    // Children paint over whatever their parent has drawn, so the rounded outline must also be a
    // mask to cut them at the corners. A mask is in widget coordinates and does not follow the
    // size, hence the new one on every resize.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

// A box that paints itself in one colour with rounded corners (toasts).
class RoundedBox : public QWidget {
public:
    RoundedBox(QWidget* parent, const QColor& color, double radius) : QWidget(parent), m_color(color), m_radius(radius) {}

protected:
    // Nothing is painted outside the rounded path, so the content below shows at the corners.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.fillPath(path, m_color);
    }

private:
    QColor m_color;
    double m_radius;
};

// A round image view (the push banner's avatar).
class RoundImageView : public QWidget {
public:
    explicit RoundImageView(QWidget* parent) : QWidget(parent) {}
    // A null pixmap is allowed and makes the view paint nothing.
    void setPixmap(const QPixmap& pixmap)
    {
        m_pixmap = pixmap;
        update();
    }
    QPixmap pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_pixmap.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addEllipse(QRectF(rect()));
        p.setClipPath(clip);
        // The picture is stretched to the whole view, which matches the IgnoreAspectRatio frame
        // requested in loadRemoteImage(). The clip set before cuts it to an ellipse, a circle for
        // a square view.
        p.drawPixmap(rect(), m_pixmap);
    }

private:
    QPixmap m_pixmap;
};

// Loads a remote image into `view` through the shared image loader (cached), decoded
// for the view's frame; the view keeps its placeholder until the image arrives.
void loadRemoteImage(RoundImageView* view, const QString& path)
{
    // A path under the image root, or an address on it: a push names nothing else.
    const QUrl url = serviceImageUrl(path);
    // Without a usable address no request is made and the placeholder stays.
    if (url.isEmpty()) return;
    // The image can arrive after the banner has gone, so the callback holds a guarded pointer
    // instead of the raw one.
    QPointer<RoundImageView> target(view);
    // The view's current size goes into the request, so its frame must be set before this function
    // is called.
    const DisplaySize frame = DisplaySize::of(QSizeF(view->size()), view->devicePixelRatioF(), Qt::IgnoreAspectRatio);
    ImageLoader::shared().load(url, frame, view, [target](const QPixmap& image) {
        if (target && !image.isNull()) target->setPixmap(image);
    });
}

} // namespace

// --- construction ---

Alert::Alert(QWidget* parent) : QWidget(parent)
{
    // Sets the defaults only. Unlike the other constructor it stores no texts or button titles and
    // does not listen for orientation changes.
    commonInit();
}

// An absent message or cancel title leaves out the message view or the cancel button. A present
// but empty string still creates it, so pass std::nullopt to have none.
Alert::Alert(const QString& title, const std::optional<QString>& message, AlertDelegate* delegate,
             const std::optional<QString>& cancelButtonTitle, const QStringList& otherButtonTitles)
    : QWidget(nullptr)
{
    commonInit();
    m_titleText = title;
    m_messageText = message;
    if (delegate) {
        m_delegate = delegate;
        // A delegate that is also a QObject can be watched, and delegate() returns null once it
        // has been destroyed. Any other delegate is kept as a plain pointer and must outlive the
        // alert.
        if (auto* obj = dynamic_cast<QObject*>(delegate)) {
            m_delegateObject = obj;
            m_delegateIsObject = true;
        }
    }
    // The cancel title goes in first and so gets index 0 with one or two buttons. layoutButtons()
    // moves it to the end when there are three or more.
    if (cancelButtonTitle) {
        m_argsArray << *cancelButtonTitle;
        m_hasCancelBtn = true;
    }
    m_argsArray << otherButtonTitles;
    // A rotation changes the screen size on which the card's width, height limit and centre
    // depend, so the whole layout is done again.
    NotificationCenter::defaultCenter().addObserver(this, statusBarOrientationNotification(),
                                                    [this](const Notification&) { needsDisplay(); });
}

void Alert::commonInit()
{
    setObjectName(QStringLiteral("Alert"));
    setProperty("rwaOverlay", true);
    // Keeps mouse events that the alert does not handle from travelling on to the window behind
    // it.
    setAttribute(Qt::WA_NoMousePropagation, true);
    m_font = systemFont(14);
    // Centred, see alignmentFor().
    m_contentAlignment = 1;
    m_lineSpacing = 0;
    m_paragraphSpacing = 0;
    m_alertStyle = 0;
    // Transparent until needsDisplay() sets the backdrop, so paintEvent() has nothing to draw
    // before that.
    m_backgroundColor = Qt::transparent;
    // An explicit hide keeps Qt from showing the alert along with its parent; it becomes visible
    // when show() has run its queued task.
    QWidget::hide();
}

Alert::~Alert()
{
    // The handlers for orientation, keyboard and banner notifications capture this pointer, so
    // they must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Read this anew before each use and do not keep the result, because a callback may have destroyed
// the delegate in between.
AlertDelegate* Alert::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject) return nullptr;
    return m_delegate;
}

QSizeF Alert::screenSize() const
{
    return QSizeF(Application::mainScreenSize());
}

// --- configuration ---

void Alert::setFont(const QFont& font)
{
    m_font = font;
    if (m_messageLabel) {
        // needsDisplay() gives the text its own character format, which wins over the document's
        // default font. The new font is therefore merged into the existing text as well.
        m_messageLabel->document()->setDefaultFont(font);
        QTextCursor c(m_messageLabel->document());
        c.select(QTextCursor::Document);
        QTextCharFormat cf;
        cf.setFont(font);
        c.mergeCharFormat(cf);
    }
}

// Call this before show(), since needsDisplay() is what places the fields on the card. Values
// outside 1 to 3 are stored but create no field. The login style uses the text view for its first
// field and a line edit with masked echo for the password.
void Alert::setAlertStyle(qint64 style)
{
    m_alertStyle = style;
    if (style < 1 || style > 3) return;
    auto* text = new QTextEdit(this);
    text->setObjectName(QStringLiteral("textField"));
    text->setAcceptRichText(false);
    if (style == StyleSecureText) {
        // Secure entry: no prediction or memory of what is typed.
        text->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        text->setProperty("secureTextEntry", true);
    }
    setTextField(text);
    if (style == StyleLoginAndPassword) {
        auto* password = new QLineEdit(this);
        password->setObjectName(QStringLiteral("passwordTextField"));
        password->setEchoMode(QLineEdit::Password);
        password->setProperty("secureTextEntry", true);
        setPasswordTextField(password);
    }
    // An alert without inputs has no need to move out of the keyboard's way, so the observers are
    // added only here.
    observeKeyboard();
}

// The alert owns the field: setting another one deletes the old one, and null just removes it. A
// field without a parent is adopted and stays hidden until needsDisplay() puts it on the card.
void Alert::setTextField(QTextEdit* textField)
{
    // Without this check, setting the same field again would delete it and then store the dead
    // pointer.
    if (m_textField == textField) return;
    if (m_textField) delete m_textField.data();
    m_textField = textField;
    if (textField && textField->parent() == nullptr) {
        textField->setParent(this);
        textField->hide();
    }
}

// Follows the same ownership rules as setTextField().
void Alert::setPasswordTextField(QLineEdit* field)
{
    if (m_passwordTextField == field) return;
    if (m_passwordTextField) delete m_passwordTextField.data();
    m_passwordTextField = field;
    if (field && field->parent() == nullptr) {
        field->setParent(this);
        field->hide();
    }
}

// Each observer is added only if it is not there yet, so repeated style changes do not make one
// notification move the card twice.
void Alert::observeKeyboard()
{
    auto& nc = NotificationCenter::defaultCenter();
    if (!nc.isObserving(this, Keyboard::willShowNotification()))
        nc.addObserver(this, Keyboard::willShowNotification(), [this](const Notification& n) { keyBoardWillShow(n); });
    if (!nc.isObserving(this, Keyboard::willHideNotification()))
        nc.addObserver(this, Keyboard::willHideNotification(), [this](const Notification& n) { keyBoardWillHide(n); });
}

// --- layout ---

void Alert::needsDisplay()
{
    // Everything below is derived from the stored settings, so this can run again at any time, as
    // it does after a rotation. The alert covers the whole screen and the card is a child of it.
    const QSizeF S = screenSize();
    setFrame(this, QRectF(QPointF(0, 0), S));
    m_backgroundColor = backdropColor();
    update();

    // The inputs outlive the card they sit on.
    if (m_textField) m_textField->setParent(this);
    if (m_passwordTextField) m_passwordTextField->setParent(this);
    // The old title, message and buttons are children of the card and go with it. The inputs were
    // moved to the alert just above so that they keep their typed text.
    if (m_alertView) delete m_alertView.data();
    m_buttons.clear();

    // The length counts UTF-16 units, and a message of exactly kLongMessageLength still gets the
    // normal width. An absent message counts as short.
    const double W = (m_messageText && m_messageText->size() > kLongMessageLength) ? S.width() - kWideCardMargin : kCardWidth;
    auto* card = new AlertCard(this);
    card->setObjectName(QStringLiteral("alertView"));
    // The height of 200 is provisional. The real one is set at the end, when the lower edge of the
    // content is known.
    setFrame(card, QRectF(0, 0, W, 200));
    m_alertView = card;

    // Title, behind the information mark.
    auto* title = new QLabel(card);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(systemFont(17));
    setTextColor(title, titleColor());
    // The title may take three lines and a height of 100; what is left over is cut with an
    // ellipsis.
    const TextBox titleBox = measureText(QLatin1String(kTitleSpaces) + m_titleText, title->font(), W - 40, 100, 3);
    title->setText(titleBox.lines.join(QLatin1Char('\n')));
    // Centres the measured box: on a card 300 wide, a title 180 wide starts at 60.
    setFrame(title, QRectF((W - titleBox.size.width()) / 2, kTitleTop, titleBox.size.width(), titleBox.size.height()));
    m_titleLabel = title;

    auto* icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("titleIcon"));
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap::fromImage(getiImage()));
    setFrame(icon, QRectF(frameOf(title).x(), kTitleTop, kIconSide, kIconSide));

    // The running lower edge of the content. Each section below places itself under it and then
    // moves it down, so the sections must stay in this order.
    double bottom = frameOf(title).bottom();

    // Message.
    m_messageLabel = nullptr;
    if (m_messageText) {
        auto* message = new QTextEdit(card);
        message->setObjectName(QStringLiteral("messageLabel"));
        message->setReadOnly(true);
        if (m_messageSelectable) {
            message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            // Focus by click is needed for selecting and copying with the keyboard.
            message->setFocusPolicy(Qt::ClickFocus);
        } else {
            message->setTextInteractionFlags(Qt::NoTextInteraction);
            // Without focus, a tap on the message leaves the keyboard with the input field.
            message->setFocusPolicy(Qt::NoFocus);
        }
        message->setFrameShape(QFrame::NoFrame);
        message->setContextMenuPolicy(Qt::NoContextMenu);
        QPalette pal = message->palette();
        // The view's own background must not be filled, so that the card's colour shows behind the
        // text.
        pal.setColor(QPalette::Base, Qt::transparent);
        message->setPalette(pal);
        message->viewport()->setAutoFillBackground(false);
        message->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

        QTextDocument* doc = message->document();
        doc->setDocumentMargin(0);
        QTextFrameFormat root = doc->rootFrame()->frameFormat();
        root.setTopMargin(kTextInsetV);
        root.setBottomMargin(kTextInsetV);
        root.setLeftMargin(kLinePadding);
        root.setRightMargin(kLinePadding);
        doc->rootFrame()->setFrameFormat(root);
        doc->setDefaultFont(m_font);
        doc->setPlainText(*m_messageText);
        // The formats are applied after setPlainText(), because that call replaces the text and
        // with it the formats it carried.
        QTextCursor c(doc);
        c.select(QTextCursor::Document);
        QTextBlockFormat bf;
        bf.setAlignment(alignmentFor(m_contentAlignment));
        // The spacing is added between lines; at 0 the font's normal line height is kept.
        if (m_lineSpacing > 0) bf.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
        bf.setBottomMargin(m_paragraphSpacing);
        c.mergeBlockFormat(bf);
        QTextCharFormat cf;
        cf.setFont(m_font);
        c.mergeCharFormat(cf);

        // Height: the text measured at the view's inner width, capped by what the
        // screen leaves for it.
        const double P = 2 * kLinePadding;
        const double Q = 2 * kTextInsetV;
        // The measuring happens on a copy, so changing its width and margins does not disturb the
        // document on screen. The copy has no margins, and the vertical insets come back as Q in
        // the height.
        std::unique_ptr<QTextDocument> measure(doc->clone());
        QTextFrameFormat bare = measure->rootFrame()->frameFormat();
        bare.setMargin(0);
        measure->rootFrame()->setFrameFormat(bare);
        measure->setDocumentMargin(0);
        // The view is W - 20 wide and the padding takes 5 on either side, so a card of 300
        // measures its text at 270.
        measure->setTextWidth(W - 20 - P);
        const double T = std::min(measure->size().height(), 2048.0);
        const qsizetype n = m_argsArray.size();
        // Three or more buttons are stacked and need one height each; fewer share a single row.
        const double B = n >= 3 ? kButtonHeight * double(n) : kButtonHeight;
        // An upright screen keeps back 233 for everything except the message and the buttons, a
        // wide one 100. On a 400 x 800 screen with two buttons the message may take 567 less one
        // button height.
        const double C = S.height() > S.width() ? S.height() - 233 - B : S.height() - 100 - B;
        double height = T + Q;
        // A text that needs exactly the limit already counts as scrolling and gets the limit as
        // its height.
        const bool scrolls = T + Q >= C;
        if (scrolls) height = C;
        message->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // eventFilter() reads this property to decide whether the wheel is swallowed.
        message->setProperty("scrollEnabled", scrolls);
        if (!scrolls) message->viewport()->installEventFilter(this); // no wheel scrolling
        setFrame(message, QRectF(10, bottom + 10, W - 20, height));
        m_messageLabel = message;
        bottom = frameOf(message).bottom();
    }

    // Inputs.
    // A hairline border: 0.3 points of grey 132, drawn over the input's edges (a style
    // sheet border cannot be thinner than a whole pixel).
    auto styleInput = [](QWidget* input) {
        // Clears the style's own frame and background, so that the border set below is the one
        // that shows.
        input->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        ps::setLayerWithCr(input, kInputCornerRadius);
        ps::setBorderWithColor(input, QColor(132, 132, 132), kInputBorderWidth);
    };
    // A single text field is a multi-line box 100 high, while the two login fields are 40 high
    // each.
    if ((m_alertStyle == StyleSecureText || m_alertStyle == StylePlainText) && m_textField) {
        m_textField->setParent(card);
        styleInput(m_textField);
        setFrame(m_textField, QRectF(20, bottom + 5, W - 40, 100));
        // setParent() hides a widget, so a field has to be shown again after every move to a new
        // card.
        m_textField->show();
        bottom = frameOf(m_textField).bottom();
    } else if (m_alertStyle == StyleLoginAndPassword && m_textField) {
        m_textField->setParent(card);
        styleInput(m_textField);
        setFrame(m_textField, QRectF(20, bottom + 5, W - 40, 40));
        m_textField->show();
        bottom = frameOf(m_textField).bottom();
        if (m_passwordTextField) {
            m_passwordTextField->setParent(card);
            styleInput(m_passwordTextField);
            // Overlaps the field above by the width of the border, so that the two touching edges
            // look like one line.
            setFrame(m_passwordTextField, QRectF(20, bottom - 0.3, W - 40, 40));
            m_passwordTextField->show();
            bottom = frameOf(m_passwordTextField).bottom();
        }
    }

    layoutButtons(bottom, W);

    // Card height and place.
    QRectF cardFrame = frameOf(card);
    const qsizetype n = m_argsArray.size();
    // A single row starts 10 below the content and the card ends 54 below it, even without
    // buttons. A stack starts directly at the content's edge, and the card ends with its last
    // button.
    double end = bottom + 54;
    if (n >= 3) end = bottom + kButtonHeight * double(n);
    cardFrame.setHeight(end);
    // moveCenter() works from the current size, so the height must be set first.
    cardFrame.moveCenter(QPointF(S.width() / 2, S.height() / 2));
    setFrame(card, cardFrame);
    // On a new layout the alert is already visible, and a child added then stays hidden until it
    // is shown.
    card->show();
}

void Alert::layoutButtons(double top, double W)
{
    qsizetype n = m_argsArray.size();
    // The flag makes this happen once. The layout runs again after a rotation, and a second move
    // would put another title at the end. "Cancel, A, B" becomes "A, B, Cancel", and the indices
    // follow the new order: Cancel then reports 2, where in a pair it reports 0.
    if (n >= 3 && m_hasCancelBtn && !m_cancelMovedToEnd) {
        m_argsArray.append(m_argsArray.takeFirst());
        m_cancelMovedToEnd = true;
    }
    const QString style =
        QStringLiteral("QPushButton { background: transparent; border: 1px solid rgba(0, 0, 0, 26); color: %1; }"
                       "QPushButton:pressed { color: %2; }");
    for (qsizetype i = 0; i < n; ++i) {
        auto* button = new QPushButton(m_argsArray[i], m_alertView);
        button->setObjectName(QStringLiteral("alertButton"));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(systemFont(15));
        QColor normal = buttonTitleColor();
        // With m_isGray set, the first of at most two buttons is shown in grey and ignores the
        // mouse. The property repeats this for code that presses buttons itself, since click()
        // does not look at the mouse attribute.
        if (n <= 2 && i == 0 && m_isGray) {
            normal = grayButtonTitleColor();
            button->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            button->setProperty("userInteractionEnabled", false);
        }
        button->setStyleSheet(style.arg(normal.name(), buttonHighlightedTitleColor().name()));
        // The position is stored as the tag, and the click handlers hand it on as the button's
        // index.
        setTag(button, int(i));
        if (n >= 3) {
            setFrame(button, QRectF(0, top + kButtonHeight * double(i), W, kButtonHeight));
        } else {
            // The row is 2 wider than the card and starts at -1, so its outer side borders fall
            // outside the card. With W = 270 and two buttons each is 136 wide, at -1 and at 135.
            const double bw = (W + 2) / double(n);
            setFrame(button, QRectF(double(i) * bw - 1, top + 10, bw, kButtonHeight));
        }
        QPointer<QPushButton> guarded(button);
        connect(button, &QPushButton::clicked, this, [this, guarded] {
            if (!guarded) return;
            if (m_hasCancelBtn) cancalClick(guarded);
            else buttonClick(guarded);
        });
        button->show();
        m_buttons << button;
    }
}

QList<QAbstractButton*> Alert::buttons() const
{
    QList<QAbstractButton*> out;
    // Entries that are null are skipped, so callers can use each pointer they get.
    for (const auto& b : m_buttons)
        if (b) out << b;
    return out;
}

// --- showing ---

void Alert::show()
{
    QPointer<Alert> self(this);
    // The work is queued, so show() returns before the alert is visible, and the key window is the
    // one present when the task runs. The alert may be deleted while it waits, hence the guarded
    // pointer.
    Scheduler::shared().async(
        [self] {
            if (!self) return;
            Window* window = Application::shared().keyWindow();
            if (!window) {
                self->deleteLater(); // nobody holds an alert that could not be shown
                return;
            }
            // The layout comes before the parent, so the alert has its size and its card when it
            // enters the window. setParent() hides it, so the call to show it has to follow.
            self->needsDisplay();
            self->setParent(window);
            // From here on dismiss() deletes the alert, and the Escape and Return handlers act on
            // it.
            self->m_presented = true;
            // Names the base class because a plain show() would queue this whole task again.
            self->QWidget::show();
            self->raise();
            window->raiseOverlays();
            // A focused widget outside the alert is remembered for dismiss() and loses the focus,
            // so that typing does not reach the screen behind.
            if (QWidget* focused = window->focusWidget(); focused && !self->isAncestorOf(focused)) {
                self->m_keysBefore = focused;
                focused->clearFocus();
            }
            // An alert that asks for a text has the keys in its box, as a screen's first field.
            if (self->textField()) self->textField()->setFocus(Qt::OtherFocusReason);
            self->performPresentationAnimation();
        },
        this);
}

void Alert::performPresentationAnimation()
{
    if (m_alertView) {
        stopAnimations(m_alertView);
        // Only the card is scaled; the backdrop belongs to the alert itself and keeps its size.
        Animation::keyframeScale(m_alertView, presentationScales(), kPresentationMs, AnimationCurve::Linear);
    }
    // The backdrop eases to the colour the layout has set.
    const QColor from = m_backgroundColor;
    const QColor to = backdropColor();
    QPointer<Alert> self(this);
    // Each colour channel is mixed by the eased progress: a channel going from 0.2 to 0.6 stands
    // at 0.4 when p is 0.5.
    Animation::start(this, kBackdropFadeMs, AnimationCurve::EaseInOut, [self, from, to](double p) {
        if (!self) return;
        self->m_backgroundColor =
            QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * p, from.greenF() + (to.greenF() - from.greenF()) * p,
                             from.blueF() + (to.blueF() - from.blueF()) * p, from.alphaF() + (to.alphaF() - from.alphaF()) * p);
        self->update();
    });
}

void Alert::dismiss()
{
    // Hidden first, so the alert is gone from the screen before the focus is looked at.
    QWidget::hide();
    // The field the member was in when the alert came has the keys again, as it was,
    // unless the alert's answer took the member elsewhere (the field covered or gone)
    // or gave them to something else.
    if (QWidget* back = m_keysBefore.data()) {
        QWidget* now = back->window()->focusWidget();
        // The focus goes back when nothing has it, when it is still inside the alert, or when its
        // holder is not visible. A visible widget elsewhere keeps it.
        if (!now || now == this || isAncestorOf(now) || !now->isVisible()) desktop::giveKeysBack(back);
    }
    if (parent()) setParent(nullptr);
    // Deletion is deferred because this usually runs inside the click of one of the alert's own
    // buttons. Clearing the flag makes a second call harmless. An alert that was never presented
    // is not deleted here and stays with whoever made it.
    if (m_presented) {
        m_presented = false;
        deleteLater();
    }
}

// --- buttons ---

void Alert::buttonClick(QAbstractButton* button)
{
    const qint64 index = tagOf(button);
    // The delegate and the block may delete the alert, so no member is touched after either of
    // them without checking this pointer.
    QPointer<Alert> self(this);
    if (AlertDelegate* d = delegate()) d->alertViewClickedButtonAtIndex(this, index);
    if (!self) return;
    // A local copy is called, so a block that replaces or clears m_clickBlock does not destroy the
    // function while it runs.
    if (ClickBlock block = m_clickBlock) block(this, index);
    if (!self) return;
    dismiss();
}

// Returns true only if a button was pressed, so the caller knows whether the key was used up. It
// goes through the button's click, and the callbacks run as they do for a tap.
bool Alert::closeByEscape()
{
    if (!m_presented) return false;
    const QList<QAbstractButton*> all = buttons();
    if (all.isEmpty()) return false;
    // The cancel title leads the buttons, or ends them once three or more are stacked.
    // Without one, the only button of a note, or a button that reads "取消", is the way out.
    QAbstractButton* cancel = nullptr;
    if (m_hasCancelBtn) cancel = m_cancelMovedToEnd ? all.last() : all.first();
    else if (all.size() == 1) cancel = all.first(); // a note's one button: taking note closes it
    else
        for (QAbstractButton* b : all)
            if (b && b->text() == QStringLiteral("取消")) cancel = b;
    // The grey button ignores the mouse but would still react to click(), so its property is
    // checked here. A button without the property passes, as an unset value does not equal false.
    if (!cancel || !cancel->isEnabled() || cancel->property("userInteractionEnabled") == false) return false;
    cancel->click();
    return true;
}

// Acts only when there is exactly one button, because with two or more the key would have to
// choose for the user.
bool Alert::pressByReturn()
{
    if (!m_presented) return false;
    const QList<QAbstractButton*> all = buttons();
    if (all.size() != 1) return false;
    QAbstractButton* only = all.first();
    if (!only || !only->isEnabled() || only->property("userInteractionEnabled") == false) return false;
    only->click();
    return true;
}

// Runs the cancel callbacks first, then the same click callbacks as buttonClick(), and dismisses
// last. Each step is followed by a check that the alert still exists.
void Alert::cancalClick(QAbstractButton* button)
{
    const qint64 index = tagOf(button);
    QPointer<Alert> self(this);
    if (AlertDelegate* d = delegate()) d->alertViewCancel(this);
    if (!self) return;
    if (CancelBlock block = m_cancelBlock) block(this);
    if (!self) return;
    // The delegate is fetched again, since the callbacks above may have destroyed it.
    if (AlertDelegate* d = delegate()) d->alertViewClickedButtonAtIndex(this, index);
    if (!self) return;
    if (ClickBlock block = m_clickBlock) block(this, index);
    if (!self) return;
    dismiss();
}

// --- keyboard and touches ---

void Alert::keyBoardWillShow(const Notification& notification)
{
    if (!m_alertView) return;
    // Stopped before the frame is read, so the new movement starts from where the card stands and
    // no older one pulls against it.
    stopAnimations(m_alertView);
    const QRectF f = frameOf(m_alertView);
    // Puts the card's lower edge on the keyboard's upper edge: on a screen 800 high with a
    // keyboard of 300 and a card of 200, y is 300. The duration comes in seconds and is passed on
    // in milliseconds, 0.25 as 250.
    const double y = screenSize().height() - Keyboard::height(notification) - f.height();
    Animation::frame(m_alertView, QRectF(f.x(), y, f.width(), f.height()),
                     qRound64(Keyboard::animationDuration(notification) * 1000), AnimationCurve::EaseInOut);
}

void Alert::keyBoardWillHide(const Notification& notification)
{
    if (!m_alertView) return;
    stopAnimations(m_alertView);
    QRectF f = frameOf(m_alertView);
    const QRectF own = frameOf(this);
    // The alert fills the screen, so its centre is the place needsDisplay() gave the card.
    f.moveCenter(QPointF(own.width() / 2, own.height() / 2));
    Animation::frame(m_alertView, f, qRound64(Keyboard::animationDuration(notification) * 1000), AnimationCurve::EaseInOut);
}

// Taking the focus from the fields leaves their text as it is.
void Alert::resignInputs()
{
    if (m_textField) m_textField->clearFocus();
    if (m_passwordTextField) m_passwordTextField->clearFocus();
}

void Alert::paintEvent(QPaintEvent*)
{
    if (m_backgroundColor.alpha() == 0) return;
    QPainter p(this);
    p.fillRect(rect(), m_backgroundColor);
}

void Alert::mousePressEvent(QMouseEvent* e)
{
    // An accepted press makes the alert the receiver of the matching release, where the inputs
    // give up the focus.
    e->accept();
}

void Alert::mouseReleaseEvent(QMouseEvent* e)
{
    // Touches on the backdrop or the card take the keyboard away; they never close the alert.
    e->accept();
    resignInputs();
}

bool Alert::eventFilter(QObject* watched, QEvent* event)
{
    // A message that fits is not meant to move, so the wheel is swallowed at its viewport.
    if (event->type() == QEvent::Wheel && m_messageLabel && watched == m_messageLabel->viewport()
        && !m_messageLabel->property("scrollEnabled").toBool())
        return true;

    // The push banner's upward swipe.
    if (m_showview && (watched == m_showview || m_showview->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Global coordinates are used because the banner may be sliding between press and
            // release, and local ones would move with it.
            m_swipeStart = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint end = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            const int dy = end.y() - m_swipeStart.y();
            const int dx = end.x() - m_swipeStart.x();
            // The finger must have gone up by at least 20 and further than sideways. A move of 30
            // up and 10 across counts, one of 30 up and 40 across does not.
            if (dy <= -20 && qAbs(dy) > qAbs(dx)) {
                // The release is swallowed below, so the button never sees it and no tap is
                // reported. Its pressed state therefore has to be cleared by hand.
                if (auto* b = qobject_cast<QAbstractButton*>(watched)) b->setDown(false);
                moveImage(watched);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- platform message box ---

void Alert::showWithMessage(const QString& message)
{
    // The platform's plain alert: drawn in the app's window like every other alert.
    auto* alert = new Alert(QStringLiteral("提示"), message, nullptr, QStringLiteral("确定"), {});
    setTag(alert, 10);
    alert->show();
}

QImage Alert::getiImage()
{
    // Decoded on the first call and kept; later calls return a copy that shares the same pixels.
    static const QImage image = QImage::fromData(kInfoMarkPng, int(sizeof(kInfoMarkPng)), "PNG");
    return image;
}

// --- toasts ---

namespace {

RoundedBox* makeToastBox(Window* window)
{
    auto* box = new RoundedBox(window, Qt::black, 5);
    box->setObjectName(QStringLiteral("toastView"));
    box->setProperty("rwaOverlay", true);
    box->setProperty("rwaOverlayOnTop", true); // above a pop-up that opens with it
    // Touches go through the toast to the screen below, so it never blocks the app while it is
    // visible.
    box->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return box;
}

QLabel* makeToastLabel(QWidget* box)
{
    auto* label = new QLabel(box);
    label->setObjectName(QStringLiteral("toastLabel"));
    // Characters such as < are shown as written instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(systemFont(15, true));
    setTextColor(label, Qt::white);
    return label;
}

void presentToast(QWidget* box, double y, const QSizeF& textSize, QLabel* label)
{
    const double screenWidth = Application::mainScreenSize().width();
    // The box adds 10 on each side and 5 above and below. A text of 100 x 20 gives a box of 120 x
    // 30, and on a screen 400 wide it starts at 140.
    setFrame(label, QRectF(10, 5, textSize.width(), textSize.height()));
    setFrame(box, QRectF((screenWidth - textSize.width() - 20) / 2, y, textSize.width() + 20, textSize.height() + 10));
    box->show();
    box->raise();
}

} // namespace

namespace {

// A one-line toast (at most 290 points wide, cut at its tail) on the key window; nullptr without one.
QWidget* presentOneLineToast(const QString& text, double coordinateY)
{
    Window* window = Application::shared().keyWindow();
    if (!window) return nullptr;
    auto* box = makeToastBox(window);
    const TextBox measured = measureText(text, systemFont(17), 290, 9000);
    QLabel* label = makeToastLabel(box);
    QString line = text;
    // The label shows one line, so line breaks become spaces before the text is cut.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    label->setText(QFontMetricsF(label->font()).elidedText(line, Qt::ElideRight, measured.size.width()));
    presentToast(box, coordinateY, measured.size, label);
    return box;
}

} // namespace

QWidget* Alert::showMessage(const QString& text, double coordinateY)
{
    // A reply without a message (a null or empty "Message") shows no empty box.
    if (text.trimmed().isEmpty()) return nullptr;
    QWidget* box = presentOneLineToast(text, coordinateY);
    if (!box) return nullptr;
    // The fade starts at once and lasts for the whole time, without a still phase, and its end
    // removes the box. The returned pointer is therefore valid for a limited time and should be
    // held in a guarded one.
    Animation::opacity(box, 0.0, kToastDefaultSeconds * 1000, AnimationCurve::EaseInOut,
                       [box](bool) { removeFromSuperview(box); });
    return box;
}

QWidget* Alert::showMessage(const QString& text, double coordinateY, qint64 time)
{
    if (text.trimmed().isEmpty()) return nullptr;
    Window* window = Application::shared().keyWindow();
    if (!window) return nullptr;
    auto* box = makeToastBox(window);
    QLabel* label = makeToastLabel(box);
    // This form wraps the text at the screen's width less 20 and keeps its line breaks, in
    // contrast to the one-line toast.
    const TextBox measured = measureText(text, label->font(), Application::mainScreenSize().width() - 20, 9000);
    label->setText(measured.lines.join(QLatin1Char('\n')));
    presentToast(box, coordinateY, measured.size, label);
    // The time is in seconds and is the length of the fade: 3 gives 3000 ms. A negative time
    // counts as 0.
    Animation::opacity(box, 0.0, std::max<qint64>(0, time) * 1000, AnimationCurve::EaseInOut,
                       [box](bool) { removeFromSuperview(box); });
    return box;
}

QWidget* Alert::showMessage(const QString& text, double coordinateY, qint64 time, QObject* addTarget)
{
    Q_UNUSED(addTarget);
    if (text.trimmed().isEmpty()) return nullptr;
    QWidget* box = presentOneLineToast(text, coordinateY);
    if (!box) return nullptr;
    QPointer<QWidget> guarded(box);
    // Here the toast stays fully visible for the given seconds and then fades for two more, so a
    // time of 3 removes it after about 5 seconds. The box can go earlier with its window, which
    // the guarded pointer covers.
    Scheduler::shared().after(
        std::max<qint64>(0, time) * 1000,
        [guarded] {
            if (guarded)
                Animation::opacity(guarded, 0.0, 2000, AnimationCurve::EaseInOut,
                                   [guarded](bool) { removeFromSuperview(guarded); });
        },
        box);
    return box;
}

// --- network-error banner ---

namespace {

// Builds the banner and its content but leaves its frame and its showing to the callers, which
// place it differently.
QWidget* buildNetworkBanner(QWidget* parent, const QString& text, QObject* target)
{
    const double screenWidth = Application::mainScreenSize().width();
    auto* banner = new QWidget(parent);
    banner->setObjectName(QStringLiteral("showview2"));
    setTag(banner, 10);
    // A plain widget does not paint its palette's Window colour unless this is on.
    banner->setAutoFillBackground(true);
    QPalette pal = banner->palette();
    pal.setColor(QPalette::Window, Alert::networkBannerColor());
    banner->setPalette(pal);

    auto* label = new QLabel(banner);
    label->setObjectName(QStringLiteral("networkLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(systemFont(15, true));
    setTextColor(label, Qt::white);
    // Centred by the screen's width, not the parent's. At 400 wide the label runs from 125 to 275,
    // and the button stands to its left from 100 to 120.
    setFrame(label, QRectF(screenWidth / 2 - 75, 7, 150, 30));

    auto* button = new QPushButton(Alert::networkBannerGlyph(), banner);
    button->setObjectName(QStringLiteral("networkCloseButton"));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The button's text is a character of the icon font and needs this family to appear as a
    // symbol.
    QFont glyph(QStringLiteral("iconfont"));
    glyph.setPixelSize(20);
    button->setFont(glyph);
    const QColor glyphColor = colorWithHexString(QStringLiteral("#ECF0F1"));
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; color: %1; }").arg(glyphColor.name()));
    setFrame(button, QRectF(screenWidth / 2 - 100, 12, 20, 20));
    QPointer<QObject> receiver(target);
    QPointer<QPushButton> sender(button);
    // The target may be destroyed while the banner is still up, and the tap is then ignored. A tap
    // only informs the target; taking the banner away is left to showNetworkhide().
    QObject::connect(button, &QPushButton::clicked, button, [receiver, sender] {
        if (receiver && sender) deliverTap(receiver, false, sender);
    });
    return banner;
}

} // namespace

void Alert::showMessageNetwork2(const QString& text, QObject* target, QWidget* container, double coordinateY)
{
    if (!container) return;
    QWidget* banner = buildNetworkBanner(container, text, target);
    setFrame(banner, QRectF(0, coordinateY, Application::mainScreenSize().width(), kNetworkBannerHeight));
    banner->setProperty("rwaOverlay", true);
    banner->show();
    banner->raise();
    // Kept so that showNetworkhide() can find the banner again.
    m_showview2 = banner;
}

void Alert::showMessageNetwork(const QString& text, QWidget* tableView, QObject* target, double coordinateY)
{
    if (!tableView) return;
    QWidget* banner = buildNetworkBanner(tableView, text, target);
    setFrame(banner, QRectF(0, coordinateY, Application::mainScreenSize().width(), kNetworkBannerHeight));
    m_showview2 = banner;
    // The method is looked up by name, so any widget with an invokable
    // setTableHeaderView(QWidget*) takes the banner as its header. On other widgets it floats
    // above the content at the given height.
    if (tableView->metaObject()->indexOfMethod("setTableHeaderView(QWidget*)") >= 0) {
        QMetaObject::invokeMethod(tableView, "setTableHeaderView", Qt::DirectConnection, Q_ARG(QWidget*, banner));
    } else {
        banner->show();
        banner->raise();
    }
}

void Alert::showNetworkhide()
{
    // Does nothing when no banner is up, so it can be called on every successful reply.
    if (m_showview2) removeFromSuperview(m_showview2);
    m_showview2 = nullptr;
}

// --- push banner ---

void Alert::showMessage2(const QString& text, QObject* target, const QString& imagePath, double coordinateY)
{
    auto& nc = NotificationCenter::defaultCenter();
    // Added on first use and only once per alert, so repeated banners do not stack up handlers.
    if (!nc.isObserving(this, notify::kPushBannerTapped))
        nc.addObserver(this, notify::kPushBannerTapped, [this](const Notification&) { hideViewtabar(); });

    Window* window = AppState::shared()->window();
    // The key window stands in when the app state has no window; with neither, no banner is shown.
    if (!window) window = Application::shared().keyWindow();
    if (!window) return;
    const double W = Application::mainScreenSize().width();
    const double H = kPushBannerHeight;

    auto* banner = new QWidget(window);
    banner->setObjectName(QStringLiteral("showview"));
    banner->setProperty("rwaOverlay", true);
    setTag(banner, 10);
    banner->setAutoFillBackground(true);
    QPalette pal = banner->palette();
    pal.setColor(QPalette::Window, pushBannerColor());
    banner->setPalette(pal);
    // Starts one full height above its resting place, ready to slide down.
    setFrame(banner, QRectF(0, coordinateY - H, W, H));

    auto* avatar = new RoundImageView(banner);
    avatar->setObjectName(QStringLiteral("avatarImageView"));
    // The frame comes before the image request, which reads the view's size, and the placeholder
    // before it too, so that it cannot replace an image that is already there.
    setFrame(avatar, QRectF(10, 15, 40, 40));
    avatar->setPixmap(Bundle::image(QStringLiteral("noavatar_middle")));
    loadRemoteImage(avatar, imagePath);

    auto* label = new QLabel(banner);
    label->setObjectName(QStringLiteral("pushLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(systemFont(15, true));
    setTextColor(label, Qt::white);
    const TextBox lines = measureText(text, label->font(), W - 100, 9000, 2);
    label->setText(lines.lines.join(QLatin1Char('\n')));
    setFrame(label, QRectF(60, 12, W - 100, 40));

    auto* button = new QPushButton(banner);
    button->setObjectName(QStringLiteral("pushTapButton"));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Created last and as large as the banner, the button lies over the avatar and the text and
    // receives the taps for all of it.
    setFrame(button, QRectF(0, 0, W, H));
    QPointer<QObject> receiver(target);
    QPointer<QPushButton> sender(button);
    connect(button, &QPushButton::clicked, button, [receiver, sender] {
        if (receiver && sender) deliverTap(receiver, true, sender);
    });
    // Mouse events reach the button first because it covers the banner, so the swipe has to be
    // watched on it as well as on the banner.
    button->installEventFilter(this);
    banner->installEventFilter(this);

    banner->show();
    banner->raise();
    m_showview = banner;

    // 1 s in, 3.5 s still, 1 s out together with a fade; then gone.
    QPointer<QWidget> guarded(banner);
    const QRectF shown(0, coordinateY, W, H);
    const QRectF hidden(0, coordinateY - H, W, H);
    // The three phases are chained, each started by the end of the one before. A swipe or a tap
    // can remove the banner at any point, so every step checks the guarded pointer first.
    Animation::frame(banner, shown, kPushSlideMs, AnimationCurve::EaseInOut, [guarded, shown, hidden](bool) {
        if (!guarded) return;
        Scheduler::shared().after(
            kPushStillMs,
            [guarded, shown, hidden] {
                if (!guarded) return;
                // hideViewtabar() may already be fading the banner, so this fade starts from the
                // present opacity instead of jumping back to full.
                const double fromOpacity = opacityOf(guarded);
                Animation::start(
                    guarded, kPushSlideMs, AnimationCurve::EaseInOut,
                    [guarded, shown, hidden, fromOpacity](double p) {
                        if (!guarded) return;
                        setFrame(guarded,
                                 QRectF(shown.x(), shown.y() + (hidden.y() - shown.y()) * p, shown.width(), shown.height()));
                        // Position and opacity follow the same progress: halfway through, the
                        // banner is half a height up and has half its starting opacity.
                        setOpacity(guarded, fromOpacity * (1 - p));
                    },
                    [guarded](bool) { removeFromSuperview(guarded); });
            },
            guarded);
    });
}

void Alert::hideViewtabar()
{
    QPointer<QWidget> banner = m_showview;
    // A banner without a parent has already been removed and is just waiting for its deletion, so
    // it gets no new animation.
    if (!banner || !banner->parent()) return;
    Animation::opacity(banner, 0.0, kPushSlideMs, AnimationCurve::EaseInOut, [banner](bool) { removeFromSuperview(banner); });
}

void Alert::moveImage(QObject* recognizer)
{
    Q_UNUSED(recognizer);
    // The swipe takes the banner away at once, without a fade; the slide and the timer that are
    // still pending then find their guarded pointer empty.
    if (m_showview) removeFromSuperview(m_showview);
}

} // namespace rwa
