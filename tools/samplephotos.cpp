/*
 * Draws the sample catalogue's pictures with QPainter and encodes them as JPEG. drawPartPhoto
 * paints a studio background and floor shadow, then moves the painter's origin to the image centre
 * with a per-view rotation and scale. It hands the painter to one shape routine, which draws
 * around the origin in units of about ±100 to ±150. It then paints the code box in pixel
 * coordinates and adds seeded grain, so equal PartPhoto values give equal pixels. drawBrandLogo
 * paints a framed logo in one hue, and where text is false, bar draws a rounded block in place of
 * each text.
 */
#include "samplephotos.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <random>

namespace vorpex {

namespace {

// Diagonal gradient over r: brightened to 160% at the top-left, the base colour 45% of the way and
// the base divided by 1.9 at the bottom-right. Its points are logical coordinates, so it turns and
// scales with the painter.
QLinearGradient metal(const QRectF &r, const QColor &base)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, base.lighter(160));
    g.setColorAt(0.45, base);
    g.setColorAt(1, base.darker(190));
    return g;
}

// Brake disc: a 190-unit rim, an 84-unit hub, a 28-unit centre, five bolt holes at radius 28 and
// slanted vents. It expects the pen to be Qt::NoPen so the fills get no outline.
void drawDisc(QPainter &p)
{
    const QRectF outer(-95, -95, 190, 190);
    p.setBrush(metal(outer, QColor(150, 150, 155)));
    p.drawEllipse(outer);
    p.setBrush(QColor(95, 95, 100));
    p.drawEllipse(QRectF(-42, -42, 84, 84));
    p.setBrush(QColor(200, 200, 205));
    p.drawEllipse(QRectF(-14, -14, 28, 28));
    p.setBrush(QColor(60, 60, 65));
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5;
        p.drawEllipse(QPointF(28 * std::cos(a), 28 * std::sin(a)), 5, 5);
    }
    // Cooling vents on the braking ring.
    p.setPen(QPen(QColor(110, 110, 115), 3));
    // 24 vents from radius 55 to 88, each end turned 0.2 rad past its start so the vents slant,
    // all inside the ring between the hub (42) and the rim (95).
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2 * M_PI / 24;
        p.drawLine(QPointF(55 * std::cos(a), 55 * std::sin(a)),
                   QPointF(88 * std::cos(a + 0.2), 88 * std::sin(a + 0.2)));
    }
    p.setPen(Qt::NoPen);
}

// The rod is drawn first, so the body (from -40) covers its lower 5 units and the eyes cap both
// ends; the part spans -140 to 128, which is why drawPartPhoto scales it as a tall shape.
void drawShock(QPainter &p)
{
    p.setBrush(metal(QRectF(-8, -120, 16, 90), QColor(200, 200, 205)));
    p.drawRect(QRectF(-7, -125, 14, 90)); // rod
    const QRectF body(-26, -40, 52, 150);
    p.setBrush(metal(body, QColor(40, 90, 170)));
    p.drawRoundedRect(body, 6, 6);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QRectF(-16, 104, 32, 24));  // lower eye
    p.drawEllipse(QRectF(-14, -140, 28, 22)); // upper eye
    p.setBrush(QColor(240, 240, 240, 200));
    p.drawRect(QRectF(-20, 0, 40, 26)); // label
}

