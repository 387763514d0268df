// The QR detector module: ZXing behind QrDecoder (platform/kits/QrDecoder.h). Loaded
// the first time a picture is read, so the app starts without ZXing.
// Texts come out as UTF-8.
#define ZX_USE_UTF8 1
#include "platform/kits/QrDecoder.h"

#include <ZXing/ReadBarcode.h>

extern "C" Q_DECL_EXPORT QStringList rwa_zxing_read_qr(const QImage& picture)
{
    if (picture.isNull()) return {};
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    QStringList texts;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid()) texts << QString::fromStdString(r.text());
    return texts;
}
