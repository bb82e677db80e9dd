/*
 * Turns an edition code into colours and painted pictures. The constructor fixes m_zl by comparing
 * the code with SisZL, and every colour and picture branches only on that flag. The current
 * edition lives in one function-local string that current() copies into a new theme on each call,
 * so setCurrent affects themes made afterwards, not those already held. Each picture is painted
 * with QPainter from panel() and an accent colour: a gradient, a light panel with a shadow, the
 * details, and a non-antialiased edge.
 */
#include "widgets/editiontheme.h"

#include "data/edition.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vorpex {

namespace {

// dialogPanel starts its panel after both bands, and the emblem is centred in the band at x = 46.
constexpr int BandWidth = 92;   // left band holding the emblem
constexpr int TitleHeight = 26; // top band holding the title

// Information and any value not listed fall through to "i" after the switch.
QString glyph(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Error:
        return QStringLiteral("!");
    case DialogKind::Question:
        return QStringLiteral("?");
    case DialogKind::Information:
        break;
    }
    return QStringLiteral("i");
}

} // namespace

// m_zl is computed once here; the edition text is kept only for edition() and title().
EditionTheme::EditionTheme(const QString &edition)
    : m_edition(edition)
    , m_zl(edition == SisZL)
{}

namespace {

// Created on first use and empty until setCurrent assigns it.
QString &currentEdition()
{
    static QString edition;
    return edition;
}

} // namespace

EditionTheme EditionTheme::current()
{
    return EditionTheme(currentEdition());
}

void EditionTheme::setCurrent(const QString &edition)
{
    currentEdition() = edition;
}

QString EditionTheme::title() const
{
    return editionTitle(m_edition);
}

QRect EditionTheme::dialogPanel(const QSize &size)
{
    // Leaves a 6 px margin on the right and at the bottom. For 416x166 the panel is QRect(92, 26,
    // 318, 134).
    return QRect(BandWidth, TitleHeight, size.width() - BandWidth - 6,
                 size.height() - TitleHeight - 6);
}

