#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QToolButton;
class QWidget;

namespace vorpex {

class EditionTheme;

// The small pictures of the order windows, drawn rather than loaded.
QIcon closePicture();              // white cross on red: closes a window
QIcon returnPicture();             // arrow back: leaves the window like "&Retornar"
QIcon termPicture();               // calendar page: opens the payment-term policies
QPixmap lightPicture(const QColor &colour); // the customer status light

// A clickable picture that never takes the focus.
QToolButton *makePictureButton(const QString &name, const QIcon &picture, QWidget *parent);

// Style of the grids' title row in the edition's colours.
QString gridHeaderStyle(const EditionTheme &theme);

} // namespace vorpex
