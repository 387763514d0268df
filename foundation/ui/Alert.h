#pragma once
// The app's own dialog, toasts and banners.
//
// Dialog: a full-screen overlay on the key window, a backdrop of black at 30 %
// and a light card in the middle with an orange title behind an information
// mark, an optional message, optional inputs (alertStyle) and buttons. It
// answers through an AlertDelegate and the click / cancel callbacks, and goes
// away by itself when any button is tapped; a tap on the backdrop never closes
// it. Use:
//
//     auto* alert = new Alert(QStringLiteral("提示"), QStringLiteral("确定退出登录?"), nullptr,
//                             QStringLiteral("取消"), {QStringLiteral("确定")});
//     alert->setClickBlock([](Alert*, qint64 index) { ... });
//     alert->show();   // the key window owns it from here on
//
// Toasts: Alert::showMessage(text, y) (one line, fades over 3 s) and
// Alert::showMessage(text, y, seconds) (wrapping, fades over the seconds). An empty
// or blank text shows nothing (nullptr).
//
// Banners, carried by an Alert made with the plain constructor and never shown
// as a dialog: the network-error banner (showMessageNetwork2 / showMessageNetwork,
// hidden by showNetworkhide) and the in-app push banner (showMessage2).
//
// Banner targets receive the taps either by deriving from AlertBannerTarget or
// through an invokable method onTap2(QObject*) / onTap3(QObject*).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/core/NotificationNames.h"

namespace rwa {

class AlertDelegate;
struct Notification;

// The receiver of the banners' taps.
class AlertBannerTarget {
public:
    virtual ~AlertBannerTarget() = default;
    virtual void onTap2(QAbstractButton* sender) { Q_UNUSED(sender); } // the network banner's glyph button
    virtual void onTap3(QAbstractButton* sender) { Q_UNUSED(sender); } // the push banner
};

class Alert : public QWidget {
    Q_OBJECT
public:
    using ClickBlock = std::function<void(Alert* alert, qint64 buttonIndex)>;
    using CancelBlock = std::function<void(Alert* alert)>;

    // Input styles.
    enum Style : qint64 {
        StyleDefault = 0,          // no input
        StyleSecureText = 1,       // a text view 100 high with secure entry
        StylePlainText = 2,        // a text view 100 high
        StyleLoginAndPassword = 3, // a text view 40 high over a password field 40 high
    };

    // Look and geometry.
    static constexpr double kCardWidth = 280;
    static constexpr double kWideCardMargin = 40;  // a card for a long message: screen width less this
    static constexpr int kLongMessageLength = 100; // UTF-16 units above which the card is wide
    static constexpr double kButtonHeight = 44;
    static constexpr double kTitleTop = 15;
    static constexpr double kIconSide = 20;
    static constexpr qint64 kPresentationMs = 300;
    static constexpr double kInputBorderWidth = 0.3; // the inputs' hairline border, grey 132
    static constexpr double kInputCornerRadius = 2;
    static constexpr qint64 kBackdropFadeMs = 150;
    static QColor titleColor() { return QColor(255, 127, 70); }
    static QColor buttonTitleColor() { return QColor(57, 170, 196); }
    static QColor buttonHighlightedTitleColor() { return QColor(132, 132, 132); }
    static QColor grayButtonTitleColor() { return QColor(128, 128, 128); }
    static QColor backdropColor() { return QColor::fromRgbF(0, 0, 0, 0.3f); }
    static QList<double> presentationScales() { return {0.8, 1.05, 0.98, 1.0}; }

    // Posted by the platform when the status-bar orientation changed; a shown alert lays itself out again.
    static QString statusBarOrientationNotification() { return notify::kStatusBarOrientation; }

    // The plain constructor: an alert that carries banners (or, unused, an empty dialog).
    explicit Alert(QWidget* parent = nullptr);
    // A dialog. `message` absent: no message view (an empty text still gets one).
    // `cancelButtonTitle` present: it becomes the first title and every button takes the cancel path.
    Alert(const QString& title, const std::optional<QString>& message, AlertDelegate* delegate,
          const std::optional<QString>& cancelButtonTitle, const QStringList& otherButtonTitles);
    ~Alert() override;

    // --- state ---
    QString titleText() const { return m_titleText; }
    std::optional<QString> messageText() const { return m_messageText; }
    QStringList argsArray() const { return m_argsArray; }
    bool hasCancelBtn() const { return m_hasCancelBtn; }
    AlertDelegate* delegate() const;

    // The message font (default: the system font of size 14). Applied at once to a message view that exists.
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    // Text alignment of the message: 0 left, 1 centred (default), 2 right, 3 justified, 4 natural.
    qint64 contentAlignment() const { return m_contentAlignment; }
    void setContentAlignment(qint64 alignment) { m_contentAlignment = alignment; }
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing) { m_lineSpacing = spacing; }
    double paragraphSpacing() const { return m_paragraphSpacing; }
    void setParagraphSpacing(double spacing) { m_paragraphSpacing = spacing; }

    qint64 alertStyle() const { return m_alertStyle; }
    // Styles 1 to 3 create the inputs at once and start following the keyboard.
    void setAlertStyle(qint64 style);
    QTextEdit* textField() const { return m_textField; }
    void setTextField(QTextEdit* textField);
    QLineEdit* passwordTextField() const { return m_passwordTextField; }
    void setPasswordTextField(QLineEdit* field);

