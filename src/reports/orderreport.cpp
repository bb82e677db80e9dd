/*
 * Builds the printout of one concluded order in two steps: orderReportDocument gathers the order's
 * fields, the seller and transporter names from the catalogue tables, and the context's contact
 * line and update date into a plain document, and orderReport then places that document's texts on
 * the report layer's bands. orderReportContext reads the session's edition, user type, contact
 * settings and last update date. orderPrintout chains the three and gives nothing when no order of
 * that kind and number is read. VC and PD orders share one layout and differ only in titles and a
 * few label texts.
 */
#include "reports/orderreport.h"

#include "data/dmdados.h"
#include "data/edition.h"
#include "data/error.h"
#include "data/folders.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "data/table.h"
#include "data/updatecontrol.h"
#include "orders/concludedorder.h"
#include "reports/reportlog.h"

#include <QSettings>

namespace vorpex::report {

namespace {

// Every amount on the printout uses this pattern: at least one integer digit, thousands grouped,
// two decimals; formatNumber decides the separators.
QString money(double value)
{
    return formatNumber(value, u"##,##0.00");
}

// Day/month/four-digit year; an invalid date gives an empty text, so a missing date prints as a
// blank field.
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The seller's name at the order's store: TbVendedores matched on code and store.
QString sellerName(const TDmDados &dm, const QString &vend, const QString &loja)
{
    const Table &t = *dm.TbVendedores;
    const int row = t.findRow({QStringLiteral("VEND"), QStringLiteral("CODLOJA")}, {vend, loja});
    // A missing row (-1) gives an empty name, so an unknown seller prints blank instead of
    // stopping the printout.
    return row < 0 ? QString() : t.text(row, t.field(QStringLiteral("NOME")));
}

QString transporterName(const TDmDados &dm, const QString &tran)
{
    // A code of only spaces returns before the lookup, so a blank TRAN is never looked up; a
    // non-blank code is searched untrimmed.
    if (tran.trimmed().isEmpty())
        return {};
    const Table &t = *dm.TbTransp;
    const int row = t.findRow({QStringLiteral("TRAN")}, {tran});
    // An unknown code also gives an empty name, printed the same as no transporter.
    return row < 0 ? QString() : t.text(row, t.field(QStringLiteral("FANTASIA")));
}

} // namespace

DistributorContact DistributorContact::defaults(const QString &edition)
{
    // Only the exact text "ZL" gets its own built-in contact; any other edition text, empty
    // included, gets the second set.
    if (edition == u"ZL")
        return {QStringLiteral("www.pelorama.com.br"), QStringLiteral("vendas@pelorama.com.br"),
                QStringLiteral("(11) 4000-2000"), QStringLiteral("(11) 4000-2001")};
    return {QStringLiteral("www.vorpex.com.br"), QStringLiteral("vendas@vorpex.com.br"),
            QStringLiteral("(11) 4000-1000"), QStringLiteral("(11) 4000-1001")};
}

DistributorContact DistributorContact::load(const QString &programFolder, const QString &edition)
{
    // Starting from the built-in values means each key missing from the file, or a missing file or
    // section, keeps its default.
    DistributorContact c = defaults(edition);
    QSettings file(Folders::file(programFolder, QStringLiteral("Servidores.ini")),
                   QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Contato") + edition);
    c.site = file.value(QStringLiteral("Site"), c.site).toString();
    c.email = file.value(QStringLiteral("Email"), c.email).toString();
    c.telefone = file.value(QStringLiteral("Telefone"), c.telefone).toString();
    c.fax = file.value(QStringLiteral("Fax"), c.fax).toString();
    return c;
}

QString DistributorContact::line() const
{
    QStringList parts;
    // A label is added only when its value has non-space text, so a value of only spaces drops the
    // whole part; with only site and fax set the line is "Site: …   Fax: …", three spaces between
    // parts.
    const auto add = [&parts](const char *label, const QString &value) {
        if (!value.trimmed().isEmpty())
            parts << QString::fromUtf8(label) + value;
    };
    add("Site: ", site);
    add("E-mail: ", email);
    add("Fone: ", telefone);
    add("Fax: ", fax);
    return parts.join(QStringLiteral("   "));
}

double OrderReportDocument::totalItens() const
{
    // Sums the stored line totals, not quantity times price; with no items it is 0, and descontos
    // then prints -vbru.
    double total = 0;
    for (const OrderReportLine &line : lines)
        total += line.total;
    return total;
}

OrderReportDocument orderReportDocument(const TDmDados &dm, const ConcludedOrder &order,
                                        const OrderReportContext &context)
{
    OrderReportDocument d;
    d.kind = order.kind;
    // Same edition test as the contact defaults: only "ZL" differs, every other edition gets the
    // second name.
    d.productName =
        context.edition == u"ZL" ? QStringLiteral("NEW PELORAMA") : QStringLiteral("NEW Vorpex");
    d.contact = context.contact.line();
    d.dataAtualizacao = context.dataAtualizacao;
    // Only user type "2" sets the "R" marker; any other text, empty included, leaves it off.
    d.representative = context.tipoUsu == u"2";
    // A present code is cast to qint64 (any fraction dropped) and zero-padded to six digits, e.g.
    // 42 gives "000042"; a longer number prints in full, an absent one as empty.
    d.codcli = order.CODCLI
                   ? QStringLiteral("%1").arg(qint64(*order.CODCLI), 6, 10, QLatin1Char('0'))
                   : QString();
    d.nome = order.NOME;
    d.cnpj = order.CNPJ;
    d.num = order.NUM;
    d.dte = order.DTE;
    d.hora = order.HORA;
    // A missing gross value counts as 0, and that 0 also feeds descontos.
    d.vbru = order.VBRU.value_or(0);
    d.nomeVend = sellerName(dm, order.VEND, order.LOJA);
    d.entrega = order.NomeTpEntrega;
    d.formaPg = order.FORMAPG;
    // Each present day above 0 is truncated to a whole number and joined with '/', e.g. {28, none,
    // 0, 42} gives "28/42"; an all-empty or all-zero list gives an empty text.
    QStringList days;
    for (const std::optional<double> &day : order.PRE)
        if (day && *day > 0)
            days << QString::number(qint64(*day));
    d.prazos = days.join(u'/');
    d.obs = order.OBS;
    d.usuario = order.USUARIO;
    d.transportadora = transporterName(dm, order.TRAN);
    // Lines keep the order of the order's items; missing numbers become 0 and any non-blank
    // PROMOCAO text marks the line as promotion.
    for (const ConcludedOrderItem &item : order.itens) {
        OrderReportLine line;
        line.especif = item.ESPECIF;
        line.local = item.LOCAL;
        line.cod = item.COD;
        line.numfab = item.NUMFAB;
        line.qua = item.QUA.value_or(0);
        line.pre = item.PRE.value_or(0);
        line.total = item.TOTAL.value_or(0);
        line.promocao = !item.PROMOCAO.trimmed().isEmpty();
        d.lines.push_back(line);
    }
    return d;
}

Report orderReport(const OrderReportDocument &d)
{
    // Only VC gets the "Venda Casada" texts; every other kind gets the "Pão Diário" ones.
    const bool vc = d.kind == OrderKind::VC;
    Report r;
    r.title = (vc ? QStringLiteral("Pedido Venda Casada") : QStringLiteral("Pedido Pão Diário")) +
              QStringLiteral(" ") + d.num;
    r.page.margins = QMarginsF(10, 10, 10, 10);
    // Positions below are in mm from the content's top left; right-hand fields use width minus
    // their x so they end at the right margin.
    const qreal width = r.page.contentRect().width();

    const TextStyle label = TextStyle(8).setBold();
    const TextStyle value = TextStyle(8);
    const TextStyle right = TextStyle(8).setAlign(Qt::AlignRight | Qt::AlignVCenter);
    Band header(62);
    header.text({0, 0, 110, 8},
                vc ? QStringLiteral("Pedido Venda Casada") : QStringLiteral("Pedido Pão Diário"),
                TextStyle(14).setBold());
    // The "R" sits in the 8 mm gap between the 110 mm title box and the product name starting at
    // 120.
    if (d.representative)
        header.text({112, 0, 8, 8}, QStringLiteral("R"), TextStyle(14).setBold());
    header.text({120, 0, width - 120, 8}, d.productName,
                TextStyle(13).setBold().setAlign(Qt::AlignRight | Qt::AlignVCenter));
    header.text({0, 9, width, 5}, d.contact, TextStyle(7.5));
    // The two label texts differ only in where the space falls, so both kinds print one space
    // before the date.
    header.text(
        {0, 14, 120, 5},
        (vc ? QStringLiteral("Data de Atualização: ") : QStringLiteral("Data de Atualização:")) +
            (vc ? QString() : QStringLiteral(" ")) + dateText(d.dataAtualizacao),
        value);
    // The page header repeats on every page, so the page number lives here, right-aligned in the
    // last 40 mm.
    header.pageNumber({width - 40, 14, 40, 5}, QStringLiteral("Pág.: {page}"), right);
    header.line({0, 20}, {width, 20}, Stroke(0.3));

    // Label and value pairs, four rows.
    const auto pair = [&](qreal x, qreal y, qreal labelWidth, const QString &text, qreal valueWidth,
                          const QString &shown) {
        // Each pair is one 5 mm row: the bold label at x and its value right after it, so x +
        // labelWidth + valueWidth must stay within width.
        header.text({x, y, labelWidth, 5}, text, label);
        header.text({x + labelWidth, y, valueWidth, 5}, shown, value);
    };
    pair(0, 22, 14, QStringLiteral("Cliente:"), 116, d.codcli + QStringLiteral("  ") + d.nome);
    // The right column starts at 132: 132 + 18 + (width - 150) = width, so the value ends exactly
    // at the right margin.
    pair(132, 22, 18, QStringLiteral("CNPJ/CPF:"), width - 150, d.cnpj);
    pair(0, 27, 22, QStringLiteral("Cód.Pedido:"), 16, d.num);
    pair(40, 27, 23, QStringLiteral("Data Pedido:"), 20, dateText(d.dte));
    pair(86, 27, 10, QStringLiteral("Hora:"), 14, d.hora);
    pair(132, 27, 18, QStringLiteral("Total: R$"), width - 150, money(d.vbru));
    pair(0, 32, 18, QStringLiteral("Vendedor:"), 54, d.nomeVend);
    pair(74, 32, 15, QStringLiteral("Entrega:"), 43, d.entrega);
    pair(132, 32, 18, QStringLiteral("Transp.:"), width - 150, d.transportadora);
    pair(0, 37, 12, QStringLiteral("Prazo:"), 118, d.formaPg + QStringLiteral("  ") + d.prazos);
    // This label is 15 wide, so width - 147 again makes the value end at the right margin.
    pair(132, 37, 15, vc ? QStringLiteral("Usuario: ") : QStringLiteral("Usuário:"), width - 147,
         d.usuario);
    // The observation may take two lines; its first stands beside the label.
    header.text({0, 42, 20, 5}, QStringLiteral("Observação:"),
                TextStyle(8).setBold().setAlign(Qt::AlignLeft | Qt::AlignTop));
    // 9 mm with wrapping leaves room for about two 8-point lines, ending at 51, just above the
    // warning at 52.
    header.text({21, 42, width - 21, 9}, d.obs,
                TextStyle(8).setWrap().setAlign(Qt::AlignLeft | Qt::AlignTop));
    header.text({0, 52, width, 8},
                QStringLiteral("ATENÇÃO: Pedido sujeito a posterior conferência de estoque e "
                               "preços, podendo haver alterações sem aviso prévio"),
                TextStyle(8).setBold().setWrap());
    // The band is 62 high, so the warning (52 + 8 = 60) still fits inside it.
    r.pageHeader = header;

    Columns cols(0, 1.5);
    cols.add(QStringLiteral("Especificação"), 60)
        .add(QStringLiteral("Local"), 9)
        .add(QStringLiteral("N/N"), 16)
        .add(QStringLiteral("Num. Fab."), 30)
        .add(QStringLiteral("Qtd. ped."), 15, Qt::AlignRight)
        .add(QStringLiteral("Pço Unit. R$"), 23, Qt::AlignRight)
        .add(QStringLiteral("Total R$"), 20, Qt::AlignRight)
        .add(QString(), 4, Qt::AlignHCenter);
    Band titles = cols.titles(6, TextStyle(8).setBold());
    titles.line({0, 5.8}, {width, 5.8}, Stroke(0.2));
    r.columnTitles = titles;
    // One 5 mm row per line in document order; quantity shows one decimal and the narrow last
    // column a "p" for promotion items.
    for (const OrderReportLine &line : d.lines)
        r.body.push_back(cols.row(
            {line.especif, line.local, line.cod, line.numfab, formatNumber(line.qua, u"##,##0.0"),
             money(line.pre), money(line.total), line.promocao ? QStringLiteral("p") : QString()},
            5, TextStyle(8)));

    Band summary(22);
    summary.line({0, 1}, {width, 1}, Stroke(0.3));
    // The totals block takes the rightmost 100 mm: 70 for the text, 30 for the right-aligned
    // amount.
    const qreal x = width - 100;
    const auto total = [&](qreal y, const QString &text, double amount, bool bold) {
        summary.text({x, y, 70, 5}, text, TextStyle(9).setBold(bold));
        summary.text({x + 70, y, 30, 5}, money(amount),
                     TextStyle(9).setBold(bold).setAlign(Qt::AlignRight | Qt::AlignVCenter));
    };
    total(3, QStringLiteral("Total dos itens"), d.totalItens(), false);
    // Discounts are derived: the line totals minus the gross value, e.g. lines of 100 and 50 with
    // vbru 140 print 10; a gross above the items prints a negative amount.
    total(9, QStringLiteral("Descontos"), d.descontos(), false);
    total(15,
          vc ? QStringLiteral("Total geral do pedido")
             : QStringLiteral("Total geral do pedido R$:"),
          d.vbru, true);
    r.summary = summary;
    return r;
}

OrderReportContext orderReportContext(const Session &session)
{
    const TDmDados &dm = session.dm();
    OrderReportContext c;
    c.edition = session.Sistema;
    c.tipoUsu = session.TipoUsu;
    const QString program = dm.folders().program();
    c.contact = DistributorContact::load(program, session.Sistema);
    // The date of the last update prints empty when the update control cannot be read: the
    // order prints all the same.
    try {
        const UpdateControl control = dm.updateControl();
        // A control that does not exist leaves the date null, which prints empty just like a
        // failed read.
        if (control.exists())
            c.dataAtualizacao = control.DataUltimaAtualizacaoDados();
    } catch (const Error &error) {
        qCWarning(lcReports) << "last update date not read:" << error.message();
    }
    return c;
}

std::optional<Report> orderPrintout(const Session &session, OrderKind kind, const QString &numero)
{
    // No order of that kind and number gives no report; otherwise document and context are built
    // fresh on each call.
    const std::optional<ConcludedOrder> order = readConcludedOrder(session.dm(), kind, numero);
    if (!order)
        return std::nullopt;
    return orderReport(orderReportDocument(session.dm(), *order, orderReportContext(session)));
}

} // namespace vorpex::report
