#include "reports/qrcode.h"

#include "reports/reportlog.h"

#include <qrencode.h>

#include <memory>

namespace vorpex::report {

namespace {

constexpr int QuietZone = 4;

struct QrFree
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};

} // namespace

QImage qrCodeImage(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty())
        return QImage();
    // encodeData keeps every byte in 8-bit mode; version 0 lets the encoder take the smallest.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeData(
        int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
        QR_ECLEVEL_L));
    if (!code) {
        qCWarning(lcReports) << "QR code not encoded, text of" << bytes.size() << "bytes";
        return QImage();
    }
    const int modules = code->width;
    const int side = modules + 2 * QuietZone;
    QImage image(side, side, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    for (int y = 0; y < modules; ++y) {
        const unsigned char *row = code->data + qsizetype(y) * modules;
        for (int x = 0; x < modules; ++x)
            if (row[x] & 1)
                image.setPixel(x + QuietZone, y + QuietZone, 0);
    }
    return image;
}

QSize qrScaledSize(const QSize &areaSize, const QSize &bitmapSize)
{
    if (bitmapSize.isEmpty() || areaSize.isEmpty())
        return QSize(0, 0);
    // factor = area / bitmap; side = bitmap * factor, computed as one ratio so that an exact
    // fit is not lost to rounding before the truncation.
    const bool narrow = areaSize.width() < areaSize.height();
    const qint64 num = narrow ? areaSize.width() : areaSize.height();
    const qint64 den = narrow ? bitmapSize.width() : bitmapSize.height();
    return QSize(int(bitmapSize.width() * num / den), int(bitmapSize.height() * num / den));
}

} // namespace vorpex::report
