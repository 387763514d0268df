/*
 * Builds the widgets, texts and small behaviours that the registration screens have in common, and
 * keeps the draft phone number and password in memory between steps. The draft lives in two
 * function-local strings: keep() fills them, and clear() wipes them, also when the session is
 * cleared. The step dots carry their state in their object names, which the recolouring and
 * counting functions read back. Both social sign-in maps start from the same device entries.
 * Callbacks that may fire after a screen is gone hold their widgets through QPointer.
 */
#include "features/account/RegistrationKit.h"

#include "features/account/BarcodeViewController.h"
#include "features/common/LoginSession.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/Animation.h"
#include "platform/views/Keyboard.h"
#include "platform/views/ViewController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace rwa {

namespace {
// Returned by reference so that keep() and clear() change the one stored string. It is built on
// first use and lasts until the program ends.
QString& draftPhone()
{
    static QString s;
    return s;
}
QString& draftPassword()
{
    static QString s;
    return s;
}

// A step dot: on a white panel a pink dot or a grey ring; on the pink page a white dot
// or a white ring.
QPixmap dotPixmap(int side, bool full, bool onPage = false)
{
    // The bitmap has twice the pixels in each direction and a device ratio of 2, while the painter
    // still works in points: side 10 gives 20 by 20 pixels drawn with coordinates 0 to 10.
    QPixmap pm(side * 2, side * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = onPage ? QColor(Qt::white) : brandPink();
    p.setPen(QPen(full ? ink : onPage ? QColor(Qt::white) : QColor(200, 200, 200), 1));
    p.setBrush(full ? QBrush(ink) : onPage ? QBrush(Qt::NoBrush) : QBrush(Qt::white));
    // The half-point inset keeps the 1-point outline inside the bitmap: for side 10 the path runs
    // from 0.5 to 9.5 and its stroke from 0 to 10. Without it the ring would be cut at its edges.
    p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    return pm;
}
} // namespace

// The function-local static makes the connection once, on the first call, however often a draft is
// kept. Later calls only replace the two strings.
void RegistrationDraft::keep(const QString& phone, const QString& password)
{
    // A log-out, by the member or by the service, drops the draft with the session.
    static const QMetaObject::Connection dropAtLogOut = QObject::connect(
        &CKHttpCommunicate::sharedInstance(), &CKHttpCommunicate::sessionCleared, [] { RegistrationDraft::clear(); });
    Q_UNUSED(dropAtLogOut);
    draftPhone() = phone;
    draftPassword() = password;
}
QString RegistrationDraft::phone()
{
    return draftPhone();
}
QString RegistrationDraft::password()
{
    return draftPassword();
}
void RegistrationDraft::clear()
{
    // The characters are overwritten before the strings are emptied. The order matters, since
    // after clear() there would be nothing left for fill() to overwrite.
    draftPhone().fill(QLatin1Char(' '));
    draftPassword().fill(QLatin1Char(' '));
    draftPhone().clear();
    draftPassword().clear();
}

namespace reg {

// All sizes scale with the screen height H. With H = 665 a dot is 10 points wide, the default
// spacing puts dots about 20.5 apart, and the default row is about 112 wide and 18.7 high.
QWidget* registrationStepDots(QWidget* parent, QWidget* panel, int dots, int reached, double spacingDivisor, double dotY,
                              double rowUnits)
{
    const double H = screenHeight();
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("registrationStepDots"));
    row->setAttribute(Qt::WA_TranslucentBackground);
    const double w = rowUnits * H / 35.5, h = H / 35.5;
    // The panel's frame in the parent's coordinates (its own bounds when the row sits inside it).
    QRectF p(0, 0, screenWidth(), 0);
    // The panel may be the parent itself, its direct child or a deeper descendant, and each case
    // needs another way to reach the parent's coordinates. With a null or unrelated panel the row
    // is centred on the screen width, at the top of the parent.
    if (panel == parent) p = QRectF(QPointF(0, 0), frameOf(panel).size());
    else if (panel && panel->parentWidget() == parent) p = frameOf(panel);
    else if (panel && parent->isAncestorOf(panel)) p = QRectF(panel->mapTo(parent, QPoint(0, 0)), frameOf(panel).size());
    const double side = H / 66.5;
    // Dots placed below the row's own height or past its width still show (nothing clips
    // them), the last one whole where the pixel grid rounds it out by one.
    const double width = std::max(w, (dots - 1) * H / spacingDivisor + side) + 1;
    // The left edge comes from the nominal width w and not from the widened one, so extra room for
    // dots is added on the right only and the first dot stays where the layout puts it.
    setFrame(row, QRectF(p.center().x() - w / 2, p.top(), width, std::max(h, dotY + side)));
    for (int i = 0; i < dots; ++i) {
        auto* dot = new QLabel(row);
        // The name is the dot's state: showDotsOnPage() and reachedDots() tell full dots from
        // hollow ones by it, so a change here must be made there too.
        dot->setObjectName(i < reached ? QStringLiteral("corvani_tips_point") : QStringLiteral("corvani_tips"));
        dot->setPixmap(dotPixmap(qRound(side), i < reached));
        // The pixmap is drawn for a side rounded to whole points, so it is scaled to fill whatever
        // size the label's frame gets.
        dot->setScaledContents(true);
        setFrame(dot, QRectF(i * H / spacingDivisor, dotY, side, side));
    }
    row->setProperty("reachedDots", reached);
    // A child added to a parent that is already visible stays hidden until it is shown. Raising it
    // puts the dots over the siblings created before.
    row->show();
    row->raise();
    return row;
}

// Only the pixmaps are replaced. Names and positions stay, so reachedDots() gives the same count
// afterwards. A null row is ignored.
void showDotsOnPage(QWidget* row)
{
    if (!row) return;
    const int side = qRound(screenHeight() / 66.5);
    for (QLabel* dot : row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        dot->setPixmap(dotPixmap(side, dot->objectName() == QLatin1String("corvani_tips_point"), true));
}

// Counts the children that bear the full dot's name; a null row gives 0.
int reachedDots(const QWidget* row)
{
    return row ? row->findChildren<QLabel*>(QStringLiteral("corvani_tips_point")).size() : 0;
}

QLineEdit* field(QWidget* parent, const QString& name, int tag, const QString& placeholder, const QRectF& frame)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    // A tag of 0 means that the field gets no tag, so it can't be looked up by one.
    if (tag) setTag(f, tag);
    f->setPlaceholderText(placeholder);
    f->setFont(systemFontOfSize(15));
    f->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid #e2e2e2; background: transparent;"
                                    " color: black; padding-left: 4px; }"));
    setFrame(f, frame);
    return f;
}

