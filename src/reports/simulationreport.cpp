/*
 * Builds the financial simulation printout as a landscape report with 10 mm margins. It has a
 * header band holding the title, the product name and the page count, an underlined band of column
 * titles, and one body band for each simulated line. Every number is formatted with the ##,##0.00
 * pattern.
 */
#include "reports/simulationreport.h"

#include "data/numberformat.h"

namespace vorpex::report {

Report simulationReport(const SimulationPrint &s)
{
    Report r;
    r.title = QStringLiteral("Simulação financeira");
    r.page.orientation = QPageLayout::Landscape;
    r.page.margins = QMarginsF(10, 10, 10, 10);
    // The width between the margins; the rules and the header's boxes are placed from it.
    const qreal width = r.page.contentRect().width();

    Band header(14);
    header.text({0, 0, 120, 8}, QStringLiteral("Simulação financeira"), TextStyle(14).setBold());
    // The product name fills the room between the 120 mm title and the 40 mm page number: a 277 mm
    // width leaves it 117 mm.
    header.text({120, 0, width - 160, 8}, s.productName,
                TextStyle(11).setBold().setAlign(Qt::AlignCenter));
    header.pageNumber({width - 40, 0, 40, 8}, QStringLiteral("Pág.: {page}/{pages}"),
                      TextStyle(8).setAlign(Qt::AlignRight | Qt::AlignVCenter));
    header.line({0, 12}, {width, 12}, Stroke(0.3));
    r.pageHeader = header;

    Columns cols(0, 1.2);
    const Qt::Alignment right = Qt::AlignRight;
    cols.add(QStringLiteral("Código"), 18)
        .add(QStringLiteral("Descrição"), 60)
        .add(QStringLiteral("ICMS"), 16, right)
        .add(QStringLiteral("PIS/COFINS"), 20, right)
        .add(QStringLiteral("Comissão"), 16, right)
        .add(QStringLiteral("Desp.Finan."), 22, right)
        .add(QStringLiteral("Desconto"), 16, right)
        .add(QStringLiteral("Pr.Compra"), 18, right)
        .add(QStringLiteral("Margem"), 15, right)
        .add(QStringLiteral("Pr.Venda"), 18, right)
        .add(QStringLiteral("Mar.Contr."), 18, right)
        .add(QStringLiteral("Custo Final"), 20, right);
    Band titles = cols.titles(6, TextStyle(8).setBold());
    titles.line({0, 5.8}, {width, 5.8}, Stroke(0.2));
    r.columnTitles = titles;

    const auto n = [](double v) { return formatNumber(v, u"##,##0.00"); };
    // Each row gives twelve values in the order the columns were added, so the cells line up under
    // their titles.
    for (const SimulationPrintLine &l : s.lines)
        r.body.push_back(cols.row({l.cod, l.especif, n(l.icmssai), n(l.piscofsai), n(l.comissao),
                                   n(l.despfin), n(l.desconto), n(l.precompra), n(l.margem),
                                   n(l.prevenda), n(l.vmarcont), n(l.cusfinal)},
                                  5, TextStyle(8)));
    return r;
}

} // namespace vorpex::report
