/*
 * Supports the identity check of a member: it reads the current approval state, validates the
 * name, number and photo, lets the user pick a photo and uploads the result. A form would call
 * loadStatus first, then firstProblem on submit, and upload only when that returns an empty text.
 * Requests and pickers finish later, so their callbacks hold a QPointer to the caller's context
 * and drop the result once it is gone. The rest builds labels and a placeholder picture that
 * redraws itself until a photo replaces it.
 */
#include "features/common/IdentityForm.h"

#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/FormChecks.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/ImagePickerKit.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Window.h"

#include <QBuffer>
#include <QEvent>
#include <QPainter>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace rwa {

IdentityStatus IdentityStatus::fromReply(const QVariant& reply)
{
    IdentityStatus s;
    // Anything but a dictionary gives the default status with an empty dic.
    if (!isDictionary(reply)) return s;
    s.dic = reply.toMap();
    s.IDApproved = readInteger(s.dic.value(QStringLiteral("IDApproved")));
    s.IDImgApproved = readInteger(s.dic.value(QStringLiteral("IDImgApproved")));
    return s;
}

QString IdentityStatus::memberName() const
{
    return describe(dic.value(QStringLiteral("MemberName")));
}
QString IdentityStatus::idInfo() const
{
    return describe(dic.value(QStringLiteral("IDInfo")));
}

namespace IdentityForm {

QString nameToast()
{
    return QStringLiteral("请输入二到五位中文姓名！");
}
QString numberToast()
{
    return QStringLiteral("请输入正确的身份证号码格式");
}
QString photoToast()
{
    return QStringLiteral("请选择身份证正面照片！");
}
QString failureToast()
{
    return QStringLiteral("提交失败");
}

bool isChineseName(const QString& name)
{
    // Two to five characters of the range 4E00 to 9FA5; a Latin letter, a space or a middle dot
    // does not fit. Being static, the rule is built once.
    static const WholeTextRule rule(QStringLiteral("[\u4e00-\u9fa5]{2,5}"));
    return rule.matches(name);
}

bool isIdNumber(const QString& number)
{
    // Two forms are accepted. The first has 15 digits: 8, then month, day and 3 more. The second
    // has 18 characters: 6 digits, a four-digit year, month, day, 3 digits and a last digit or
    // capital X. Only the form is tested; the last character is not computed from the others.
    static const WholeTextRule rule(
        QStringLiteral("[1-9][0-9]{7}((0[0-9])|(1[0-2]))(([012][0-9])|3[0-1])[0-9]{3}"
                       "|[1-9][0-9]{5}[1-9][0-9]{3}((0[0-9])|(1[0-2]))(([012][0-9])|3[0-1])[0-9]{3}([0-9]|X)"));
    return rule.matches(number);
}

QString firstProblem(const QString& name, const QString& number, bool nameApproved, bool photoRequired, bool photoChosen)
{
    // An approved name skips the number check too. Problems are reported one at a time in the
    // order name, number, photo, and an empty result means none was found.
    if (!nameApproved) {
        if (!isChineseName(name)) return nameToast();
        if (!isIdNumber(number)) return numberToast();
    }
    if (photoRequired && !photoChosen) return photoToast();
    return {};
}

void loadStatus(QObject* context, std::function<void(const IdentityStatus&)> done)
{
    QPointer<QObject> guard(context);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/GetValidedMemeber"), {{QStringLiteral("MemberID"), memberIdText()}}, 1,
        [guard, done](const QVariant& reply) {
            // `done` is not called for a reply of another shape, so the caller must not wait for
            // it to leave a busy state.
            if (!guard || !isDictionary(reply)) return;
            done(IdentityStatus::fromReply(reply));
        },
        CKHttpCommunicate::clientMessageOnly());
}

QLabel* textLabel(QWidget* parent, const QString& name, double size, const QColor& color)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Plain text keeps markup characters in a value from being read as formatting.
    l->setTextFormat(Qt::PlainText);
    l->setFont(systemFontOfSize(size));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

