#pragma once
// The verification pop-up: a full-screen view laid over the key window that lets
// the member finish a missing verification step in place. One instance per showing;
// it deletes itself when it closes.
//
//   auto* pop = new RWAlretView();
//   pop->controller = screen;       // receives the photo sheet, the picker, the call-time screen
//   pop->tell = serviceNumber;      // the number the call button dials (after a confirmation)
//   pop->type = RWAlretView::BindPhone;
//   pop->show();
//
// Panels (object names), by type:
//   0 "noCallView": "noCallPhone", "noCallyzm", "Obtain", "confirm"; close "delete1"
//   1 "passCallView": "number", "callButton", "timeButton"; close "delete2"
//   2 "noUserView": name form "noUserPassView" ("nouserName", "nouserNum", "userIcon"),
//     approved name "passView" ("passname", "passnum", "nameIcon"), photo form
//     "nouserView" ("userImage", "UserIcon1"), photo under review "userPassView"
//     ("userIcon2"), "commitButton"; close "delete3"
//   3 "passPhoneView": "sureButton"; close "delete4"
//
// The phone number on panel 1 is masked by position (characters 4 to 9 become
// "******"); a number shorter than 9 characters stays as it is.
#include "foundation/ui/PopupCardPresentation.h"
#include "features/common/IdentityForm.h"
#include "foundation/ui/RWImageView.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class GestureRecognizer;
class ViewController;

class RWAlretView : public PopupCardPresentation {
    Q_OBJECT
public:
    enum Type : qint64 { BindPhone = 0, CallService = 1, Identity = 2, PhoneVerified = 3 };

    static constexpr double kSideMargin = 20; // panels are the screen width less 40
    static constexpr double kPhoneToastDivisor = 1.35;
    static constexpr double kReplyToastDivisor = 1.21;
    static constexpr qint64 kReplyToastSeconds = 3;
    static constexpr double kTallScreenHeight = 736;
    static constexpr double kTallPanelHeight = 430;
    static constexpr double kPanelHeight = 400;
    static constexpr double kReviewPartHeight = 250;
    static constexpr double kPickedImageWidth = 85;

    explicit RWAlretView(QWidget* parent = nullptr);
    ~RWAlretView() override;

    // Set by the opener before show().
    QPointer<ViewController> controller;
    QString tell;
    qint64 type = BindPhone;

    // Lays out the panel of `type`.
    void needsDisplay() override;

    // The whole text is a mobile number (formCheck::isMobileNumber).
    static bool checkTelNumber(const QString& text);
    // Characters 4 to 9 replaced by "******"; shorter than 9 characters: unchanged.
    static QString maskedNumber(const QString& number);

    // Panel 0.
    void obtain();
    void confirmBinding();
    void startTime();
    // Greys panel 0 and switches its fields and buttons off.
    void freshUI();
    // Panel 1.
    void call();
    void appointment();
    // Panel 2.
    void userMessage();
    void setImage();
    void commit();
    void UploadIdCardPhoto();
    // Shows the parts of panel 2 a status reply calls for.
    void applyStatus(const IdentityStatus& status);
    // Any close button; panel 3's button.
    void sure() { dismiss(); }

    // State of panel 2 (for tests and the screenshot scenes).
    qint64 IDApproved() const { return m_status.IDApproved; }
    qint64 IDImgApproved() const { return m_status.IDImgApproved; }
    bool hasChosenPhoto() const { return !m_chosenPhoto.isNull(); }
    bool statusLoaded() const { return m_statusLoaded; }
    double panelWidth() const;
    double identityPanelHeight() const { return m_viewHeight; }

    // Outlets.
    QWidget* noCallView() const { return m_noCallView; }
    QLineEdit* noCallPhone() const { return m_noCallPhone; }
    QLineEdit* noCallyzm() const { return m_noCallyzm; }
    QPushButton* Obtain() const { return m_obtain; }
    QPushButton* confirm() const { return m_confirm; }
    QWidget* passCallView() const { return m_passCallView; }
    QLabel* number() const { return m_number; }
    QWidget* noUserView() const { return m_noUserView; }
    QLineEdit* nouserName() const { return m_nouserName; }
    QLineEdit* nouserNum() const { return m_nouserNum; }
    RWImageView* userImage() const { return m_userImage; }
    QWidget* passPhoneView() const { return m_passPhoneView; }

protected:
    void resignInputs() override;

private:
    void build();
    QWidget* makePanel(const QString& name, double height);
    QPushButton* makeClose(QWidget* panel, const QString& name);
    void showPanel(QWidget* panel, QPushButton* close, double height);
    void restoreObtain();

    QPointer<QWidget> m_noCallView, m_passCallView, m_noUserView, m_passPhoneView;
    QPointer<QPushButton> m_delete1, m_delete2, m_delete3, m_delete4;
    QPointer<QLineEdit> m_noCallPhone, m_noCallyzm, m_nouserName, m_nouserNum;
    QPointer<QPushButton> m_obtain, m_confirm, m_callButton, m_timeButton, m_commitButton, m_sureButton;
    QPointer<QPushButton> m_userIcon;
    QPointer<QLabel> m_number, m_passname, m_passnum, m_nameIcon, m_UserIcon1, m_userIcon2;
    QPointer<QWidget> m_noUserPassView, m_passView, m_nouserView, m_userPassView;
    QPointer<RWImageView> m_userImage;
    QPointer<GestureRecognizer> m_photoTap;
    IdentityStatus m_status;
    bool m_statusLoaded = false;
    QImage m_chosenPhoto; // kept in memory only, gone with the pop-up
    double m_viewHeight = kPanelHeight;
};

} // namespace rwa
