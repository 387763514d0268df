#pragma once
// What the identity screen and the verification pop-up share: the review states
// of the legal name / ID number and of the ID-card photo, the form's checks, the
// photo choice and the upload.
//
// ID photos never touch the disk: a chosen picture lives in the memory of the
// screen or pop-up that holds it until it is uploaded or that screen closes, and
// it is never written to the photo album, whatever its source.
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QLabel;
class QWidget;
class QObject;

namespace rwa {

class RWImageView;

// Review state of one part, as "/Personal/GetValidedMemeber" reports it.
enum IdentityReviewStatus : qint64 {
    IdentityNotSubmitted = -1,
    IdentityUnderReview = 0,
    IdentityApproved = 1,
    IdentityRejected = 2,
};

struct IdentityStatus {
    qint64 IDApproved = 0;    // name and number; a missing key reads 0
    qint64 IDImgApproved = 0; // ID-card photo
    QVariantMap dic;          // the whole reply
    static IdentityStatus fromReply(const QVariant& reply);
    QString memberName() const;
    QString idInfo() const;
};

namespace IdentityForm {

inline constexpr qint64 kToastSeconds = 5;
inline constexpr double kToastDivisor = 1.21;

QString nameToast();    // "请输入二到五位中文姓名！"
QString numberToast();  // "请输入正确的身份证号码格式"
QString photoToast();   // "请选择身份证正面照片！"
QString failureToast(); // "提交失败"

// Two to five Chinese characters, nothing else.
bool isChineseName(const QString& name);
// 15 digits, or 17 digits and a digit or an upper-case X, with a plausible month and day.
bool isIdNumber(const QString& number);

// The first failing check of a submission, or an empty text when it may go.
// `photoRequired`: the photo form is on view (a photo must have been chosen).
QString firstProblem(const QString& name, const QString& number, bool nameApproved, bool photoRequired, bool photoChosen);

// The status request of the identity form: GET "/Personal/GetValidedMemeber" {"MemberID"}.
// `done` gets the reply of a success only; a failure calls nothing.
void loadStatus(QObject* context, std::function<void(const IdentityStatus&)> done);

// The upload: multipart POST "/Personal/MemberVerify" with "MemberID", "realName",
// "idCard" and, when `photo` is not null, the file part "myIDPhoto". Shows the HUD
// "上传中..." while it runs. `done` gets (accepted, message): the reply's "Status"
// and "Message", or (false, "提交失败") after a transport failure.
void upload(const QString& realName, const QString& idCard, const QImage& photo, QObject* context,
            std::function<void(bool accepted, const QString& message)> done);

// Shows the toast of a form check or a reply (5 s at the height / 1.21).
void toast(const QString& text);

// The photo-source sheet ("拍照", "选取现有的", "取消") in `sheetView`, then the picker.
// `started` runs as soon as a button of the sheet is tapped; `picked` gets the edited
// picture; `ended` runs once the choice is over (picked, cancelled in the sheet or in
// the picker). Nothing is written to the photo album.
void choosePhoto(QWidget* sheetView, QObject* context, std::function<void()> started, std::function<void(const QImage&)> picked,
                 std::function<void()> ended);

// A plain-text label in the system font of `size` and `color`.
QLabel* textLabel(QWidget* parent, const QString& name, double size, const QColor& color);
// A label showing one glyph of "iconfont" at `glyphSize` in the brand pink, centred.
QLabel* glyphLabel(QWidget* parent, const QString& name, double glyphSize);

// A font for a line that mixes icon glyphs and text: the glyphs come from "iconfont",
// every other character from the system font.
QFont glyphAndTextFont(double size);

// The picture a photo view shows until a photo is chosen: a dashed frame with a plus in
// its middle, drawn for `points` at `ratio` device pixels per point, each of its four
// dashed edges whole inside the picture.
QPixmap placeholderPicture(const QSizeF& points, qreal ratio);
// Shows that picture in `view`, drawn again at the view's size and pixels whenever the
// view changes size or is shown, until the view shows something else (a chosen photo).
void showPlaceholder(RWImageView* view);

// The JPEG (quality 100) of a picture, as the upload sends it.
QByteArray jpegOf(const QImage& image);

} // namespace IdentityForm
} // namespace rwa
