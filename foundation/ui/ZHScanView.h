#pragma once
// A full-screen camera view that reads one QR code: the live picture behind a dimmed
// frame with a clear 220 x 220 window in the middle, a scan line sweeping down through
// the window and a prompt under it. The first code seen inside the window stops the
// camera and goes to the result callback.
//
//   auto* scan = ZHScanView::scanViewWithFrame(QRect(QPoint(), screenSize), view);
//   scan->setPromptMessage(QStringLiteral("请把二维码置于扫描框内"));
//   scan->startScaning();
//   scan->outPutResult([](const QString& text) { ... });
//
// The camera and the scan-line timer stop when the view leaves its window, whether a
// code was read or not.
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

#include "platform/core/Scheduler.h"
#include "platform/kits/Camera.h"

class QLabel;

namespace rwa {

class CameraSource;

class ZHScanView : public QWidget {
    Q_OBJECT
public:
    using ResultBlock = std::function<void(const QString& result)>;

    static constexpr int kWindowSide = 220;
    static constexpr int kLineHeight = 3;
    static constexpr int kTickMs = 20;
    static constexpr int kLineStep = 2;
    static constexpr int kPromptFontSize = 16;

    explicit ZHScanView(const QRect& frame = QRect(), QWidget* parent = nullptr);
    ~ZHScanView() override;

    static ZHScanView* scanViewWithFrame(const QRect& frame, QWidget* parent = nullptr);
    // As large as the main screen.
    static ZHScanView* scanView(QWidget* parent = nullptr);

    QString promptMessage() const { return m_promptMessage; }
    void setPromptMessage(const QString& promptMessage);
    void outPutResult(ResultBlock outresult) { m_outresult = std::move(outresult); }

    // Sets up and starts the camera (or shows "设备不可用" when there is none), then the scan line.
    void startScaning();

    // Codes that the camera saw in the window, in the order found: an empty list does
    // nothing; otherwise the camera stops and the first text goes to the callback.
    void captureOutputDidOutputMetadataObjects(const QStringList& codes);
    // One tick of the scan line.
    void scanAnimation();

    // QR codes in a still picture (a picked photo), texts in the order the detector finds them.
    static QStringList detectQRCodes(const QImage& image);

    // --- state ---
    CameraSource* device() const { return m_device; }
    bool isSessionRunning() const;
    bool isTimerRunning() const { return m_timer != 0; }
    QWidget* preview() const { return m_preview; }
    QLabel* codeIV() const { return m_codeIV; }
    QLabel* promptLabel() const { return m_promptLabel; }
    QLabel* line() const { return m_line; }
    // top, left, right, bottom
    QList<QWidget*> masks() const;
    int num() const { return m_num; }
    bool upOrdown() const { return m_upOrdown; }
    // The scan window in the view's coordinates.
    QRectF windowRect() const;

protected:
    // The camera's place: dark until (or without) a picture, so the white prompt reads.
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutSubviews();
    void frameArrived(const QImage& frame);
    // The part of a camera picture that shows through the window (the picture fills the view, cropped).
    QRect windowInFrame(const QSize& frameSize) const;
    void showDeviceUnavailable();
    void watchAncestors();
    void hierarchyChanged();
    void stopScanning();
    double lineX() const;
    double windowMiddle() const;

    QString m_promptMessage;
    ResultBlock m_outresult;
    QPointer<CameraSource> m_device;
    QPointer<QWidget> m_preview;
    QLabel* m_line = nullptr;
    QLabel* m_codeIV = nullptr;
    QLabel* m_promptLabel = nullptr;
    QList<QPointer<QWidget>> m_masks;
    Scheduler::TaskId m_timer = 0;
    int m_num = 0;
    bool m_upOrdown = false;
    QList<QPointer<QWidget>> m_watched;
    bool m_inWindow = false;
};

} // namespace rwa
