/*
 * Runs a small photo editor and chooses which kit creates it. The editor works on its own copy of
 * the picture: rotating and cropping replace the edited image and redraw it, while the original
 * stays as it came. Finishing hands the receiver the edited picture as JPEG data, and cancelling
 * hands it a flag. Neither closes the screen, so that is left to the receiver. Both reports are
 * dropped once the object that stands for the receiver's lifetime is gone.
 */
#include "platform/kits/PhotoEditKit.h"

#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QTransform>
#include <QVBoxLayout>

namespace rwa {

// Both images are deep copies, so later changes to the caller's pixels don't reach the editor.
// Without a given lifetime object the receiver itself is tried, which works only if it is also a
// QObject.
PhotoEditorViewController::PhotoEditorViewController(const QImage& image, PhotoEditorReceiver* receiver,
                                                     QObject* receiverLifetime)
    : m_original(image.copy()), m_edited(image.copy()), m_receiver(receiver)
{
    QObject* life = receiverLifetime ? receiverLifetime : dynamic_cast<QObject*>(receiver);
    m_receiverLife = life;
    // A QPointer reads null both when it was never set and after its object is destroyed. This
    // flag keeps the two apart: without a known lifetime, the receiver must outlive its use here.
    m_hasLife = life != nullptr;
    setTitle(QStringLiteral("编辑照片"));
}

PhotoEditorReceiver* PhotoEditorViewController::receiver() const
{
    if (m_hasLife && !m_receiverLife) return nullptr;
    return m_receiver;
}

void PhotoEditorViewController::loadView()
{
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("photoEditorView"));
    root->setAttribute(Qt::WA_StyledBackground, true);
    root->setStyleSheet(QStringLiteral("#photoEditorView { background: black; } QPushButton { color: white; background: "
                                       "transparent; border: none; font-size: 16px; padding: 8px; }"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);

    auto* image = new QLabel(root);
    image->setObjectName(QStringLiteral("photoEditorImage"));
    image->setAlignment(Qt::AlignCenter);
    // An explicit minimum replaces the label's own, which follows its pixmap, so a large drawing
    // can't stop the window from shrinking.
    image->setMinimumSize(1, 1);
    // The picture fills the space the bar leaves, whatever its own size; it is drawn
    // again at the label's size each time the label is laid out.
    image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    image->installEventFilter(this);
    m_imageLabel = image;
    column->addWidget(image, 1);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 8, 8, 8);
    const struct {
        const char* name;
        QString title;
    } buttons[] = {
        {"photoEditorCancel", QStringLiteral("取消")}, {"photoEditorKeepOriginal", QStringLiteral("使用原图")},
        {"photoEditorRotate", QStringLiteral("旋转")}, {"photoEditorCrop", QStringLiteral("裁剪")},
        {"photoEditorDone", QStringLiteral("完成")},
    };
    // The object names are what the connections below look the buttons up by, so a name changed
    // here must change there too.
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.title, root);
        button->setObjectName(QString::fromLatin1(b.name));
        bar->addWidget(button);
    }
    column->addLayout(bar);
    setView(root);

    connect(root->findChild<QPushButton*>(QStringLiteral("photoEditorCancel")), &QPushButton::clicked, this,
            [this] { cancel(false); });
    connect(root->findChild<QPushButton*>(QStringLiteral("photoEditorKeepOriginal")), &QPushButton::clicked, this,
            [this] { cancel(true); });
    connect(root->findChild<QPushButton*>(QStringLiteral("photoEditorRotate")), &QPushButton::clicked, this,
            &PhotoEditorViewController::rotateRight);
    connect(root->findChild<QPushButton*>(QStringLiteral("photoEditorCrop")), &QPushButton::clicked, this,
            &PhotoEditorViewController::cropSquare);
    connect(root->findChild<QPushButton*>(QStringLiteral("photoEditorDone")), &QPushButton::clicked, this,
            &PhotoEditorViewController::finish);
    showImage();
}

bool PhotoEditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the label's own destruction passes events through here, when it is
    // no longer a QLabel to compare with.
    if (event->type() == QEvent::Resize && watched == m_imageLabel) showImage();
    return ViewController::eventFilter(watched, event);
}

// Scales from the edited image each time, not from the pixmap on screen, so repeated resizing
// loses no quality. Before the view is loaded there is no label, and edits still work without
// drawing.
void PhotoEditorViewController::showImage()
{
    if (!m_imageLabel) return;
    // Until the label has been laid out it has no size of its own: nothing to draw yet.
    if (!m_imageLabel->testAttribute(Qt::WA_Resized) && !m_imageLabel->isVisible()) {
        m_imageLabel->clear();
        return;
    }
    const QSize box = m_imageLabel->size();
    if (box.isEmpty() || m_edited.isNull()) {
        m_imageLabel->clear();
        return;
    }
    // Scaling to device pixels keeps the picture sharp. With a ratio of 2, a 300x400 label gives a
    // 600x800 box; a square picture becomes 600x600 pixels and shows as 300x300.
    const qreal dpr = m_imageLabel->devicePixelRatioF();
    QImage fitted = m_edited.scaled(box * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(dpr);
    m_imageLabel->setPixmap(QPixmap::fromImage(fitted));
}

void PhotoEditorViewController::rotateRight()
{
    m_edited = m_edited.transformed(QTransform().rotate(90));
    showImage();
}

void PhotoEditorViewController::cropSquare()
{
    if (m_edited.isNull()) return;
    const int side = qMin(m_edited.width(), m_edited.height());
    // A 400x300 picture gives side 300 and an offset of 50, 0. With an odd remainder the division
    // rounds down, so the extra column or row is cut from the right or bottom.
    m_edited = m_edited.copy((m_edited.width() - side) / 2, (m_edited.height() - side) / 2, side, side);
    showImage();
}

void PhotoEditorViewController::finish()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    m_edited.save(&buffer, "JPEG", 95);
    if (PhotoEditorReceiver* r = receiver()) r->photoEditorFinished(this, data);
}

void PhotoEditorViewController::cancel(bool keepOriginal)
{
    if (PhotoEditorReceiver* r = receiver()) r->photoEditorCancelled(this, keepOriginal);
}

namespace {
PhotoEditKit* g_installed = nullptr;
}

PhotoEditKit& PhotoEditKit::shared()
{
    return g_installed ? *g_installed : LocalPhotoEditKit::instance();
}

void PhotoEditKit::install(PhotoEditKit* impl)
{
    g_installed = impl;
}

LocalPhotoEditKit& LocalPhotoEditKit::instance()
{
    // Created on first use and never deleted, so references to it stay valid until the process
    // ends.
    static LocalPhotoEditKit* kit = new LocalPhotoEditKit();
    return *kit;
}

PhotoEditorViewController* LocalPhotoEditKit::createEditor(const QImage& image, PhotoEditorReceiver* receiver,
                                                           QObject* receiverLifetime)
{
    if (image.isNull()) return nullptr;
    return new PhotoEditorViewController(image, receiver, receiverLifetime);
}

} // namespace rwa
