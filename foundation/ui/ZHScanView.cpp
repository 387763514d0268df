/*
 * Shows camera frames and decodes only the part that lies behind the central window. Starting the
 * scan picks a device, puts the preview at the bottom of the stack, adds four masks, and starts
 * the camera and a repeating tick for the line. Each frame goes to the preview, is cropped to the
 * window in frame pixels and decoded; the first text found stops the camera and reaches the
 * callback, while the line goes on moving. Event filters on the view and its ancestors notice when
 * it leaves its Window, and then both camera and tick stop.
 */
#include "foundation/ui/ZHScanView.h"

#include "foundation/ui/Alert.h"
#include "platform/core/Bundle.h"
#include "platform/kits/Camera.h"
#include "platform/kits/QrDecoder.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <climits>
#include <cmath>

namespace rwa {

namespace {

// The camera picture, filling the view with its proportions kept (the overflow cropped).
class ScanPreview : public QWidget {
public:
    explicit ScanPreview(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("preview"));
        // Qt no longer clears the background before a paint, so paintEvent has to cover every
        // pixel itself; the black fill does that even before the first frame.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    void setFrame(const QImage& frame)
    {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isNull()) return;
        // Scales by the larger ratio and centres the result. A 640x480 frame in a 320x480 view
        // stays 640x480 and is drawn from x = -160, so 160 pixels are lost on each side.
        // windowInFrame reverses this same mapping, so the two must change together.
        const QSizeF fill = QSizeF(m_frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - fill.width()) / 2, (height() - fill.height()) / 2, fill.width(), fill.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
};

// Rounds each value on its own, halves away from zero: in a view 375 wide the window starts at
// 77.5 and is placed at 78.
QRect pointRect(double x, double y, double w, double h)
{
    return QRect(int(std::lround(x)), int(std::lround(y)), int(std::lround(w)), int(std::lround(h)));
}

} // namespace

ZHScanView::ZHScanView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZHScanView"));
    // The widget is still hidden here, so Qt holds back the resize event until it is shown. That
    // keeps layoutSubviews from running before the labels exist; the constructor calls it once
    // they do.
    if (frame.isValid()) setGeometry(frame);

    m_codeIV = new QLabel(this);
    m_codeIV->setObjectName(QStringLiteral("codeIV"));
    m_codeIV->setScaledContents(true);
    const QPixmap frameImage = Bundle::image(QStringLiteral("scan.png"));
    if (!frameImage.isNull()) m_codeIV->setPixmap(frameImage);
    else m_codeIV->setStyleSheet(QStringLiteral("border: 2px solid rgba(255,255,255,200);"));

    m_promptLabel = new QLabel(this);
    m_promptLabel->setObjectName(QStringLiteral("promptLabel"));
    QFont f = m_promptLabel->font();
    f.setPixelSize(kPromptFontSize);
    m_promptLabel->setFont(f);
    m_promptLabel->setAlignment(Qt::AlignCenter);
    m_promptLabel->setWordWrap(false);
    m_promptLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setScaledContents(true);
    const QPixmap lineImage = Bundle::image(QStringLiteral("scan_1.png"));
    if (!lineImage.isNull()) m_line->setPixmap(lineImage);
    else m_line->setStyleSheet(QStringLiteral("background: rgba(80,220,120,220);"));

    m_upOrdown = false;
    m_num = 0;
    layoutSubviews();
    watchAncestors();
}

ZHScanView::~ZHScanView()
{
    if (m_timer) Scheduler::shared().cancel(m_timer);
    m_timer = 0;
    if (m_device && m_device->isRunning()) m_device->stop();
}

void ZHScanView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

ZHScanView* ZHScanView::scanViewWithFrame(const QRect& frame, QWidget* parent)
{
    return new ZHScanView(frame, parent);
}

ZHScanView* ZHScanView::scanView(QWidget* parent)
{
    return new ZHScanView(QRect(QPoint(0, 0), Application::mainScreenSize()), parent);
}

void ZHScanView::setPromptMessage(const QString& promptMessage)
{
    m_promptMessage = promptMessage;
    m_promptLabel->setText(promptMessage);
    // The label's height is measured from the text, so new text needs a new layout.
    layoutSubviews();
}

