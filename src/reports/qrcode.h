#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace vorpex::report {

// The QR symbol of a text as a bitmap of one pixel per module, quiet zone of four modules
// included: the text encoded as ISO 8859-1 bytes in byte mode, error correction level L,
// the smallest version that holds it. Dark modules are black (0, 0, 0), light ones white
// (255, 255, 255). The image is one bit deep (colour 0 black, 1 white), so a PDF keeps it
// lossless. Characters outside ISO 8859-1 become "?". Null when the text does not fit in
// any version (more than 2953 bytes) or is empty.
QImage qrCodeImage(const QString &text);

// Where a QR bitmap of bitmapSize goes in an area of areaSize (whole units, e.g. device
// pixels): one factor for both sides, the area's width over the bitmap's width when the
// area is narrower than it is tall, else its height over the bitmap's height; each side of
// the result truncated to whole units. Anchored at the area's top-left corner.
QSize qrScaledSize(const QSize &areaSize, const QSize &bitmapSize);

} // namespace vorpex::report
