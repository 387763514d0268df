#pragma once
// What the registration screens share: the row of step dots, the form's fields and
// buttons, the draft of step 1 that step 2 sends, the toasts at a fraction of the
// screen height, the "SocialInfo" texts of a first social sign-in and the panel
// that moves over the keyboard.
#include <QLineEdit>
#include <QPushButton>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <chrono>

namespace rwa {

class ViewController;

// The phone number and password of registration step 1: held in memory for the
// run only, never written to the defaults, dropped once the account exists.
class RegistrationDraft {
public:
    static void keep(const QString& phone, const QString& password);
    static QString phone();
    static QString password();
    static void clear();
};

namespace reg {

// A row of `dots` step dots named "registrationStepDots", the first `reached` drawn
// full ("corvani_tips_point"), the others hollow ("corvani_tips"). It is a child of
// `parent`, its top on the top of `panel` and its centre on the panel's centre (both
// in the parent's coordinates), (rowUnits × H / 35.5) by H / 35.5; dot i at x =
// i × H / spacingDivisor, y = `dotY`, each H / 66.5 square.
QWidget* registrationStepDots(QWidget* parent, QWidget* panel, int dots, int reached, double spacingDivisor = 32.5,
                              double dotY = 0, double rowUnits = 6);
// Redraws a row's dots for the pink page (white), for a row that lies over the page.
void showDotsOnPage(QWidget* row);
// How many dots of a row are drawn full.
int reachedDots(const QWidget* row);

// A form field with a tag, a placeholder and the screen's look.
QLineEdit* field(QWidget* parent, const QString& name, int tag, const QString& placeholder, const QRectF& frame);
// A rounded pink action button.
QPushButton* actionButton(QWidget* parent, const QString& name, const QString& title, const QRectF& frame);
// A plain label (plain text only).
QWidget* label(QWidget* parent, const QString& name, const QString& text, const QRectF& frame, int fontSize = 15,
               const QColor& color = Qt::black, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A white panel with rounded corners.
QWidget* panel(QWidget* parent, const QString& name, const QRectF& frame);
// A panel whose top `strip` points are the page itself: its white surface (a child
// named "panelSurface", under everything else the panel holds) starts below them.
QWidget* panelUnderStrip(QWidget* parent, const QString& name, const QRectF& frame, double strip);

// A toast at y = H / divisor (default duration, or held for `time`).
void toast(const QString& text, double divisor);
void toastFor(const QString& text, double divisor, std::chrono::seconds time);

// The JSON text of `info`: pretty-printed, or compact and trimmed.
QString jsonText(const QVariantMap& info, bool pretty);

// The "SocialInfo" of the profile form and of the binding screen (see their screens).
QVariantMap socialInfoForNewProfile(const QVariantMap& dataLoatDict, const QString& invitationCode);
QVariantMap socialInfoForBinding(const QVariantMap& dataLoatDict);

// Moves `panel` over the keyboard: on will-show, when the keyboard height plus
// `needed` passes the screen height, up to y = H − K − `keepAbove`; on will-hide back
// to `restY`; 0.25 s each. Observes for `owner`'s lifetime.
void followKeyboard(QObject* owner, QWidget* panel, double needed, double keepAbove, double restY);

// A press on `view` that no control takes (its background, panels, labels) takes the
// keyboard away from `fields`.
void resignOnTouch(QWidget* view, const QList<QWidget*>& fields);

// "app stack": the screen in the app's pink-bar navigation stack.
ViewController* inAppStack(ViewController* root);

// The QR reader presented over `opener` in the app stack; the text it reads goes into
// `field` (when the field is still there).
void scanInto(ViewController* opener, QLineEdit* field);

// The registration's four option pages' sign-in reply handling is in RadioViewController.

} // namespace reg
} // namespace rwa
