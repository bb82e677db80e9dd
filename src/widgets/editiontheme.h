#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace vorpex {

// Which of the message dialogs a picture is drawn for; only the emblem's glyph changes.
enum class DialogKind { Information, Error, Question };

// Colours and pictures of an edition. Any code other than "ZL" gets the VR look, so a
// window never ends up unthemed.
class EditionTheme
{
public:
    explicit EditionTheme(const QString &edition);
    // The look of the running program's windows: the session's edition, which start-up gives
    // the window kit once (before the edition is known, the VR look).
    static EditionTheme current();
    static void setCurrent(const QString &edition);

    QString edition() const { return m_edition; }
    bool isZL() const { return m_zl; }
    QString title() const; // ":: NEW Vorpex ::" / ":: NEW PELORAMA ::", empty otherwise

    // Background of the message dialogs, drawn at the size asked for. The light panel
    // where the message and the buttons sit starts at dialogPanel(size).
    QPixmap dialogPicture(const QSize &size, DialogKind kind = DialogKind::Information) const;
    static QRect dialogPanel(const QSize &size);
    // The frame of a borderless window: edition gradient, a light body under the heading
    // band, and an edge of its own.
    void paintWindowFrame(QPainter &painter, const QRect &window, int headingHeight) const;
    // Start-up picture: the edition's name over its colours.
    QPixmap splashPicture(const QSize &size) const;
    // The edition's own logo, shown in the main window until the user loads one.
    QPixmap logoPicture(const QSize &size) const;
    QString brandName() const; // "VORPEX" / "PELORAMA"

    QColor messageText() const;         // text of the error and confirmation dialogs
    QColor gridTitle() const;           // title row of the grids
    QColor gridTitleText() const;       // column titles on that row
    QColor panel() const;               // search bar, price panel, panel labels, splitters
    QColor buttonBar() const;           // function-key button bar
    QString splitterColourWord() const; // "azul" / "marrom", used in the splitter hints

private:
    QString m_edition;
    bool m_zl;
};

} // namespace vorpex