QPushButton* actionButton(QWidget* parent, const QString& name, const QString& title, const QRectF& frame)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    // Without a focus policy, a press on the button leaves the focus, and so the keyboard, with
    // the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(systemFontOfSize(16));
    b->setStyleSheet(QStringLiteral("QPushButton { background: #f7aaa5; color: white; border: none; border-radius: 5px; }"
                                    " QPushButton:disabled { background: #f9c7c3; }"));
    setFrame(b, frame);
    return b;
}

QWidget* label(QWidget* parent, const QString& name, const QString& text, const QRectF& frame, int fontSize, const QColor& color,
               Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(systemFontOfSize(fontSize));
    l->setAlignment(align);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    setFrame(l, frame);
    return l;
}

QWidget* panelUnderStrip(QWidget* parent, const QString& name, const QRectF& frame, double strip)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    setFrame(p, frame);
    auto* surface = new QWidget(p);
    surface->setObjectName(QStringLiteral("panelSurface"));
    surface->setAttribute(Qt::WA_StyledBackground, true);
    surface->setStyleSheet(QStringLiteral("#panelSurface { background: white; border-radius: 8px; }"));
    // The surface gives up the strip at its top and still ends at the panel's bottom: a 400-point
    // panel with a strip of 34 has its surface at y 34, 366 high.
    setFrame(surface, QRectF(0, strip, frame.width(), frame.height() - strip));
    surface->lower();
    return p;
}

QWidget* panel(QWidget* parent, const QString& name, const QRectF& frame)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    p->setAttribute(Qt::WA_StyledBackground, true);
    // The rule is bound to the panel's own object name, otherwise the white rounded background
    // would pass down to the child widgets. The name must therefore be usable as a style sheet id.
    p->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 8px; }").arg(name));
    setFrame(p, frame);
    return p;
}

// A larger divisor puts the toast nearer the top: on a screen 800 high, 2 gives y 400 and 4 gives
// y 200.
void toast(const QString& text, double divisor)
{
    Alert::showMessage(text, screenHeight() / divisor);
}
void toastFor(const QString& text, double divisor, std::chrono::seconds time)
{
    Alert::showMessage(text, screenHeight() / divisor, time.count());
}

QString jsonText(const QVariantMap& info, bool pretty)
{
    const QByteArray json = QJsonDocument::fromVariant(info).toJson(pretty ? QJsonDocument::Indented : QJsonDocument::Compact);
    const QString text = QString::fromUtf8(json);
    // The indented form keeps the line break that QJsonDocument writes at its end.
    return pretty ? text : text.trimmed();
}

