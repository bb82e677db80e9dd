/*
 * Decides which delivery types need a transporter, and checks a transporter chosen by trade name.
 * After the user confirms, it may drop the ICMS-difference discount from the profile.
 */
#include "orders/transporterrule.h"

#include "data/table.h"
#include "pricing/discountprofile.h"

namespace vorpex {

bool transporterNeeded(const QString &tipoEntrega)
{
    return tipoEntrega == u"Transportadora" || tipoEntrega == u"Aereo";
}

OrderMessage ValidaTrans(const Table &tbTransp, DiscountProfile &perfil, const QString &NomeTrans,
                         Prompts &prompts, QString &result)
{
    // result is cleared first, so every refusal leaves it empty.
    result.clear();
    // Looked up without moving the cursor, so the table keeps its order by TRAN.
    const int row = tbTransp.findRow({QStringLiteral("FANTASIA")}, {NomeTrans});
    if (row < 0)
        return OrderMessage::error(QStringLiteral("Transportadora não localizada"));
    const QString code = tbTransp.text(row, tbTransp.field(QStringLiteral("TRAN")));
    const bool grantsIcms = tbTransp.text(row, tbTransp.field(QStringLiteral("FRETEPESO"))) == u"S";
    // If the user declines, an empty message comes back with result empty and the profile keeps
    // its discount.
    if (perfil.vPerDescDifICMS != 0 && !grantsIcms) {
        if (!prompts.confirm(QStringLiteral("Transportadora selecionada não concede Diferencial de "
                                            "ICMS!\n\nConfirma?")))
            return {};
        perfil.vPerDescDifICMS = 0;
    }
    result = code;
    return {};
}

} // namespace vorpex