QList<QWidget*> ZHScanView::masks() const
{
    QList<QWidget*> out;
    for (const auto& m : m_masks)
        if (m) out << m.data();
    return out;
}

double ZHScanView::windowMiddle() const
{
    return height() / 2.0;
}
double ZHScanView::lineX() const
{
    return (width() - kWindowSide) / 2.0;
}

// The one source for the window's place: the layout and the crop for decoding both start from it.
QRectF ZHScanView::windowRect() const
{
    return QRectF(width() / 2.0 - kWindowSide / 2.0, height() / 2.0 - kWindowSide / 2.0, kWindowSide, kWindowSide);
}

void ZHScanView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutSubviews();
}

void ZHScanView::layoutSubviews()
{
    const double W = width();
    const QRectF window = windowRect();
    m_codeIV->setGeometry(pointRect(window.x(), window.y(), kWindowSide, kWindowSide));
    // Leaves 20 points on each side, and never goes negative in a view narrower than 40.
    const int textWidth = std::max(0, int(W) - 40);
    const QRect bounds =
        QFontMetrics(m_promptLabel->font()).boundingRect(QRect(0, 0, textWidth, INT_MAX), Qt::TextWordWrap, m_promptMessage);
    m_promptLabel->setGeometry(20, int(std::lround(window.bottom())) + 20, textWidth, bounds.height());
    m_line->setGeometry(pointRect(lineX(), windowMiddle(), kWindowSide, kLineHeight));
    if (m_preview) m_preview->setGeometry(rect());
}

void ZHScanView::startScaning()
{
    const double W = width(), H = height();
    // Without the QR detector the scanner is as unavailable as without a camera.
    m_device = QrDecoder::isAvailable() ? Camera::shared().defaultVideoDevice(this) : nullptr;
    if (!m_device || !m_device->isAvailable()) {
        showDeviceUnavailable();
    } else {
        // The unique connection keeps a second start on the same device from delivering every
        // frame twice.
        connect(m_device, &CameraSource::frameAvailable, this, &ZHScanView::frameArrived, Qt::UniqueConnection);

        auto* preview = new ScanPreview(this);
        preview->setGeometry(0, 0, int(W), int(H));
        preview->show();
        // A new child is stacked on top; without lowering it the picture would hide the frame
        // image, the line and the prompt.
        preview->lower();
        m_preview = preview;

        const double side = (W - kWindowSide) / 2;
        const double top = (H - kWindowSide) / 2;
        const QList<QRectF> frames = {
            QRectF(0, 0, W, top),                               // top
            QRectF(0, top, side, H - W / 4),                    // left
            QRectF(side + kWindowSide, top, side, H - W / 4),   // right
            QRectF(side, top + kWindowSide, W - 2 * side, top), // bottom
        };
        const char* names[] = {"maskTop", "maskLeft", "maskRight", "maskBottom"};
        for (int i = 0; i < frames.size(); ++i) {
            auto* mask = new QWidget(this);
            mask->setObjectName(QLatin1String(names[i]));
            mask->setAttribute(Qt::WA_StyledBackground, true);
            mask->setStyleSheet(QStringLiteral("background: rgba(0,0,0,50%);"));
            const QRectF& r = frames[i];
            mask->setGeometry(pointRect(r.x(), r.y(), r.width(), r.height()));
            mask->show();
            m_masks << mask;
        }
        // Started last, so the first frame finds the connection and the preview in place.
        m_device->start();
    }
    // Runs without a camera too, and a repeated start keeps the existing task instead of adding
    // one that would double the line's speed.
    if (!m_timer)
        m_timer = Scheduler::shared().every(
            kTickMs, [this] { scanAnimation(); }, this);
    // Sets the starting point for hierarchyChanged, which stops scanning only on a change from
    // inside to outside.
    m_inWindow = qobject_cast<Window*>(window()) != nullptr;
    watchAncestors();
}

void ZHScanView::showDeviceUnavailable()
{
    Alert::showWithMessage(QStringLiteral("设备不可用"));
}

