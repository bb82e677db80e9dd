#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vorpex {

// Pictures of the sample catalogue: part photos and brand logos. Text needs the font
// database, which only a GUI application has; without one the texts are drawn as bars.
enum class PartShape { Disc, Shock, Canister, Gear, Belt, Plug };

struct PartPhoto
{
    QString code; // written in a corner
    PartShape shape = PartShape::Disc;
    int view = 0;     // 0, 1, 2...: the same part turned and lit another way
    quint32 seed = 0; // grain of the picture
};

constexpr int SamplePhotoWidth = 400;
constexpr int SamplePhotoHeight = 300;

QImage drawPartPhoto(const PartPhoto &photo, bool text);
QImage drawBrandLogo(const QString &brand, int hue, bool text);
// JPEG bytes of an image; empty when the encoder fails.
QByteArray jpegBytes(const QImage &image, int quality);

} // namespace vorpex
