/*
 * Works out the price panel's label texts and flags for one item row. It uses the row's regular
 * and promotional wholesale and retail prices, the display mode and the margin. Prices are
 * formatted plainly, or coded when the mode is "C". The caller applies the returned values to its
 * labels.
 */
#include "pricing/pricepanel.h"

#include "data/numberformat.h"
#include "data/table.h"

namespace vorpex {

QString PricePanel::normalForm(double value)
{
    return formatNumber(value, u"###,##0.00");
}

QString PricePanel::codedForm(double value)
{
    // Worked: 123.4 becomes "00123.40", then "#00123@40". left(5) stops before the decimal point
    // at index 5.
    const QString t = formatNumber(value, u"00000.00");
    return u'#' + t.left(5) + u'@' + t.mid(6, 2);
}

PricePanelValues PricePanel::AtualizaPrecos(const RowRef &item, const QString &mode, double margin,
                                            const QString &userType)
{
    PricePanelValues v;
    if (!item.isValid())
        return v;
    const Table &t = *item.table;
    const int row = item.rowId;
    const auto real = [&](const char *name) { return t.real(row, t.field(QLatin1String(name))); };
    v.normalBold = userType == u"1";
    const double ata = real("PreAta"), var = real("PreVar");
    v.promotion = !t.text(row, t.field(QStringLiteral("Exp_OkLoja"))).trimmed().isEmpty();
    // Off promotion, the promotional labels show 0.
    const double pata = v.promotion ? real("PreAtaPro") : 0.0;
    const double pvar = v.promotion ? real("PreVarPro") : 0.0;
    const bool group800 = t.text(row, t.field(QStringLiteral("GRUPO"))) == u"800";

    v.showSale = margin != 0;
    const double base = v.promotion ? pata : ata;
    // Only "C", "N" and empty are known modes, and empty counts as normal. For example, mode "X"
    // sets only the sale price, or its copy flag, and update stays false.
    if (mode != u"C" && mode != u"N" && !mode.isEmpty()) {
        // An unknown mode leaves the four price labels as they were.
        if (v.showSale && group800)
            v.saleCopiesRetailLabel = true;
        else if (v.showSale)
            v.sale = normalForm(base + margin * base / 100);
        return v;
    }
    v.update = true;
    const auto form = [&](double x) { return mode == u"C" ? codedForm(x) : normalForm(x); };
    v.wholesale = form(ata) + u'a';
    // A group "800" item shows its wholesale price in the retail label, still suffixed 'v'.
    v.retail = form(group800 ? ata : var) + u'v';
    v.promoWholesale = form(pata) + u'a';
    v.promoRetail = form(group800 ? pata : pvar) + u'v';
    if (v.showSale)
        v.sale = group800 ? (v.promotion ? v.promoRetail : v.retail) : normalForm(base + margin * base / 100);
    return v;
}

} // namespace vorpex
