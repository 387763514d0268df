#pragma once
// QR pictures for reader tests, made by the ZXing writer.
#define ZX_USE_UTF8 1
#include <QImage>
#include <QPainter>
#include <QString>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace rwa::test {

inline QImage qrCodeImage(const QString& text, int side)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(2);
    writer.setEncoding(ZXing::CharacterSet::UTF8);
    const ZXing::BitMatrix matrix = writer.encode(text.toStdString(), side, side);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < matrix.width(); ++x) row[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
}

// A white picture of `size` with a QR code of `text` of `side` at its centre (no code when `text` is empty).
inline QImage pictureWithCode(const QSize& size, const QString& text, int side = 180)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (!text.isEmpty()) {
        QPainter p(&picture);
        p.drawImage(QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side), qrCodeImage(text, side));
    }
    return picture;
}

} // namespace rwa::test
