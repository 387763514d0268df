#pragma once
// QR codes in pictures. The detector (ZXing) sits in the module librwa_zxing.so,
// loaded the first time a picture is read, so the app starts without it.
#include <QImage>
#include <QStringList>

namespace rwa {

class QrDecoder {
public:
    // Whether the detector can be loaded (loads it on the first call).
    static bool isAvailable();
    // The QR codes in `picture`, texts in the order the detector finds them; none when
    // the detector is unavailable.
    static QStringList read(const QImage& picture);
};

// The module's entry.
using QrReadEntry = QStringList (*)(const QImage& picture);
inline constexpr const char* kQrModule = "rwa_zxing";
inline constexpr const char* kQrReadEntry = "rwa_zxing_read_qr";

} // namespace rwa
