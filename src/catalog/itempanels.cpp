/*
 * Turns one selected item row into the display strings of the information and identification
 * panels. It reads the item's own fields, then looks up its group in TbGrupos and its storage
 * place in TbLocal. Every value is formatted here, so the panels only copy text. An invalid item
 * gives a default ItemPanelValues with every string empty.
 */
#include "catalog/itempanels.h"

#include "data/datevalue.h"
#include "data/dmdados.h"
#include "data/funcoes.h"
#include "data/numberformat.h"
#include "data/table.h"
#include "data/utils.h"

namespace vorpex {

namespace {
const QString Sales = QStringLiteral("##,###,##0.00");

QString monthCaption(int month)
{
    return NomeMes(month).left(3);
}
} // namespace

// Cuts fixed slices at 0, 4 and 6, so "87089990" gives "8708.99.90"; a shorter code still gets
// both points, with empty slices past its end.
QString ItemPanels::formatClassification(const QString &c)
{
    return c.mid(0, 4) + u'.' + c.mid(4, 2) + u'.' + c.mid(6, 4);
}

ItemPanelValues ItemPanels::AtualizaDadosPaineis(const TDmDados &dm, const RowRef &item, const QDate &lastDataUpdate)
{
    ItemPanelValues v;
    if (!item.isValid())
        return v;
    const Table &t = *item.table;
    const int row = item.rowId;
    const auto text = [&](const char *name) { return t.text(row, t.field(QLatin1String(name))); };
    const auto real = [&](const char *name) { return t.real(row, t.field(QLatin1String(name))); };

    // Months counted back from the month of the last data update.
    const int n = lastDataUpdate.isValid() ? lastDataUpdate.month() : QDate::currentDate().month();
    // The current date's month stands in when there is no valid update. For a May update n is 5,
    // so captions and columns cover months 2 to 5, and the average below uses only the three
    // earlier months, leaving the current month MES out.
    for (int i = 0; i < 4; ++i)
        v.monthCaptions[i] = monthCaption(n - 3 + i);
    const char *months[4] = {"MES03", "MES02", "MES01", "MES"};
    for (int i = 0; i < 4; ++i)
        v.months[i] = formatNumber(real(months[i]), Sales);
    v.averageCaption = QStringLiteral("Média (%1, %2, %3)").arg(v.monthCaptions[0], v.monthCaptions[1], v.monthCaptions[2]);
    v.average = formatNumber((real("MES03") + real("MES02") + real("MES01")) / 3, Sales);

    v.curve = text("CLASSABC");
    // Curves other than A, B or C leave curveColour empty.
    if (v.curve == u"A")
        v.curveColour = QColor(Qt::green).darker(150);
    else if (v.curve == u"B")
        v.curveColour = QColor(255, 128, 0);
    else if (v.curve == u"C")
        v.curveColour = QColor(Qt::red);

    // Dates that are invalid or not after zeroDate() show as blank, and so do zero quantities; the
    // two balances below are shown even when zero.
    const auto dateText = [&](const char *name) {
        const QDate d = t.date(row, t.field(QLatin1String(name)));
        return d.isValid() && d > zeroDate() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    const auto quantityText = [&](const char *name) {
        const double q = real(name);
        return q != 0 ? formatPlainNumber(q) : QString();
    };
    v.lastOrderDate = dateText("DtPedLoja");
    v.lastOrderQuantity = quantityText("QtdPedLoja");
    v.lastEntryDate = dateText("DtEntLoja");
    v.lastEntryQuantity = quantityText("QtdEntLoja");
    v.storeBalance = formatPlainNumber(real("SaldoLoja"));
    v.totalBalance = formatPlainNumber(real("SomaSaldo"));
    v.taxOrigin = text("CSTA") + u' ' + GetDescrCSTA(text("CSTA"));
    v.classification = formatClassification(text("CLASSIFIC"));

    v.code = text("CODIGO");
    v.group = text("GRUPO");
    v.description = text("ESPECIF");
    v.factoryNumbers = text("NUMFAB");

    const Table &groups = *dm.TbGrupos;
    // Buyer and phone stay empty when the item's group has no row in TbGrupos.
    const int g = groups.findRow({QStringLiteral("CODIGO")}, {v.group});
    if (g >= 0) {
        v.buyer = groups.text(g, groups.field(QStringLiteral("GERENTE")));
        v.buyerPhone = groups.text(g, groups.field(QStringLiteral("FONE")));
    }

    v.saleBlocked = text("BloqVendaLoja") == u"S";
    v.discountBlocked = text("BLOQDESC") == u"S" || text("BloqDescLoja") == u"S";

    // Where the item is kept in the default store, and whom to call about it.
    const Table &main = *dm.TbMain;
    const int mainRow = main.currentRowId();
    // The store key is the current TbMain row's IDEMPFAT padded to two digits, so 3 gives "03".
    // With no current row or a null value it is empty, and the place lookup then searches with an
    // empty store.
    const QString store = mainRow < 0 || main.isNull(mainRow, main.field(QStringLiteral("IDEMPFAT")))
                              ? QString()
                              : QStringLiteral("%1").arg(main.integer(mainRow, main.field(QStringLiteral("IDEMPFAT"))), 2, 10,
                                                         QLatin1Char('0'));
    const Table &places = *dm.TbLocal;
    const int place = places.findRow({QStringLiteral("LOJA"), QStringLiteral("LOCAL")}, {store, text("LocalLoja")});
    if (place >= 0) {
        v.location = places.text(place, places.field(QStringLiteral("DESCRICAO")));
        v.coordinator = places.text(place, places.field(QStringLiteral("COORDENA")));
        v.coordinatorPhone = places.text(place, places.field(QStringLiteral("FONE")));
    }
    v.registered = t.date(row, t.field(QStringLiteral("DATACAD")));
    return v;
}

} // namespace vorpex