void drawCanister(QPainter &p)
{
    const QRectF body(-70, -85, 140, 170);
    p.setBrush(metal(body, QColor(30, 120, 60)));
    p.drawRoundedRect(body, 14, 14);
    p.setBrush(QColor(20, 20, 20));
    p.drawRect(QRectF(-70, -85, 140, 18));
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    for (int i = -60; i <= 60; i += 12)
        p.drawLine(QPointF(i, -65), QPointF(i, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(-50, -20, 100, 40));
}

// 36 vertices alternate between tip radius 100 and root radius 84 every 10 degrees, giving 18
// teeth. The added 68-unit circle under the odd-even rule cuts a hole, and the 44-unit hub drawn
// over it leaves a 12-unit ring of background between them.
void drawGear(QPainter &p)
{
    QPainterPath gear;
    const int teeth = 18;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a = i * M_PI / teeth;
        const double r = i % 2 ? 84 : 100;
        const QPointF pt(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    gear.addEllipse(QRectF(-34, -34, 68, 68));
    gear.setFillRule(Qt::OddEvenFill);
    p.setBrush(metal(QRectF(-100, -100, 200, 200), QColor(170, 150, 110)));
    p.drawPath(gear);
    p.setBrush(QColor(80, 80, 85));
    p.drawEllipse(QRectF(-22, -22, 44, 44)); // hub
}

// Two nested stadium shapes (corner radius half their height) under the odd-even rule leave a
// 14-unit band; ridges cross that band along its top and bottom edges, 23 pairs at x = -110 to
// 110.
void drawBelt(QPainter &p)
{
    QPainterPath belt;
    belt.addRoundedRect(QRectF(-150, -70, 300, 140), 70, 70);
    belt.addRoundedRect(QRectF(-136, -56, 272, 112), 56, 56);
    belt.setFillRule(Qt::OddEvenFill);
    p.setBrush(QColor(35, 35, 38));
    p.drawPath(belt);
    p.setPen(QPen(QColor(90, 90, 95), 2));
    for (int x = -110; x <= 110; x += 10) {
        p.drawLine(QPointF(x, -70), QPointF(x, -57));
        p.drawLine(QPointF(x, 57), QPointF(x, 70));
    }
    p.setPen(Qt::NoPen);
}

// Spark plug from top to bottom: insulator -130..-20, hexagon -20..24, thread 24..94 with ten
// slanted lines every 7 units, then a 6-unit electrode down to 112.
void drawPlug(QPainter &p)
{
    p.setBrush(QColor(245, 245, 240));
    p.drawRoundedRect(QRectF(-18, -130, 36, 110), 10, 10); // insulator
    p.setBrush(metal(QRectF(-32, -20, 64, 44), QColor(170, 170, 175)));
    p.drawRect(QRectF(-32, -20, 64, 44)); // hexagon
    p.setBrush(metal(QRectF(-18, 24, 36, 70), QColor(190, 180, 150)));
    p.drawRect(QRectF(-18, 24, 36, 70)); // thread
    p.setPen(QPen(QColor(120, 110, 90), 2));
    for (int y = 28; y < 94; y += 7)
        p.drawLine(QPointF(-18, y), QPointF(18, y + 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 125));
    p.drawRect(QRectF(-3, 94, 6, 18));
}

void bar(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

} // namespace

QImage drawPartPhoto(const PartPhoto &photo, bool text)
{
    constexpr int W = SamplePhotoWidth, H = SamplePhotoHeight;
    QImage image(W, H, QImage::Format_RGB32);
    {
        // Scoped to this block so painting has ended before the grain pass writes the scanlines
        // directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A studio background, lit a little differently in each view.
        QLinearGradient background(0, 0, 0, H);
        // view % 3 gives warm 0, 8 or 16; with 16 the top colour is (244,236,222) and the bottom
        // (188,182,180).
        const int warm = (photo.view % 3) * 8;
        background.setColorAt(0, QColor(236 + warm / 2, 236, 238 - warm));
        background.setColorAt(1, QColor(188, 190 - warm / 2, 196 - warm));
        p.fillRect(image.rect(), background);
        QRadialGradient shadow(QPointF(W / 2.0, H * 0.8), W * 0.38);
        shadow.setColorAt(0, QColor(0, 0, 0, 70));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawEllipse(QPointF(W / 2.0, H * 0.8), W * 0.38, H * 0.1);

        p.save();
        p.translate(W / 2.0, H / 2.0 - 8);
        // Each view turns 27 degrees further: view 0 at -18, view 1 at 9, view 2 at 36.
        p.rotate(-18 + photo.view * 27);
        const bool tall = photo.shape == PartShape::Shock || photo.shape == PartShape::Plug;
        // For example, Plug in view 2 gets 0.8 − 0.16 = 0.64, and Disc in view 0 gets 0.95, so its
        // 95-unit rim becomes about 90 px within the 300 px height.
        const double scale = (tall ? 0.8 : 0.95) - 0.08 * (photo.view % 3);
        p.scale(scale, scale);
        switch (photo.shape) {
        case PartShape::Disc:
            drawDisc(p);
            break;
        case PartShape::Shock:
            drawShock(p);
            break;
        case PartShape::Canister:
            drawCanister(p);
            break;
        case PartShape::Gear:
            drawGear(p);
            break;
        case PartShape::Belt:
            drawBelt(p);
            break;
        case PartShape::Plug:
            drawPlug(p);
            break;
        }
        // This returns to pixel coordinates and to the Qt::NoPen saved before; the code box relies
        // on both.
        p.restore();

        const QRectF codeBox(10, H - 34, 150, 24);
        p.setBrush(QColor(255, 255, 255, 210));
        p.drawRoundedRect(codeBox, 5, 5);
        if (text) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(16);
            font.setBold(true);
            p.setFont(font);
            p.setPen(QColor(30, 30, 30));
            p.drawText(codeBox, Qt::AlignCenter, photo.code);
        } else {
            bar(p, codeBox.adjusted(14, 7, -14, -7), QColor(30, 30, 30));
        }
    }
    // Grain, as a camera gives: it also makes the file as large as a real photo.
    std::mt19937 grain(photo.seed);
    for (int y = 0; y < H; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < W; ++x) {
            // One 32-bit draw per pixel: bits 0-4, 8-12 and 16-20 each give 0..31, less 15, so
            // each channel moves by -15..16 and is clamped; for example, red 250 with 31 becomes
            // 255.
            const quint32 r = grain();
            const auto shift = [&r](int c, int s) {
                return std::clamp(c + int((r >> s) & 31) - 15, 0, 255);
            };
            const QRgb c = line[x];
            line[x] = qRgb(shift(qRed(c), 0), shift(qGreen(c), 8), shift(qBlue(c), 16));
        }
    }
    return image;
}