QPixmap EditionTheme::dialogPicture(const QSize &size, DialogKind kind) const
{
    // The pixmap starts unfilled; the gradient fillRect below covers all of it, so the picture is
    // opaque.
    QPixmap pix(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    const QColor base = panel();
    // ZL edition draws its accents in the button-bar colour, the others in the grid-title colour.
    const QColor accent = m_zl ? buttonBar() : gridTitle();

    QLinearGradient bg(all.topLeft(), all.bottomRight());
    bg.setColorAt(0, base.lighter(125));
    bg.setColorAt(1, base.darker(150));
    p.fillRect(all, bg);

    // Three slanted stripes closing the title band on the right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 170));
    for (int i = 0; i < 3; ++i) {
        // Stripes start 62 px from the right, 16 px apart. At width 416, x is 354, 370 and 386.
        // Each is a parallelogram from y 20 up to y 4, leaning 12 px right, so the last one ends
        // at x 406.
        const qreal x = size.width() - 62 + i * 16;
        QPainterPath stripe;
        stripe.moveTo(x, TitleHeight - 6);
        stripe.lineTo(x + 8, TitleHeight - 6);
        stripe.lineTo(x + 20, 4);
        stripe.lineTo(x + 12, 4);
        stripe.closeSubpath();
        p.drawPath(stripe);
    }

    // Light panel under the message and buttons, with a soft shadow.
    const QRectF panelRect = QRectF(dialogPanel(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    // The shadow is offset by 2,2 and drawn before the panel, so only its lower-right rim shows.
    // The half-pixel inset puts the 1 px outline on pixel centres.
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(panelRect.translated(2, 2), 6, 6);
    p.setBrush(m_zl ? QColor(251, 249, 245) : QColor(246, 250, 253));
    p.setPen(QPen(base.darker(115), 1));
    p.drawRoundedRect(panelRect, 6, 6);

    // Emblem: a ring in the left band with the dialog's glyph.
    const QPointF centre(BandWidth / 2.0, panelRect.center().y());
    // Outer ring of radius 28 with a 3 px white outline, then an inner accent ring of 22. The
    // glyph is centred in the 56 px square around them.
    p.setPen(QPen(QColor(255, 255, 255, 230), 3));
    p.setBrush(base.darker(125));
    p.drawEllipse(centre, 28, 28);
    p.setPen(QPen(QColor(accent.red(), accent.green(), accent.blue(), 160), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 22, 22);
    QFont font;
    font.setBold(true);
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(centre.x() - 28, centre.y() - 28, 56, 56), Qt::AlignCenter, glyph(kind));

    // Borderless windows need their own edge.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(base.darker(180));
    p.setBrush(Qt::NoBrush);
    // With antialiasing off, a 1 px pen drawn to size-1 covers exactly the outermost row and
    // column of pixels.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return pix;
}

void EditionTheme::paintWindowFrame(QPainter &p, const QRect &window, int headingHeight) const
{
    const QColor base = panel();
    // The painter belongs to the caller, so its hints, pen and brush are restored on return.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(window);
    QLinearGradient bg(all.topLeft(), all.bottomRight());
    bg.setColorAt(0, base.lighter(125));
    bg.setColorAt(1, base.darker(150));
    p.fillRect(all, bg);

    // The body is inset 6 px at the sides and bottom and starts at headingHeight. The half pixels
    // keep its outline on pixel centres.
    const QRectF body = all.adjusted(6.5, headingHeight + 0.5, -6.5, -6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(body.translated(2, 2), 6, 6);
    p.setBrush(m_zl ? QColor(251, 249, 245) : QColor(246, 250, 253));
    p.setPen(QPen(base.darker(115), 1));
    p.drawRoundedRect(body, 6, 6);

    // A borderless window draws its own edge.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(base.darker(180));
    p.setBrush(Qt::NoBrush);
    p.drawRect(window.adjusted(0, 0, -1, -1));
    p.restore();
}

QString EditionTheme::brandName() const
{
    return m_zl ? QStringLiteral("PELORAMA") : QStringLiteral("VORPEX");
}

QPixmap EditionTheme::splashPicture(const QSize &size) const
{
    QPixmap pix(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    const QColor base = panel();
    QLinearGradient bg(all.topLeft(), all.bottomRight());
    bg.setColorAt(0, base.lighter(135));
    bg.setColorAt(0.55, base);
    bg.setColorAt(1, base.darker(170));
    p.fillRect(all, bg);

    // A gear-like ring on the right: the catalogue of parts.
    const QPointF centre(size.width() * 0.78, size.height() * 0.42);
    // Ring geometry scales with the height. At 400x250 the centre is (312, 105) and r = 70. The
    // twelve teeth, 30 degrees apart, span 57.4 to 82.6 px from the centre.
    const qreal r = size.height() * 0.28;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(i * 30.0);
        p.drawRoundedRect(QRectF(-r * 0.12, -r * 1.18, r * 0.24, r * 0.36), 3, 3);
        p.restore();
    }
    p.setPen(QPen(QColor(255, 255, 255, 90), r * 0.16));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r * 0.92, r * 0.92);
    p.setPen(QPen(QColor(255, 255, 255, 60), r * 0.08));
    p.drawEllipse(centre, r * 0.45, r * 0.45);

    QFont font;
    font.setBold(true);
    // The name is 17% of the height (42 px at 250). The subtitle below it starts at
    // textArea.bottom() and is 5.5% high.
    font.setPixelSize(int(size.height() * 0.17));
    font.setLetterSpacing(QFont::PercentageSpacing, 108);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRectF textArea(size.width() * 0.07, size.height() * 0.18, size.width() * 0.7, size.height() * 0.3);
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, brandName());
    font.setBold(false);
    font.setPixelSize(int(size.height() * 0.055));
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRectF(textArea.left(), textArea.bottom(), textArea.width(), size.height() * 0.1),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("CATÁLOGO ELETRÔNICO DE PEÇAS"));

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(base.darker(190));
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return pix;
}

QPixmap EditionTheme::logoPicture(const QSize &size) const
{
    QPixmap pix(size);
    // Filled transparent first, so the corners outside the rounded rectangle stay clear, unlike
    // the opaque dialog and splash pictures.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = panel();
    QLinearGradient bg(QPointF(0, 0), QPointF(0, size.height()));
    bg.setColorAt(0, base.lighter(130));
    bg.setColorAt(1, base.darker(140));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 6, 6);
    QFont font;
    font.setBold(true);
    // Text at 45% of the height, centred on the whole picture.
    font.setPixelSize(int(size.height() * 0.45));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size.width(), size.height()), Qt::AlignCenter, brandName());
    return pix;
}

QColor EditionTheme::messageText() const
{
    // Each colour getter chooses between two fixed colours by m_zl alone.
    return m_zl ? QColor(53, 53, 53) : QColor(0, 102, 151);
}

QColor EditionTheme::gridTitle() const
{
    return m_zl ? QColor(105, 91, 84) : QColor(204, 230, 255);
}

QColor EditionTheme::gridTitleText() const
{
    return m_zl ? QColor(Qt::white) : QColor(Qt::black);
}

QColor EditionTheme::panel() const
{
    return m_zl ? QColor(105, 91, 84) : QColor(40, 101, 156);
}

QColor EditionTheme::buttonBar() const
{
    return m_zl ? QColor(228, 224, 215) : QColor(221, 221, 219);
}

QString EditionTheme::splitterColourWord() const
{
    return m_zl ? QStringLiteral("marrom") : QStringLiteral("azul");
}

} // namespace vorpex
