#pragma once

// The order tests' installation with the products and helpers of the quotation tests.

#include "orderfixture.h"

#include "data/tablefile.h"
#include "data/tableschema.h"
#include "quotations/currentquotation.h"

namespace quotationfixture {

using namespace vorpex;
using namespace orderfixture;

inline const QString Plain = QStringLiteral("90001.01");    // wholesale 100, retail 120
inline const QString Cheap = QStringLiteral("90002.02");    // wholesale 50, retail 60
inline const QString Promoted = QStringLiteral("90003.03"); // promotion: 80 / 90
inline const QString Fraction = QStringLiteral("90005.05"); // fractional quantities
inline const QString NoStock = QStringLiteral("90011.01");  // balance 0 at the store
inline const QString Service = QStringLiteral("80012.01");  // a code starting with "8"
inline const QString Leading = QStringLiteral("00123.45");  // leading zeros and a dot

inline void addQuotationProducts(Installation &inst)
{
    addStandardProducts(inst);
    inst.addProduct({.code = Fraction, .frac = "S"});
    inst.addProduct({.code = NoStock, .saldo = "0"});
    inst.addProduct({.code = Service});
    inst.addProduct({.code = Leading, .ata = "10", .var = "12"});
}

inline void setSetting(TDmDados &dm, const char *name, const QVariant &value)
{
    Table &main = *dm.TbMain;
    const int row = main.currentRowId() >= 0 ? main.currentRowId() : main.rowIdAt(0);
    main.setValue(row, main.field(QLatin1String(name)), value);
}

// A concluded quotation row, header values given by name.
inline int addStored(TDmDados &dm, double numorc, const QString &code, double preco, double quant,
                     QVariantMap values = {})
{
    values.insert("NUMORC", numorc);
    values.insert("CODIGO", code);
    values.insert("ESPECIF", "PRODUTO DE TESTE " + code);
    values.insert("PRECO", preco);
    values.insert("QUANT", quant);
    if (!values.contains("SERVICO"))
        values.insert("SERVICO", "N");
    return addRow(*dm.TbOrcGeral, values);
}

inline std::unique_ptr<Table> loadFile(const QString &tableName, const QString &path)
{
    auto t = std::make_unique<Table>(tableName);
    applySchema(*t, *findSchema(tableName));
    TableFile::load(*t, path);
    return t;
}

} // namespace quotationfixture
