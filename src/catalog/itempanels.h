#pragma once

#include "data/rowref.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <optional>

namespace vorpex {

class TDmDados;

// What the information and identification panels show for the selected item.
struct ItemPanelValues
{
    QString monthCaptions[4]; // n-3, n-2, n-1, n: "Nov", "Dez", "Jan", "Fev"
    QString months[4];        // MES03, MES02, MES01, MES
    QString averageCaption;   // "Média (Nov, Dez, Jan)"
    QString average;
    QString curve;
    std::optional<QColor> curveColour; // none: keep the colour shown before
    QString lastOrderDate, lastOrderQuantity;
    QString storeBalance, totalBalance;
    QString lastEntryDate, lastEntryQuantity;
    QString taxOrigin;       // CSTA + " " + its description
    QString classification;  // "8708.99.90"
    QString code, group, description, factoryNumbers;
    QString buyer, buyerPhone;
    QString location, coordinator, coordinatorPhone;
    bool saleBlocked = false;
    bool discountBlocked = false;
    QDate registered; // kept for the zoom window's new-item mark
};

namespace ItemPanels {

// Fills the panels from an item, a row of the product table or the result list (empty values
// without one); the reference month is the month of the last data update.
ItemPanelValues AtualizaDadosPaineis(const TDmDados &dm, const RowRef &item, const QDate &lastDataUpdate);

// The fiscal classification as 4 + 2 + rest characters joined by points.
QString formatClassification(const QString &classific);

} // namespace ItemPanels
} // namespace vorpex