QLabel* glyphLabel(QWidget* parent, const QString& name, double glyphSize)
{
    QLabel* l = textLabel(parent, name, glyphSize, brandPink());
    // Replaces the text font that textLabel has just set.
    l->setFont(iconFont(glyphSize));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QFont glyphAndTextFont(double size)
{
    QFont font = systemFontOfSize(size);
    // The icon font comes first, so it wins where both fonts have a character, and the text faces
    // supply the rest. iconTextFont in ArrangementActions uses the opposite order.
    QStringList families{iconFont(size).family()};
    families += font.families().isEmpty() ? QStringList{font.family()} : font.families();
    font.setFamilies(families);
    return font;
}

QPixmap placeholderPicture(const QSizeF& points, qreal ratio)
{
    // Written as a negation so that NaN falls back to 1 as well as zero and negative ratios.
    if (!(ratio > 0)) ratio = 1;
    // Rounds up to whole pixels, but the 0.01 absorbs floating-point noise: 100 * 1.1 comes out
    // slightly above 110 and would otherwise become 111. Each side is at least one pixel.
    const QSize pixels(std::max(1, int(std::ceil(points.width() * ratio - 0.01))),
                       std::max(1, int(std::ceil(points.height() * ratio - 0.01))));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(0xf5, 0xf5, 0xf5));
    const QColor line(0xc9, 0xc9, 0xc9);
    // Drawn in device pixels, on whole pixels: a dashed frame 2 points wide, 4 points in
    // from the edges, and a plus of 44 % of the shorter side.
    const int pen = std::max(1, int(std::lround(2 * ratio)));
    const int inset = int(std::lround(4 * ratio));
    const int w = pixels.width(), h = pixels.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const auto dashes = [&](int x0, int y0, int length, bool across) {
        // At ratio 2 the pen is 4 pixels, so dashes of 12 alternate with gaps of 8; the last dash
        // is cut at the end of the line.
        const int dash = 3 * pen, gap = 2 * pen;
        for (int at = 0; at < length; at += dash + gap) {
            const int run = std::min(dash, length - at);
            if (across) p.fillRect(x0 + at, y0, run, pen, line);
            else p.fillRect(x0, y0 + at, pen, run, line);
        }
    };
    // A picture too small to hold the frame gets the plus alone. At ratio 1 both sides must exceed
    // 2 * (4 + 2) = 12 pixels.
    if (w > 2 * (inset + pen) && h > 2 * (inset + pen)) {
        const int right = w - inset - pen, bottom = h - inset - pen;
        dashes(inset, inset, w - 2 * inset, true);  // top
        dashes(inset, bottom, w - 2 * inset, true); // bottom
        dashes(inset, inset, h - 2 * inset, false); // left
        dashes(right, inset, h - 2 * inset, false); // right
    }
    const double side = std::min(w, h);
    // For 100 by 100 pixels the arm is 44 and the bar 6, so the upright starts at x 47, y 28.
    const double arm = side * 0.44, bar = std::max(1.0, std::round(side * 0.06));
    p.fillRect(QRectF(std::round((w - bar) / 2), std::round((h - arm) / 2), bar, std::round(arm)), line);
    p.fillRect(QRectF(std::round((w - arm) / 2), std::round((h - bar) / 2), std::round(arm), bar), line);
    p.end();
    QPixmap out = QPixmap::fromImage(image);
    // Makes the pixmap measure about `points` in logical units, which refit compares with the
    // view's size.
    out.setDevicePixelRatio(ratio);
    return out;
}

namespace {

// Keeps the placeholder of a photo view drawn for the view as it is now.
class PlaceholderFit : public QObject {
public:
    static constexpr const char* kName = "placeholderFit";
    explicit PlaceholderFit(RWImageView* view) : QObject(view), m_view(view)
    {
        setObjectName(QLatin1String(kName));
        view->installEventFilter(this);
        refit();
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Show is watched besides Resize because the pixel ratio may differ by the time the view
        // appears. Returning false lets the view handle the event itself.
        if (watched == m_view && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) refit();
        return false;
    }

private:
    void refit()
    {
        // m_key identifies the placeholder last set and is 0 before the first drawing. A different
        // key means that another image has been put in the view.
        if (m_key != 0 && m_view->image().cacheKey() != m_key) {
            // Something else is shown now (a chosen photo): the view is left alone.
            m_view->removeEventFilter(this);
            // Deletion is deferred because this can run inside the object's own eventFilter.
            deleteLater();
            return;
        }
        // A view without a size yet gets a 100 by 100 picture, redrawn at the first resize.
        const QSizeF points = m_view->size().isEmpty() ? QSizeF(100, 100) : QSizeF(m_view->size());
        const qreal ratio = m_view->devicePixelRatioF();
        const QPixmap shown = m_view->image();
        if (m_key != 0 && QSizeF(shown.deviceIndependentSize()) == points && shown.devicePixelRatio() == ratio) return;
        const QPixmap picture = placeholderPicture(points, ratio);
        m_view->setImage(picture);
        // The key is read back from the view, since that is the image the next comparison looks
        // at.
        m_key = m_view->image().cacheKey();
    }

