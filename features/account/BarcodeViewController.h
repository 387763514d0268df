#pragma once
// "二维码扫描": reads an invitation code from a QR code, live from the camera or from
// a picked photo, and hands the text to the opener's callback, then closes itself
// (the opener presents it inside its own navigation stack).
#include "foundation/ui/BarItems.h"
#include "foundation/ui/OneBaseViewController.h"
#include "foundation/ui/ZHScanView.h"

#include <QPointer>
#include <QPushButton>
#include <functional>

namespace rwa {


class BarcodeViewController : public OneBaseViewController {
    Q_OBJECT
public:
    using Result = std::function<void(const QString& text)>;

    explicit BarcodeViewController(QObject* parent = nullptr);
    ~BarcodeViewController() override;

    // The opener's callback for the text read.
    void outPutResult(Result outresult) { m_outresult = std::move(outresult); }

    ZHScanView* scanView() const { return m_scanView; }
    QPushButton* rightItem() const { return m_rightItem; }

    // A photo the member picked: the first QR code in it goes back and the reader
    // closes; without one the picker opens again for another choice (only when a
    // member chooses: with no display the reader stays, the picker closed).
    void imagePickerDidFinishPickingImage(const QImage& image);

public slots:
    // Closes the reader (the presented stack), animated.
    void goBackAction() override;
    // "选择照片": a photo from the library.
    void ChoosePhoto();

protected:
    void viewDidLoad() override;

private:
    void CreateRightItem();
    void deliver(const QString& text);

    Result m_outresult;
    QPointer<ZHScanView> m_scanView;
    BarItemHolder<> m_rightItem;
    bool m_closing = false;
};

} // namespace rwa
