/*
 * Runs a live QR scan and a photo pick side by side, and sends the text from either through one
 * exit. The scan view's callback and the picked-photo path both end in deliver, which hands the
 * text to the opener and then calls goBackAction. The m_closing flag is shared by both: once it is
 * set, later results and repeated close calls are ignored.
 */
#include "features/account/BarcodeViewController.h"

#include "foundation/ui/ZHScanView.h"
#include "platform/kits/ImagePickerKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "platform/core/LogCategories.h"

#include <QDebug>

namespace rwa {

BarcodeViewController::BarcodeViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("二维码扫描"));
}

BarcodeViewController::~BarcodeViewController() = default;

void BarcodeViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    setTitle(QStringLiteral("二维码扫描"));
    CreateRightItem();

    const QSize screen = Application::mainScreenSize();
    m_scanView = ZHScanView::scanViewWithFrame(QRect(QPoint(0, 0), screen), view());
    m_scanView->setObjectName(QStringLiteral("scanView"));
    m_scanView->setPromptMessage(QStringLiteral("请把二维码置于扫描框内"));
    m_scanView->show();
    m_scanView->startScaning();
    QPointer<BarcodeViewController> self(this);
    m_scanView->outPutResult([self](const QString& text) {
        if (self) self->deliver(text);
    });
}

void BarcodeViewController::CreateRightItem()
{
    // The button is built and connected once; a later call only puts the same button back on the
    // bar, so a tap is not handled twice.
    if (!m_rightItem) {
        m_rightItem = new QPushButton(QStringLiteral("选择照片"));
        m_rightItem->setObjectName(QStringLiteral("choosePhotoItem"));
        m_rightItem->setFixedSize(80, 30);
        m_rightItem->setFlat(true);
        m_rightItem->setFocusPolicy(Qt::NoFocus);
        m_rightItem->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: transparent; border: none; text-align: right; }"));
        connect(m_rightItem.get(), &QPushButton::clicked, this, &BarcodeViewController::ChoosePhoto);
    }
    NavigationItem& item = NavigationController::itemFor(this);
    item.rightItems = {m_rightItem.get()};
    updateNavigationBar();
}

void BarcodeViewController::ChoosePhoto()
{
    QPointer<BarcodeViewController> self(this);
    ImagePickerKit::shared().pick(ImagePickerKit::Source::PhotoLibrary, view(), this,
                                  [self](const ImagePickerKit::Result& result) {
                                      // A cancelled pick stops here, which is also how a member
                                      // gets out of the repeated picking after photos without a
                                      // code.
                                      if (!self || result.cancelled) return;
                                      self->imagePickerDidFinishPickingImage(result.image);
                                  });
}

void BarcodeViewController::imagePickerDidFinishPickingImage(const QImage& image)
{
    const QStringList codes = ZHScanView::detectQRCodes(image);
    // Only the first code counts: a photo with two codes delivers the first and drops the second.
    // A first code with empty text is treated like a photo with no code.
    const QString text = codes.isEmpty() ? QString() : codes.first();
    if (text.isEmpty()) {
        qCDebug(lcScreens) << "the scan found no code";
        // The picker stays for another choice, when someone chooses: pictures that come
        // without a choice (no display) would miss again and again, without end.
        if (ImagePickerKit::shared().isMemberChoosing()) ChoosePhoto();
        return;
    }
    deliver(text);
}

void BarcodeViewController::deliver(const QString& text)
{
    // A scan can still report while the screen is animating away, and this check keeps the opener
    // from being called again. The opener gets the text before the close begins.
    if (m_closing) return;
    if (m_outresult) m_outresult(text);
    goBackAction();
}

void BarcodeViewController::goBackAction()
{
    if (m_closing) return;
    m_closing = true;
    // The camera and the scan line stop now, however the reader closes: the scanner
    // stops when it leaves the window, so it leaves it at once.
    if (m_scanView) {
        m_scanView->hide();
        m_scanView->setParent(nullptr);
        // Deletion is deferred because a live scan reaches this point from inside the scan view's
        // own callback; deleting it directly would destroy the object still running.
        m_scanView->deleteLater();
    }
    // The navigation stack, when there is one, is what was presented, so it is asked first. If
    // nothing presented it, the screen is popped from its stack instead.
    ViewController* presented = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
    if (presented->presentingViewController()) presented->dismissViewControllerAnimated(true);
    else if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

} // namespace rwa
