#pragma once

#include "data/rowref.h"

#include <QString>

namespace vorpex {

// What the price panel shows for the selected item.
struct PricePanelValues
{
    bool update = false;     // false: a display mode other than normal or coded keeps the labels
    bool normalBold = false; // Label70 and Label72 bold for a customer account
    bool promotion = false;  // promotional row bold
    QString wholesale, retail;                   // Label70, Label71
    QString promoWholesale, promoRetail;         // Label72, Label73
    bool showSale = false;                       // Label69 shown (margin not 0)
    QString sale;                                // Label69
    // Group "800" under an unknown mode: the sale price is what the retail label still shows
    // (Label73 when on promotion, else Label71).
    bool saleCopiesRetailLabel = false;
};

namespace PricePanel {

// "###,##0.00" with the program's separators.
QString normalForm(double value);
// "#" + the first five characters of the value as "00000.00" + "@" + its 7th and 8th.
QString codedForm(double value);

// The panel for an item, a row of the product table or the result list (nothing to update
// without one). mode is the deciphered MODOPRECO; margin the settings' MARGEM; userType TipoUsu.
PricePanelValues AtualizaPrecos(const RowRef &item, const QString &mode, double margin, const QString &userType);

} // namespace PricePanel
} // namespace vorpex
