/*
 * Turns the reports window's choices into a product list and lays it out. buildProductReport
 * checks the kind and the typed dates, turns the group name into a code, indexes the store's price
 * rows by product code, then walks the product table in the chosen index order and keeps each row
 * that passes the date, group, balance and promotion filters. productReport places the resulting
 * document on a page header, column titles and body rows. productReportShowsPrices and
 * currentCustomerStatus decide, from the user type and the customer's deciphered status, whether
 * the source reads prices at all.
 */
#include "reports/productreport.h"

#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/edition.h"
#include "data/numberformat.h"
#include "data/storefields.h"
#include "data/table.h"
#include "reports/reportlog.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <tuple>

namespace vorpex::report {

namespace {

std::string_view view(const QByteArray &bytes)
{
    // A view over the array's bytes without copying, so a store code compares directly with a
    // column's UTF-8 view; it is valid only while the array lives.
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// An invalid date gives an empty text, so a product without DATACAD prints a blank date.
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString money(double value)
{
    // Every amount uses this pattern: two decimals, thousands grouped, separators as formatNumber
    // decides.
    return formatNumber(value, u"##,##0.00");
}

} // namespace

ProductReportSource ProductReportSource::of(const TDmDados &dm, const QString &store,
                                            bool showPrices)
{
    // The source keeps pointers to the data module's tables, so those tables must stay alive while
    // the source is used.
    ProductReportSource s;
    s.products = dm.TbProdutos;
    s.prices = dm.TbParPr;
    s.groups = dm.TbGrupos;
    s.store = store;
    s.edition = dm.edition();
    s.showPrices = showPrices;
    return s;
}

QStringList productReportNames()
{
    return {QStringLiteral("01-Relação de produtos por data de cadastro"),
            QStringLiteral("02-Relação de produtos em promoção")};
}

QStringList productReportGroupChoices(const Table &groups)
{
    QStringList names;
    const int nome = groups.field(QStringLiteral("NOME"));
    // Every physical row is listed, so duplicate or empty names appear as they are stored.
    for (int row = 0; row < groups.physicalRowCount(); ++row)
        names << groups.text(row, nome);
    names << QStringLiteral("Todos");
    // A sorted list: "Todos" takes its alphabetical place among the names.
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Brazilian Portuguese collation, case ignored; stable_sort keeps names that compare equal in
    // table order.
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

TypedDate TypedDate::parse(const QString &text)
{
    TypedDate d;
    // Any digit anywhere marks the field as typed: the empty mask "  /  /    " is not typed, while
    // "12/  /    " is typed and, failing dd/MM/yyyy after trimming, invalid.
    for (QChar c : text)
        if (c.isDigit())
            d.typed = true;
    if (d.typed)
        d.date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d;
}

bool productReportShowsPrices(const QString &tipoUsu, const QString &customerStatus)
{
    // Either condition alone is enough: user type "1" always shows prices, any other type only
    // with status "003".
    return tipoUsu == QLatin1String("1") || customerStatus == QLatin1String("003");
}

QString currentCustomerStatus(const TDmDados &dm, int row, const QString &edition)
{
    const Table &cdvf = *dm.TbCDVF;
    // A row outside the table, -1 included, gives an empty status, so prices then show only for
    // user type "1".
    return row < 0 || row >= cdvf.physicalRowCount()
               ? QString()
               : decipher(cdvf.text(row, cdvf.field(QStringLiteral("STS"))), edition);
}

ProductReportOutcome buildProductReport(const ProductReportRequest &request,
                                        const ProductReportSource &source)
{
    ProductReportOutcome out;
    if (request.kind == ProductReportKind::None) {
        out.error = QStringLiteral("Selecione o relatório desejado.");
        out.focus = ProductReportField::Report;
        return out;
    }
    // Report 02 has no date range.
    const bool byDate = request.kind == ProductReportKind::ByRegistrationDate;
    // For report 02 both dates stay untyped, so the check below passes and no date filter applies.
    const TypedDate from = byDate ? TypedDate::parse(request.fromText) : TypedDate();
    const TypedDate to = byDate ? TypedDate::parse(request.toText) : TypedDate();
    // From is checked before To, so when both are wrong the message and the focus name From.
    for (const auto &[date, text, field] :
         {std::tuple{from, request.fromText, ProductReportField::From},
          std::tuple{to, request.toText, ProductReportField::To}}) {
        if (date.invalid()) {
            out.error = QStringLiteral("Data inválida: ") + text.trimmed() +
                        QStringLiteral(". Informe a data no formato dd/mm/aaaa.");
            out.focus = field;
            return out;
        }
    }

    ProductReportDocument &doc = out.document;
    doc.kind = request.kind;
    doc.productName = editionTitle(source.edition).remove(QStringLiteral("::")).trimmed();
    doc.fromText = from.typed ? dateText(from.date) : QString();
    doc.toText = to.typed ? dateText(to.date) : QString();

    // The chosen group: every group whose code begins with its code.
    const Table &groups = *source.groups;
    QString groupCode;
    bool byGroup = false;
    doc.groupText = QStringLiteral("TODOS");
    if (!request.groupName.isEmpty() && request.groupName != QLatin1String("Todos")) {
        const int row = groups.findRow({QStringLiteral("NOME")}, {request.groupName});
        if (row >= 0) {
            byGroup = true;
            groupCode = groups.text(row, groups.field(QStringLiteral("CODIGO")));
            doc.groupText = groupCode + u'-' + request.groupName;
        }
    }

    // The store's price row of each code, found in one pass.
    const Table &prices = *source.prices;
    const int pCodigo = prices.field(QStringLiteral("CODIGO")),
              pLa = prices.field(QStringLiteral("LA"));
    const int pSd = prices.field(QStringLiteral("SD")), pSdt = prices.field(QStringLiteral("SDT"));
    const int pAt = prices.field(QStringLiteral("PC_AT")),
              pAtPr = prices.field(QStringLiteral("PC_AT_PR"));
    const QByteArray store = source.store.toUtf8();
    // Only rows whose LA is non-null and equals the store byte for byte count; when a code has
    // several such rows the first in physical order wins, since later ones are not inserted.
    QHash<QByteArray, int> priceRow;
    for (int row = 0; row < prices.physicalRowCount(); ++row) {
        const Column &la = prices.column(pLa);
        if (la.isNull(std::size_t(row)) || la.utf8(std::size_t(row)) != view(store))
            continue;
        const std::string_view code = prices.column(pCodigo).utf8(std::size_t(row));
        const QByteArray key(code.data(), qsizetype(code.size()));
        if (!priceRow.contains(key))
            priceRow.insert(key, row);
    }
    // Stock and price fields are read through the store cipher keyed by the edition; number()
    // turns a stored field into a value.
    const StoreCipher cipher(source.edition);
    const auto number = [&](int field, int row) {
        return cipher.number(prices.column(field).utf8(std::size_t(row)));
    };

    const Table &products = *source.products;
    const auto f = [&](const char *name) { return products.field(QLatin1String(name)); };
    const int codigo = f("CODIGO"), especif = f("ESPECIF"), aplicac = f("APLICAC"),
              numfab = f("NUMFAB"), grupo = f("GRUPO"), datacad = f("DATACAD");
    // ProductOrder's value (0, 1, 2) indexes this array, so the enum's order must match it; the
    // index gives the row ids in sorted order.
    static const char *const orderIndex[] = {"CODIGO", "ESPECIF", "NUMFAB"};
    const std::vector<quint32> &order =
        products.indexOrder(QLatin1String(orderIndex[int(request.order)]));
    for (quint32 id : order) {
        const int row = int(id);
        const QDate registered =
            products.isNull(row, datacad) ? QDate() : products.dateTime(row, datacad).date();
        // A product without a registration date is outside any range.
        if (from.typed && (!registered.isValid() || registered < from.date))
            continue;
        if (to.typed && (!registered.isValid() || registered > to.date))
            continue;
        const QString group = products.text(row, grupo);
        // A prefix test on GRUPO: group code "01" keeps "01", "010" and "0105" alike.
        if (byGroup && !group.startsWith(groupCode))
            continue;
        ProductReportLine line;
        const std::string_view code = products.column(codigo).utf8(std::size_t(row));
        // A product with no price row at the store keeps balance and prices at 0, so "only with
        // balance" and report 02 both drop it.
        const int price = priceRow.value(QByteArray(code.data(), qsizetype(code.size())), -1);
        if (price >= 0) {
            line.balance = number(pSdt, price);
            line.storeBalance = number(pSd, price);
            // Without price visibility both prices stay 0, so report 02, which keeps only a
            // non-zero promotion price, then has no lines.
            if (source.showPrices) {
                line.price = number(pAt, price);
                line.promoPrice = number(pAtPr, price);
            }
        }
        // The test is on SDT (balance), not SD, and needs it to be exactly 0 to drop the line.
        if (request.onlyWithBalance && line.balance == 0)
            continue;
        if (request.kind == ProductReportKind::OnPromotion && line.promoPrice == 0)
            continue;
        line.code = products.text(row, codigo);
        line.description = products.text(row, especif);
        line.application = products.text(row, aplicac);
        line.factoryNumber = products.text(row, numfab);
        line.group = group;
        line.registered = registered;
        doc.lines.push_back(std::move(line));
    }
    // kind + 1 logs the report's number as listed in the window, 1 or 2.
    qCInfo(lcReports).noquote() << "product report" << int(request.kind) + 1 << "group"
                                << doc.groupText << "dates" << doc.periodText() << "order"
                                << int(request.order) << "with balance" << request.onlyWithBalance
                                << "prices" << source.showPrices << ":" << doc.lines.size()
                                << "lines";
    return out;
}

Report productReport(const ProductReportDocument &doc)
{
    Report r;
    r.title = QStringLiteral("Relação de produtos");
    r.page.margins = QMarginsF(10, 10, 10, 10);
    const qreal width = r.page.contentRect().width();

    const TextStyle small = TextStyle(8);
    Band header(17);
    header.text({0, 0, 90, 7}, QStringLiteral("Relação de produtos"), TextStyle(13).setBold());
    header.text({90, 0, 60, 7}, doc.productName, TextStyle(11).setBold().setAlign(Qt::AlignCenter));
    // This header shows the current page and the total page count.
    header.pageNumber({width - 40, 0, 40, 7}, QStringLiteral("Pág.: {page}/{pages}"),
                      TextStyle(8).setAlign(Qt::AlignRight | Qt::AlignVCenter));
    header.text({0, 8, 90, 5}, QStringLiteral("Grupo   : ") + doc.groupText, small);
    // Report 01 prints the typed dates joined by " à "; with only From typed the text ends in " à
    // ", with none it is just " à ".
    if (doc.kind == ProductReportKind::ByRegistrationDate)
        header.text({90, 8, width - 90, 5},
                    QStringLiteral("Período cadastral: ") + doc.periodText(),
                    TextStyle(8).setAlign(Qt::AlignRight | Qt::AlignVCenter));
    else
        header.text({90, 8, width - 90, 5}, QStringLiteral("- Itens em Promoção"),
                    TextStyle(8).setBold().setAlign(Qt::AlignRight | Qt::AlignVCenter));
    header.line({0, 15.5}, {width, 15.5}, Stroke(0.3));
    r.pageHeader = header;

    // The column widths add up to 182 mm; titles and rows are both made from these columns, so
    // they line up.
    Columns cols(0, 0.8);
    cols.add(QStringLiteral("N/Nº"), 13)
        .add(QStringLiteral("Nome"), 38)
        .add(QStringLiteral("Aplicação"), 37)
        .add(QStringLiteral("Número de Fábrica"), 26)
        .add(QStringLiteral("Grupo"), 8)
        .add(QStringLiteral("Saldo"), 14, Qt::AlignRight)
        .add(QStringLiteral("Pço Vend."), 14, Qt::AlignRight)
        .add(QStringLiteral("Pço Promo."), 15, Qt::AlignRight)
        .add(QStringLiteral("Data"), 14, Qt::AlignRight)
        .add(QString(), 3, Qt::AlignCenter);
    Band titles = cols.titles(5, TextStyle(6.5).setBold());
    titles.line({0, 4.8}, {width, 4.8}, Stroke(0.2));
    r.columnTitles = titles;

    const TextStyle line(6.5);
    // One 3.6 mm row per line in document order; the last column is "P" for a non-zero promotion
    // price, otherwise a single space.
    for (const ProductReportLine &l : doc.lines)
        r.body.push_back(
            cols.row({l.code, l.description, l.application, l.factoryNumber, l.group,
                      money(l.balance), money(l.price), money(l.promoPrice), dateText(l.registered),
                      l.onPromotion() ? QStringLiteral("P") : QStringLiteral(" ")},
                     3.6, line));
    return r;
}

} // namespace vorpex::report