bool ZHScanView::isSessionRunning() const
{
    return m_device && m_device->isRunning();
}

// Maps the window from view to frame pixels. For a 640x480 frame in a 320x480 view the scale is 1
// and offsetX is -160, so the window at (50, 130) becomes (210, 130), 220 on each side. Rounding
// goes outwards to keep edge pixels, then the rectangle is clipped to the frame. An empty frame or
// view gives an empty rectangle, which frameArrived skips.
QRect ZHScanView::windowInFrame(const QSize& frameSize) const
{
    if (frameSize.isEmpty() || width() <= 0 || height() <= 0) return QRect();
    const double scale = std::max(double(width()) / frameSize.width(), double(height()) / frameSize.height());
    const double offsetX = (width() - frameSize.width() * scale) / 2;
    const double offsetY = (height() - frameSize.height() * scale) / 2;
    const QRectF window = windowRect();
    const QRectF inFrame((window.x() - offsetX) / scale, (window.y() - offsetY) / scale, window.width() / scale,
                         window.height() / scale);
    return inFrame.toAlignedRect().intersected(QRect(QPoint(0, 0), frameSize));
}

void ZHScanView::frameArrived(const QImage& frame)
{
    // Drops a frame delivered after the camera stopped, so one scan does not report a second code.
    if (!isSessionRunning()) return;
    if (auto* preview = static_cast<ScanPreview*>(m_preview.data())) preview->setFrame(frame);
    const QRect region = windowInFrame(frame.size());
    if (region.isEmpty()) return;
    const QStringList codes = QrDecoder::read(frame.copy(region));
    if (!codes.isEmpty()) captureOutputDidOutputMetadataObjects(codes);
}

void ZHScanView::captureOutputDidOutputMetadataObjects(const QStringList& codes)
{
    if (codes.isEmpty()) return;
    if (m_device) m_device->stop();
    const QString text = codes.first();
    if (m_outresult) {
        const ResultBlock callback = m_outresult; // the callback may free the view
        callback(text);
    }
}

// Moves the line downwards throughout, although m_num counts up and then down. From the middle M
// it goes 2 points a tick to M + 110 at m_num = 55, which flips the flag; the next tick draws it
// at M - 108 with m_num = 54, and it descends back to M at 0, where the flag flips again.
void ZHScanView::scanAnimation()
{
    const double M = windowMiddle();
    double top;
    if (!m_upOrdown) {
        ++m_num;
        top = M + kLineStep * m_num;
        if (kLineStep * m_num >= kWindowSide / 2) m_upOrdown = true;
    } else {
        --m_num;
        top = M - kLineStep * m_num;
        if (m_num <= 0) m_upOrdown = false;
    }
    m_line->setGeometry(pointRect(lineX(), top, kWindowSide, kLineHeight));
}

QStringList ZHScanView::detectQRCodes(const QImage& image)
{
    return QrDecoder::read(image);
}

// ---- leaving the window ----

void ZHScanView::watchAncestors()
{
    // Old filters go first, or a former ancestor would keep reporting its moves. The weak pointers
    // skip those already destroyed.
    for (const auto& w : m_watched)
        if (w) w->removeEventFilter(this);
    m_watched.clear();
    for (QWidget* w = this; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched << w;
    }
}

bool ZHScanView::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ParentChange only to the widget that was moved, not to its descendants, which is
    // why each ancestor is watched. The event is only observed and still reaches its receiver.
    if (event->type() == QEvent::ParentChange) hierarchyChanged();
    return QWidget::eventFilter(watched, event);
}

void ZHScanView::hierarchyChanged()
{
    const bool inWindow = qobject_cast<Window*>(window()) != nullptr;
    if (m_inWindow && !inWindow) stopScanning();
    m_inWindow = inWindow;
    // The chain above the view may now be a different one, so the filters are set again. Coming
    // back into a window does not resume scanning; startScaning has to be called.
    watchAncestors();
}

void ZHScanView::stopScanning()
{
    if (m_device && m_device->isRunning()) m_device->stop();
    if (m_timer) Scheduler::shared().cancel(m_timer);
    m_timer = 0;
}

} // namespace rwa