namespace {
// The entries common to both "SocialInfo" maps. "JPushID" is left out altogether while there is no
// push registration id, instead of being sent empty.
QVariantMap deviceInfo()
{
    QVariantMap m;
    m.insert(QStringLiteral("Channel"), QStringLiteral("AppStore"));
    m.insert(QStringLiteral("signupDevice"), QStringLiteral("ios %1").arg(systemVersionText()));
    m.insert(QStringLiteral("loginMethod"), 1);
    m.insert(QStringLiteral("AppVersion"), ServiceConfig::shortVersion());
    const QString push = currentPushRegistrationId();
    if (!push.isEmpty()) m.insert(QStringLiteral("JPushID"), push);
    return m;
}
} // namespace

// A key that `d` lacks is still inserted, with an invalid value, so the map has the same keys
// whatever the social service returned. "SocialType" is read from the defaults here, whereas
// socialInfoForBinding() takes it from `d`.
QVariantMap socialInfoForNewProfile(const QVariantMap& d, const QString& invitationCode)
{
    QVariantMap m = deviceInfo();
    for (const char* key :
         {"OpenID", "Token", "UserName", "Sex", "Province", "City", "MainPhoto", "Birthday", "Income", "MinAge", "MaxAge"})
        m.insert(QString::fromLatin1(key), d.value(QString::fromLatin1(key)));
    m.insert(QStringLiteral("SocialType"), UserDefaults::standard().formattedForKey(QStringLiteral("SocialType")));
    m.insert(QStringLiteral("InvitationCode"), invitationCode);
    return m;
}

// Only the four identifying entries come from `d`. The profile entries are present but blank and
// the ages are 0, even if `d` has values for them; there is no "InvitationCode".
QVariantMap socialInfoForBinding(const QVariantMap& d)
{
    QVariantMap m = deviceInfo();
    for (const char* key : {"SocialType", "OpenID", "Token", "Sex"})
        m.insert(QString::fromLatin1(key), d.value(QString::fromLatin1(key)));
    for (const char* key : {"UserName", "Province", "City", "MainPhoto", "Birthday", "Income"})
        m.insert(QString::fromLatin1(key), QString());
    m.insert(QStringLiteral("MinAge"), 0);
    m.insert(QStringLiteral("MaxAge"), 0);
    return m;
}

// `needed` decides whether the panel moves, `keepAbove` how far. With H = 800, needed = 550 and
// keepAbove = 480, a keyboard of 300 gives 850 > 800 and moves the top to 20; a keyboard of 200
// gives 750 and leaves the panel alone.
void followKeyboard(QObject* owner, QWidget* panel, double needed, double keepAbove, double restY)
{
    QPointer<QWidget> p(panel);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(owner, Keyboard::willShowNotification(), [p, needed, keepAbove](const Notification& n) {
        if (!p) return;
        const double K = Keyboard::height(n), H = screenHeight();
        if (K + needed > H) {
            QRectF f = frameOf(p);
            f.moveTop(H - K - keepAbove);
            Animation::frame(p, f, 250);
        }
    });
    center.addObserver(owner, Keyboard::willHideNotification(), [p, restY](const Notification&) {
        // The observer is tied to the owner, which may outlive the panel, hence the check. The
        // panel goes to restY whether or not the show handler had moved it.
        if (!p) return;
        QRectF f = frameOf(p);
        f.moveTop(restY);
        Animation::frame(p, f, 250);
    });
}

namespace {
// Clears the focus of its fields on a press that reaches the watched view.
class FieldResigner : public QObject {
public:
    // Being a child of the watched view, the filter is deleted with it, and eventFilter() can
    // recognise the view as its parent.
    FieldResigner(QObject* watched, const QList<QWidget*>& fields) : QObject(watched)
    {
        for (QWidget* f : fields) m_fields << f;
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::MouseButtonPress) {
            for (const QPointer<QWidget>& f : m_fields)
                if (f) f->clearFocus();
        }
        // The press is never consumed, so the view still handles it as usual after the fields have
        // lost focus.
        return false;
    }

private:
    QList<QPointer<QWidget>> m_fields;
};
} // namespace

void resignOnTouch(QWidget* view, const QList<QWidget*>& fields)
{
    // The view owns the filter, so nothing keeps the pointer. Each call installs a further one.
    new FieldResigner(view, fields);
}

ViewController* inAppStack(ViewController* root)
{
    return ATNavigationController::createAppNavigationController(root);
}

void scanInto(ViewController* opener, QLineEdit* field)
{
    auto* reader = new BarcodeViewController();
    opener->presentViewController(inAppStack(reader), true);
    QPointer<QLineEdit> target(field);
    // The field is held weakly because the form may be gone by the time a code is read. setText()
    // replaces the whole text and emits textChanged but not textEdited.
    reader->outPutResult([target](const QString& text) {
        if (target) target->setText(text);
    });
}

} // namespace reg
} // namespace rwa