    RWImageView* m_view;
    qint64 m_key = 0;
};

} // namespace

void showPlaceholder(RWImageView* view)
{
    if (!view) return;
    // Removes an earlier fit so that one object at most looks after the view. The new one starts
    // with key 0 and therefore draws at once, replacing a chosen photo if one is shown.
    for (QObject* old : view->findChildren<QObject*>(QLatin1String(PlaceholderFit::kName), Qt::FindDirectChildrenOnly)) {
        view->removeEventFilter(old);
        delete old;
    }
    new PlaceholderFit(view);
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

void upload(const QString& realName, const QString& idCard, const QImage& photo, QObject* context,
            std::function<void(bool, const QString&)> done)
{
    QPointer<HUDView> hud = HUDHelper::showMessage(QStringLiteral("上传中..."));
    QVariantMap params{
        {QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("realName"), realName}, {QStringLiteral("idCard"), idCard}};
    QMap<QString, QByteArray> files;
    // Without a photo the request carries the name and number only.
    if (!photo.isNull()) files.insert(QStringLiteral("myIDPhoto"), jpegOf(photo));
    QPointer<QObject> guard(context);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/MemberVerify"), params, files, 0,
        [guard, done, hud](const QVariant& reply) {
            // The progress HUD goes before the guard is tested, or it would stay up when the
            // screen has closed meanwhile.
            if (hud) hud->hideAnimated(true);
            if (!guard) return;
            const QVariantMap object = reply.toMap();
            // Success needs both a dictionary and a true "Status"; any other reply counts as
            // refused, with an empty message if it is no dictionary.
            const bool accepted = isDictionary(reply) && readBool(object.value(QStringLiteral("Status")));
            QString message = isDictionary(reply) ? describe(object.value(QStringLiteral("Message"))) : QString();
            // The text "(null)" stands for no message; cleared, it is skipped by toast().
            if (message == QStringLiteral("(null)")) message.clear();
            done(accepted, message);
        },
        {},
        [guard, done, hud](const NetworkError&) {
            if (hud) hud->hideAnimated(true);
            if (guard) done(false, failureToast());
        });
}

void toast(const QString& text)
{
    // Lets callers pass on a message that may be empty without testing it.
    if (text.isEmpty()) return;
    Alert::showMessage(text, Application::mainScreenSize().height() / kToastDivisor, kToastSeconds);
}

void choosePhoto(QWidget* sheetView, QObject* context, std::function<void()> started, std::function<void(const QImage&)> picked,
                 std::function<void()> ended)
{
    QPointer<QObject> guard(context);
    QPointer<QWidget> parent(sheetView);
    auto* sheet =
        new ActionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("拍照"), QStringLiteral("选取现有的")},
                        [guard, parent, started, picked, ended](ActionSheet&, int index) {
                            // Once the context is gone none of the callbacks run, not even
                            // `started`.
                            if (!guard) return;
                            if (started) started();
                            // Any index other than the two sources is a cancel: `ended` still
                            // follows `started`, so a caller can pair set-up with clean-up.
                            if (index != 0 && index != 1) {
                                if (ended) ended();
                                return;
                            }
                            ImagePickerKit& kit = ImagePickerKit::shared();
                            ImagePickerKit::Source source = ImagePickerKit::Source::PhotoLibrary;
                            // Without a camera, the first choice falls back to the photo library.
                            if (index == 0 && kit.isSourceAvailable(ImagePickerKit::Source::Camera))
                                source = ImagePickerKit::Source::Camera;
                            const bool begun = kit.pick(
                                source, parent, guard,
                                [picked, ended](const ImagePickerKit::Result& r) {
                                    // A cancelled pick or an empty image skips `picked` but still
                                    // reports the end.
                                    if (!r.cancelled && !r.image.isNull() && picked) picked(r.image);
                                    if (ended) ended();
                                },
                                ImagePickerKit::Editing::SquareCrop);
                            // Covers a picker that did not start, so that `started` is still
                            // answered by `ended`.
                            if (!begun && ended) ended();
                        });
    // Without a view of its own the sheet is shown in the key window.
    sheet->showInView(sheetView ? sheetView : static_cast<QWidget*>(Application::shared().keyWindow()));
}

} // namespace IdentityForm
} // namespace rwa
