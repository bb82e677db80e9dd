/*
 * Builds the quotation printout as a Report. pageHeader() fills a fixed 54 mm top band with the
 * shop, quotation, customer and vehicle fields. itemColumns() chooses and sizes the item columns
 * from the layout answers, and quotationReport() draws each item as one fixed-height body band
 * through those columns. summary() adds the payment blanks and the parts, services and grand
 * totals. The column indices in ItemColumns tie the column setup to the row drawing, so a column
 * has to be added in both places.
 */
#include "reports/quotationreport.h"

#include "data/numberformat.h"
#include "reports/blankpicture.h"

#include <QPainter>

#include <cmath>

namespace vorpex::report {

namespace {

QString money(double value)
{
    return formatNumber(value, u"###,##0.00");
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Rounds half away from zero before printing, so a quotation number of 1234.6 prints as "1235",
// with no decimals.
QString number(double numorc)
{
    return QString::number(qint64(std::llround(numorc)));
}

// Columns of a layout, left to right; the quantity, price and total follow the last of the
// others, so they move left when the factory number is not printed.
struct ItemColumns
{
    // An index of -1 means the column is not printed; quotationReport() tests for >= 0 before
    // drawing into it.
    int numFab = -1, codigo = -1, qr = -1, especif = -1, aplicac = -1, foto = -1, fornecedor = -1;
    int quant = -1, preco = -1, total = -1;
    // Left edge 0 and gap 1.2: this gap has to equal the gap used in itemColumns(), or the columns
    // no longer end exactly at the content width.
    Columns cols{0, 1.2};
};

ItemColumns itemColumns(const QuotationLayout &layout, qreal width)
{
    // The detailed layout stacks the code over its QR code, to leave the description room
    // beside the pictures.
    const qreal gap = 1.2;
    const qreal numFabWidth = 34;
    const qreal codeWidth = layout.detailed ? 22 : 16;
    const qreal qrWidth = 20;
    const qreal aplicWidth = 32, fotoWidth = 30, fornecedorWidth = 20;
    const qreal quantWidth = 12, precoWidth = 19, totalWidth = 20;
    qreal used = quantWidth + precoWidth + totalWidth;
    // Starts at 4 for the quantity, price, total and description columns, which every layout
    // prints; each optional column adds one more, and the gaps are one fewer than the columns.
    int columns = 4;
    if (layout.factoryNumber()) {
        used += numFabWidth;
        ++columns;
    }
    if (layout.codes) {
        used += codeWidth;
        ++columns;
        if (!layout.detailed) {
            used += qrWidth;
            ++columns;
        }
    }
    if (layout.detailed) {
        used += aplicWidth + fotoWidth + fornecedorWidth;
        columns += 3;
    }
    // The description takes whatever is left. For example, on A4 with 10 mm margins (width 190),
    // the short layout with codes for a non-customer uses 51 + 34 + 16 + 20 = 121 mm over 7
    // columns, which leaves 190 − 121 − 6 × 1.2 = 61.8 mm. The detailed layout with codes uses 155
    // mm over 8 columns, which leaves 26.6 mm.
    const qreal especifWidth = width - used - gap * (columns - 1);

    // The columns are added in the same order and under the same conditions as the tally above; n
    // counts them, so each stored index is that column's position in cols.
    ItemColumns c;
    int n = 0;
    if (layout.factoryNumber()) {
        c.cols.add(QStringLiteral("Número de Fábrica"), numFabWidth);
        c.numFab = n++;
    }
    if (layout.codes) {
        c.cols.add(QStringLiteral("N/N"), codeWidth);
        c.codigo = n++;
        if (!layout.detailed) {
            c.cols.add(QString(), qrWidth);
            c.qr = n++;
        }
    }
    c.cols.add(QStringLiteral("Especificação"), especifWidth);
    c.especif = n++;
    if (layout.detailed) {
        c.cols.add(QStringLiteral("Aplicação"), aplicWidth);
        c.aplicac = n++;
        c.cols.add(QStringLiteral("Foto da peça"), fotoWidth, Qt::AlignCenter);
        c.foto = n++;
        c.cols.add(QStringLiteral("Fornecedor"), fornecedorWidth, Qt::AlignCenter);
        c.fornecedor = n++;
    }
    c.cols.add(QStringLiteral("Qtd."), quantWidth, Qt::AlignRight);
    c.quant = n++;
    c.cols.add(QStringLiteral("Pço Unit"), precoWidth, Qt::AlignRight);
    c.preco = n++;
    c.cols.add(QStringLiteral("Total R$"), totalWidth, Qt::AlignRight);
    c.total = n++;
    return c;
}

Band pageHeader(const QuotationPrint &q, qreal width)
{
    const TextStyle label = TextStyle(8).setBold();
    const TextStyle value = TextStyle(8);
    Band b(54);
    qreal left = 0;
    // With a header picture, the 58 × 22 mm picture sits at the top left, and the titles start at
    // 62 mm so they stay clear of it. Without one, the titles are centred over the full width.
    if (!q.header.isNull()) {
        b.image({0, 0, 58, 22}, q.header);
        left = 62;
    }
    b.text({left, 0, width - left, 8}, QStringLiteral("ORÇAMENTO DE VENDA"),
           TextStyle(14).setBold().setAlign(Qt::AlignCenter));
    b.text({left, 9, width - left, 6}, q.shopName,
           TextStyle(10).setBold().setAlign(Qt::AlignCenter));
    b.pageNumber({width - 40, 16, 40, 5}, QStringLiteral("Pág.: {page}/{pages}"),
                 TextStyle(8).setAlign(Qt::AlignRight | Qt::AlignVCenter));

    const auto pair = [&](qreal x, qreal y, qreal labelWidth, qreal valueWidth,
                          const QString &caption, const QString &text) {
        b.text({x, y, labelWidth, 5}, caption, label);
        b.text({x + labelWidth, y, valueWidth, 5}, text, value);
    };
    // The field rows start just below the rule at 23 mm and step by 5.5 mm (24, 29.5, 35, 40.5 and
    // 46). The complaint's 7.5 mm box then ends at 54, the band's height, and the closing rule
    // sits at 53.5.
    qreal y = 24;
    b.line({0, y - 1}, {width, y - 1}, Stroke(0.3));
    pair(0, y, 18, 25, QStringLiteral("Cód.Orç.:"), number(q.numorc));
    pair(45, y, 10, 25, QStringLiteral("Data:"), dateText(q.data));
    pair(82, y, 16, 25, QStringLiteral("Validade:"), dateText(q.validade));
    b.text({width - 62, y, 62, 5}, QStringLiteral("Total: R$ ") + money(q.valor),
           TextStyle(9).setBold().setAlign(Qt::AlignRight | Qt::AlignVCenter));
    y += 5.5;
    pair(0, y, 14, 100, QStringLiteral("Cliente:"), q.cliente);
    pair(118, y, 10, width - 128, QStringLiteral("Vend:"), q.nomeVend);
    y += 5.5;
    pair(0, y, 10, 34, QStringLiteral("Fone:"), q.foneCliFix);
    pair(46, y, 8, 34, QStringLiteral("Cel:"), q.foneCliCel);
    pair(90, y, 11, 20, QStringLiteral("Placa"), q.placa);
    pair(122, y, 11, 30, QStringLiteral("Carro"), q.modelo);
    y += 5.5;
    pair(0, y, 10, 40, QStringLiteral("Cor"), q.cor);
    pair(52, y, 9, 20, QStringLiteral("Ano"), q.ano);
    y += 5.5;
    b.text({0, y, 32, 5}, QStringLiteral("Defeito reclamado"), label);
    // Two lines at most; a longer complaint ends in "…".
    b.text({32, y + 0.5, width - 32, 7.5}, q.descricao,
           TextStyle(8).setWrap().setAlign(Qt::AlignLeft | Qt::AlignTop));
    b.line({0, 53.5}, {width, 53.5}, Stroke(0.3));
    return b;
}

Band summary(const QuotationPrint &q, qreal width)
{
    Band b(44);
    const TextStyle line(8.5);
    b.text({0, 2, 110, 6}, QStringLiteral(":: CONDIÇÕES DE PAGAMENTO ::"), TextStyle(9).setBold());
    const QStringList blanks = {QStringLiteral("Cheque:_____________________________"),
                                QStringLiteral("Cartão:______________________________"),
                                QStringLiteral("À Vista:_____________________________")};
    // The three blanks take y = 9, 15 and 21. NF and CF share the row at 27, and the warranty line
    // is at 33, inside the 44 mm band.
    qreal y = 9;
    for (const QString &blank : blanks) {
        b.text({0, y, 100, 5}, blank, line);
        y += 6;
    }
    b.text({0, y, 40, 5}, QStringLiteral("NF:____________"), line);
    b.text({42, y, 40, 5}, QStringLiteral("CF:____________"), line);
    y += 6;
    b.text({0, y, width, 5},
           QStringLiteral("Garantia:______________________________________________________"), line);

    const double parts = q.partsTotal();
    const double services = q.servicesTotal();
    const TextStyle caption = TextStyle(9).setBold();
    const TextStyle amount = TextStyle(9).setBold().setAlign(Qt::AlignRight | Qt::AlignVCenter);
    // The totals block is 85 mm wide: a 45 mm caption, an 8 mm "R$" and a 32 mm right-aligned
    // amount. It therefore ends exactly at the band's right edge.
    const qreal x = width - 85;
    const auto total = [&](qreal ty, const QString &text, double value) {
        b.text({x, ty, 45, 6}, text, caption);
        b.text({x + 45, ty, 8, 6}, QStringLiteral("R$"), caption);
        b.text({x + 53, ty, 32, 6}, money(value), amount);
    };
    total(9, QStringLiteral("Total de peças"), parts);
    total(16, QStringLiteral("Total de serviços"), services);
    b.line({x, 23}, {width, 23}, Stroke(0.3));
    // The grand total is recomputed from the lines, not taken from q.valor, so it can differ from
    // the "Total" printed in the page header.
    total(24, QStringLiteral("Total Geral do pedido"), parts + services);
    return b;
}

} // namespace

// Each line counts in exactly one of partsTotal() and servicesTotal(), depending on service(), so
// the two sums together equal the total of every line.
double QuotationPrint::partsTotal() const
{
    double sum = 0;
    for (const QuotationPrintLine &l : lines)
        if (!l.service())
            sum += l.total();
    return sum;
}

double QuotationPrint::servicesTotal() const
{
    double sum = 0;
    for (const QuotationPrintLine &l : lines)
        if (l.service())
            sum += l.total();
    return sum;
}

Report quotationReport(const QuotationPrint &q, const QuotationLayout &layout)
{
    Report r;
    r.title = QStringLiteral("Orçamento ") + number(q.numorc);
    r.page.margins = QMarginsF(10, 10, 10, 10);
    // The content width drives every column and band below; with the default A4 portrait page and
    // these margins, it is 190 mm.
    const qreal width = r.page.contentRect().width();
    r.pageHeader = pageHeader(q, width);

    ItemColumns c = itemColumns(layout, width);
    Band titles = c.cols.titles(layout.detailed ? 9 : 5.5, TextStyle(8).setBold());
    titles.line({0, titles.height() - 0.3}, {width, titles.height() - 0.3}, Stroke(0.2));
    r.columnTitles = titles;

    // Rows have a fixed height: 30 mm when detailed, to hold the photo and the code over its QR
    // code. Short rows with codes are 21 mm, to hold a 20 mm QR code, and plain rows are 5 mm. No
    // text here grows, so pagination sees every row at this height.
    const qreal height = layout.detailed ? 30 : (layout.codes ? 21 : 5);
    const TextStyle text(8);
    const TextStyle numbers = TextStyle(8).setAlign(Qt::AlignRight | Qt::AlignVCenter);
    for (const QuotationPrintLine &l : q.lines) {
        Band band(height);
        const auto cell = [&](int column) { return c.cols.cell(column, height); };
        if (c.numFab >= 0)
            band.text(cell(c.numFab), l.numFab, text);
        // Both indices are set only in the short layout with codes. There the QR column is 20 mm
        // wide, so side = min(20, 21 − 1) = 20, and the square sits 0.5 mm below the row's top.
        if (c.codigo >= 0 && c.qr >= 0) {
            band.text(cell(c.codigo), l.codigo, text);
            const QRectF box = cell(c.qr);
            const qreal side = std::min(box.width(), box.height() - 1);
            band.qrCode({box.left(), box.top() + 0.5, side, side}, l.codigo);
        } else if (c.codigo >= 0) {
            const QRectF box = cell(c.codigo);
            band.text({box.left(), box.top() + 1, box.width(), 4}, l.codigo, text);
            band.qrCode({box.left(), box.top() + 6, box.width(), box.width()}, l.codigo);
        }
        band.text(cell(c.especif), l.especif, layout.detailed ? TextStyle(8).setWrap() : text);
        if (c.aplicac >= 0)
            band.text(cell(c.aplicac), l.aplicac, TextStyle(7).setWrap());
        if (c.foto >= 0)
            band.image(cell(c.foto).adjusted(1, 1, -1, -1),
                       l.photo.isNull() ? blankPartPicture() : l.photo);
        // The logo box is inset 1 mm at the sides and 4 mm at the top and bottom: 18 × 22 mm in a
        // 20 mm column and a 30 mm row.
        if (c.fornecedor >= 0)
            band.image(cell(c.fornecedor).adjusted(1, 4, -1, -4), l.logo);
        band.text(cell(c.quant), formatNumber(l.quant, u"##,##0.##"), numbers);
        band.text(cell(c.preco), money(l.preco), numbers);
        band.text(cell(c.total), money(l.total()), numbers);
        // A thin grey rule at the row's bottom separates the tall detailed rows; short rows have
        // none.
        if (layout.detailed)
            band.line({0, height - 0.2}, {width, height - 0.2}, Stroke(0.1, Qt::gray));
        r.body.push_back(band);
    }
    r.summary = summary(q, width);
    return r;
}

} // namespace vorpex::report