QImage drawBrandLogo(const QString &brand, int hue, bool text)
{
    constexpr int W = 240, H = 96;
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // hue % 360 keeps 400 at 40; saturation and value are fixed, so logos differ only in hue.
    const QColor colour = QColor::fromHsv(hue % 360, 200, 170);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(6, 6, W - 12, H - 12), 14, 14);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(12, 12, W - 24, H - 24), 10, 10);
    p.setBrush(colour);
    // Closed crescent: out along an upper curve from (24,74) to (216,70), down to (216,76), then
    // back along a flatter curve to the start, so it tapers to a point on the left.
    QPainterPath swoosh;
    swoosh.moveTo(24, H - 22);
    swoosh.cubicTo(80, H - 40, 160, H - 40, W - 24, H - 26);
    swoosh.lineTo(W - 24, H - 20);
    swoosh.cubicTo(160, H - 32, 80, H - 32, 24, H - 22);
    p.drawPath(swoosh);
    const QRectF name(18, 16, W - 36, 48);
    if (text) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // Names over 10 characters get 20 px type instead of 30 so they fit the 204 px box.
        font.setPixelSize(brand.size() > 10 ? 20 : 30);
        p.setFont(font);
        p.setPen(colour.darker(130));
        p.drawText(name, Qt::AlignCenter, brand);
    } else {
        bar(p, name.adjusted(30, 12, -30, -12), colour.darker(130));
    }
    return image;
}

// QBuffer writes into bytes, so the encoded JPEG ends up in the returned array; quality goes to
// QImageWriter unchanged.
QByteArray jpegBytes(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

} // namespace vorpex