    // With one or two buttons: the first button is grey and takes no taps.
    bool isGray() const { return m_isGray; }
    void setIsGray(bool gray) { m_isGray = gray; }
    // Whether the member can select (and so copy) the message's text; off by default.
    bool isMessageSelectable() const { return m_messageSelectable; }
    void setMessageSelectable(bool on) { m_messageSelectable = on; }
    // A payload for the caller; the alert never reads it.
    QVariant object() const { return m_object; }
    void setObject(const QVariant& object) { m_object = object; }

    ClickBlock clickBlock() const { return m_clickBlock; }
    void setClickBlock(ClickBlock block) { m_clickBlock = std::move(block); }
    CancelBlock cancelBlock() const { return m_cancelBlock; }
    void setCancelBlock(CancelBlock block) { m_cancelBlock = std::move(block); }

    // The card and its title and message views (rebuilt at every layout).
    QWidget* alertView() const { return m_alertView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QTextEdit* messageLabel() const { return m_messageLabel; }
    // The banners this alert shows: push banner, network-error banner.
    QWidget* showview() const { return m_showview; }
    QWidget* showview2() const { return m_showview2; }

    // --- dialog ---
    // Queued on the main queue: lays out, adds the alert to the key window, ends
    // editing there and plays the card's entrance.
    void show();
    // Takes the alert off its window at once; a shown alert is deleted afterwards.
    void dismiss();
    // Rebuilds the card from the stored state.
    void needsDisplay();
    void performPresentationAnimation();
    // The buttons' actions.
    void buttonClick(QAbstractButton* button);
    void cancalClick(QAbstractButton* button);
    // The keyboard moves of the card.
    void keyBoardWillShow(const Notification& notification);
    void keyBoardWillHide(const Notification& notification);
    // Escape on the window: the cancel button's tap when the dialog has one; false
    // (the dialog stays) without one.
    Q_INVOKABLE bool closeByEscape();
    // Enter on the window: the button of an alert that has only one (a message to take
    // note of); false (the alert stays) when it offers a choice.
    Q_INVOKABLE bool pressByReturn();
    // The card's buttons, in button order (tags 0 .. n-1).
    QList<QAbstractButton*> buttons() const;

    // The platform's own message box: title "提示", the message, one "确定" button, tag 10.
    static void showWithMessage(const QString& message);
    // The 40 x 40 information mark of the title (decoded once).
    static QImage getiImage();

    // --- toasts; each returns its box (it removes itself when faded) ---
    static QWidget* showMessage(const QString& text, double coordinateY);
    static QWidget* showMessage(const QString& text, double coordinateY, qint64 time);
    // One line, held for `time` seconds, then faded over 2 s; the target is not used.
    static QWidget* showMessage(const QString& text, double coordinateY, qint64 time, QObject* addTarget);
    static constexpr qint64 kToastDefaultSeconds = 3;

    // --- network-error banner ---
    static QColor networkBannerColor() { return QColor(190, 49, 72); }
    static QString networkBannerGlyph() { return QString(QChar(0xE6D4)); }
    static constexpr double kNetworkBannerHeight = 44;
    // Builds the banner (tag 10) at y in `container`; its glyph button sends onTap2 to `target`.
    void showMessageNetwork2(const QString& text, QObject* target, QWidget* container, double coordinateY);
    // The same banner, installed as the table view's header: through its invokable
    // setTableHeaderView(QWidget*) when it has one, else laid over the table's top.
    void showMessageNetwork(const QString& text, QWidget* tableView, QObject* target, double coordinateY);
    // Takes the banner off its superview.
    void showNetworkhide();

    // --- push banner ---
    static constexpr double kPushBannerHeight = 64;
    static constexpr qint64 kPushSlideMs = 1000;
    static constexpr qint64 kPushStillMs = 3500;
    static QColor pushBannerColor() { return QColor(68, 68, 68); }
    // Builds the banner on the app delegate's window (or the key window), slides it
    // down to y, keeps it 3.5 s and slides it away; a tap sends onTap3 to `target`.
    void showMessage2(const QString& text, QObject* target, const QString& imagePath, double coordinateY);
    // "hideViewtabar": fades the push banner out over 1 s and removes it.
    void hideViewtabar();
    // The banner's upward swipe: removes it at once.
    void moveImage(QObject* recognizer = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commonInit();
    QSizeF screenSize() const;
    void layoutButtons(double top, double width);
    void observeKeyboard();
    void resignInputs();

    QString m_titleText;
    std::optional<QString> m_messageText;
    QStringList m_argsArray;
    bool m_hasCancelBtn = false;
    bool m_cancelMovedToEnd = false;
    AlertDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject; // set when the delegate is a QObject: guards its lifetime
    bool m_delegateIsObject = false;
    QFont m_font;
    qint64 m_contentAlignment = 1;
    double m_lineSpacing = 0;
    double m_paragraphSpacing = 0;
    qint64 m_alertStyle = 0;
    QPointer<QTextEdit> m_textField;
    QPointer<QLineEdit> m_passwordTextField;
    bool m_isGray = false;
    bool m_messageSelectable = false;
    QVariant m_object;
    ClickBlock m_clickBlock;
    CancelBlock m_cancelBlock;
    QColor m_backgroundColor;

    QPointer<QWidget> m_alertView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QTextEdit> m_messageLabel;
    QList<QPointer<QAbstractButton>> m_buttons;
    bool m_presented = false;
    QPointer<QWidget> m_keysBefore; // what had the keys when the alert came

    QPointer<QWidget> m_showview;
    QPointer<QWidget> m_showview2;
    QPoint m_swipeStart;
};

} // namespace rwa
