/*
 * A pricing part held by the session. It reads settings from TbMain and sale prices from the
 * product table or a result list. Purchase prices apply the discount profile last loaded by
 * GetPerDescCli. Until that call, PrecoCompra uses the default profile: retail table, no
 * discounts. Item switches to the promotional columns whenever Exp_OkLoja holds text. markup and
 * discount are plain percentage adjustments.
 */
#include "pricing/pricing.h"

#include "data/dmdados.h"
#include "data/session.h"
#include "data/storefields.h"
#include "data/table.h"
#include "pricing/customerconditions.h"

namespace vorpex {

namespace {

// The per-store values of one row of the product table or the result list.
struct Item
{
    const Table &t;
    int row;

    QString text(const char *name) const { return t.text(row, t.field(QLatin1String(name))); }
    double real(const char *name) const { return t.real(row, t.field(QLatin1String(name))); }

    bool onPromotion() const { return !text("Exp_OkLoja").trimmed().isEmpty(); }
    double ata() const { return real(onPromotion() ? "PreAtaPro" : "PreAta"); }
    double var() const { return real(onPromotion() ? "PreVarPro" : "PreVar"); }
};

double markup(double price, double percent)
{
    // Example: markup(50, 10) is 55 and discount(50, 10) is 45; a negative percent reverses each.
    return price + percent * price / 100;
}

double discount(double price, double percent)
{
    return price - percent * price / 100;
}

int settingsRow(const Table *main)
{
    if (!main)
        return -1;
    const int row = main->currentRowId();
    // Falls back to the first visible row when TbMain has no current row.
    return row >= 0 ? row : main->rowIdAt(0);
}

int productRow(const Table *products, const QString &codigo)
{
    return products ? products->findRow({QStringLiteral("CODIGO")}, {codigo}) : -1;
}

bool curveAB(const QString &curve)
{
    const QString c = curve.trimmed();
    return c == u"A" || c == u"B";
}

} // namespace

Pricing::Pricing(Session &session)
    : m_session(session)
{}

Pricing &pricing(Session &session)
{
    return session.part<Pricing>();
}

QString Pricing::LojaPadrao() const
{
    const Table *main = m_session.dm().TbMain;
    const int row = settingsRow(main);
    if (row < 0)
        return {};
    const int f = main->field(QStringLiteral("IDEMPFAT"));
    if (main->isNull(row, f))
        return {};
    // IDEMPFAT padded to two digits, so 3 gives "03". A null value or no settings row gives empty.
    return QStringLiteral("%1").arg(main->integer(row, f), 2, 10, QLatin1Char('0'));
}

double Pricing::PerMargem() const
{
    const Table *main = m_session.dm().TbMain;
    const int row = settingsRow(main);
    return row < 0 ? 0.0 : main->real(row, main->field(QStringLiteral("MARGEM")));
}

double Pricing::PrecoBruto(const RowRef &item) const
{
    return item.isValid() ? Item{*item.table, item.rowId}.ata() : 0.0;
}

double Pricing::PrecoVenda(const QString &codigo, double margem, const RowRef &item) const
{
    const Table *source = item.table;
    int row = -1;
    if (item.isValid()) {
        // The given row is used when its CODIGO matches. Otherwise the code is looked up in the
        // same table, then in the product table.
        row = item.text(QStringLiteral("CODIGO")) == codigo
                  ? item.rowId
                  : source->findRow({QStringLiteral("CODIGO")}, {codigo});
    }
    if (row < 0) {
        // Not in the item's list: the product table's row.
        source = m_session.dm().TbProdutos;
        row = productRow(source, codigo);
        if (row < 0)
            return 0.0;
    }
    const Item product{*source, row};
    // TipoUsu "1" with a zero margin starts from the retail price; every other case starts from
    // wholesale.
    const double base = m_session.TipoUsu == u"1" && margem == 0 ? product.var() : product.ata();
    // A non-negative margin always applies. A negative one is ignored for products blocked by
    // BLOQDESC or BloqDescLoja: base 100 with margin -10 gives 90, or 100 when blocked.
    if (margem >= 0)
        return markup(base, margem);
    const bool blocked = product.text("BLOQDESC") == u"S" || product.text("BloqDescLoja") == u"S";
    return blocked ? base : markup(base, margem);
}

double Pricing::PrecoVendaOrc(const QString &codigo) const
{
    const Table *products = m_session.dm().TbProdutos;
    const int row = productRow(products, codigo);
    if (row < 0)
        return 0.0;
    const Item item{*products, row};
    const double margem = PerMargem();
    // A zero margin gives the retail price unchanged.
    return margem != 0 ? markup(item.ata(), margem) : item.var();
}

double Pricing::PrecoCompra(const QString &codigo, const QString &vendedor, QString *descricao)
{
    DiscountProfile &p = m_perfil;
    // Changes the stored profile, so the wholesale table type stays for later calls until the next
    // GetPerDescCli.
    if (m_session.TipoUsu == u"2" && p.vTipoTabPreco.isEmpty())
        p.vTipoTabPreco = QStringLiteral("A");

    const Table *products = m_session.dm().TbProdutos;
    const int row = productRow(products, codigo);
    if (descricao)
        *descricao = QString();
    if (row < 0)
        return 0.0;
    const Item item{*products, row};
    if (descricao)
        *descricao = item.text("ESPECIF");
    const QString curva = item.text("CLASSABC");
    const QString tipoIcm = item.text("TIPOICM");
    double price = p.vTipoTabPreco == u"A" ? item.ata() : item.var();

    const QString bloq = item.text("BLOQDESC");
    // Any BLOQDESC other than empty, "N" or "0" returns the table price with no discount.
    if (!bloq.isEmpty() && bloq != u"N" && bloq != u"0")
        return price;

    // Discounts compound in order. Worked: 100 with 5% ICMS gives 95, 10% extraordinary gives
    // 85.5, and a 2% form discount gives 83.79. TIPOICM "1" or "2" skips the ICMS step.
    if (p.vPerDescDifICMS != 0 && DiscountProfile::vendedorPermite(p.vVendDescDifICMS, vendedor) &&
        tipoIcm != u"1" && tipoIcm != u"2")
        price = discount(price, p.vPerDescDifICMS);

    if (p.vPerDescExtraord != 0 &&
        DiscountProfile::vendedorPermite(p.vVendDescExtraord, vendedor)) {
        // The extraordinary discount replaces the negotiated ones.
        price = discount(price, p.vPerDescExtraord);
    } else if (!curveAB(curva)) {
        // Curve A or B products get neither negotiated discount. With no seller, a non-zero
        // general negotiated discount takes precedence over the seller-restricted one.
        if (p.vPerDescNegociadoG != 0 && vendedor.isEmpty())
            price = discount(price, p.vPerDescNegociadoG);
        else if (p.vPerDescNegociado != 0 &&
                 DiscountProfile::vendedorPermite(p.vVendDescNegociado, vendedor))
            price = discount(price, p.vPerDescNegociado);
    }

    // Curve A or B products also skip the special discount, but the payment form's discount
    // applies to every unblocked product.
    if (p.vPerDescEsp != 0 && !curveAB(curva))
        price = discount(price, p.vPerDescEsp);
    if (p.wPForma != 0)
        price = discount(price, p.wPForma);
    return price;
}

int Pricing::StatusFatCliente(qint64 cliente)
{
    const Table &t = *m_session.dm().TbCDVF;
    const StoreCipher cipher(m_session.Sistema);
    const CustomerRow found = lookUpCustomerConditions(m_session, cliente);
    // Returns 1 only when STSFT deciphers to "S", and 3 otherwise, including for an unknown
    // customer. The lookup also moves the conditions in force.
    if (found.rowId < 0)
        return 3;
    return cipher.text(t.utf8(found.rowId, t.field(QStringLiteral("STSFT"))), false) == u"S" ? 1
                                                                                             : 3;
}

void Pricing::GetPerDescCli(const QString &formaPagamento, const QString &lojaFaturamento,
                            double prazoMedio, qint64 cliente)
{
    // Replaces the whole profile, including a table type that PrecoCompra set earlier.
    m_perfil = loadDiscountProfile(m_session, formaPagamento, lojaFaturamento, prazoMedio, cliente);
}

} // namespace vorpex
