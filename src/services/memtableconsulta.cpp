/*
 * Defines and fills the in-memory table that lists an order's status records, and formats status
 * codes, dates and times for display. defineMemTableConsulta() must run first: it sets seven text
 * fields and two calculated fields, whose handler reads the status and date columns through
 * indexes captured at that time. fillMemTableConsulta() then replaces the rows, one per record, in
 * field order. statusDescription() and statusDate() feed the handler; statusTime() is called on
 * its own.
 */
#include "services/memtableconsulta.h"

#include "data/table.h"

#include <QHash>

namespace vorpex {

namespace {

FieldDef text(const QString &name, int size)
{
    // A text field of the given width, with the remaining members set to false and an empty value.
    return {name, FieldType::Text, size, false, {}};
}

} // namespace

void defineMemTableConsulta(Table &table)
{
    table.setFields({text(QStringLiteral("CD_EMP"), 2), text(QStringLiteral("NR_PED"), 10),
                     text(QStringLiteral("CD_LOJA"), 2), text(QStringLiteral("STATUS_PED"), 3),
                     text(QStringLiteral("DT_STATUS"), 8), text(QStringLiteral("HR_STATUS"), 8),
                     text(QStringLiteral("NM_USU"), 100)});
    table.addCalcField({QStringLiteral("Descricao"), FieldType::Text, 25, {}});
    table.addCalcField({QStringLiteral("DataFormatada"), FieldType::Text, 10, {}});
    // The indexes are looked up once and captured by value, so the handler stays correct only
    // while the field list is unchanged.
    const int status = table.field(QStringLiteral("STATUS_PED"));
    const int date = table.field(QStringLiteral("DT_STATUS"));
    table.setCalcHandler([status, date](const Table &t, int rowId, QVariantList &values) {
        // The slots in values follow the order of the addCalcField calls: 0 is Descricao and 1 is
        // DataFormatada.
        values[0] = statusDescription(t.text(rowId, status));
        values[1] = statusDate(t.text(rowId, date));
    });
}

void fillMemTableConsulta(Table &table, const std::vector<OrderStatusRecord> &records)
{
    // A member the record did not carry stays an empty field.
    const auto cell = [](const QString &text) {
        // A null QString, meaning a member that was never set, becomes a null QVariant. An empty
        // but non-null string stays an empty text.
        return text.isNull() ? QVariant() : QVariant(text);
    };
    table.clear();
    for (const OrderStatusRecord &r : records)
        table.appendRow({cell(r.CD_EMP), cell(r.NR_PED), cell(r.CD_LOJA), cell(r.STATUS_PED),
                         cell(r.DT_STATUS), cell(r.HR_STATUS), cell(r.NM_USU)});
    table.first();
}

QString statusDescription(const QString &code)
{
    static const QHash<QString, QString> descriptions = {
        {QStringLiteral("PIN"), QStringLiteral("Pedido Iniciado")},
        {QStringLiteral("PDI"), QStringLiteral("Em Digitação")},
        {QStringLiteral("ESE"), QStringLiteral("Em separação")},
        {QStringLiteral("LCR"), QStringLiteral("Aguardando Lib.Crédito")},
        {QStringLiteral("PLI"), QStringLiteral("Liberado p/ separação")},
        {QStringLiteral("PSE"), QStringLiteral("Separação Concluida")},
        {QStringLiteral("ECO"), QStringLiteral("Em conferência")},
        {QStringLiteral("PCO"), QStringLiteral("Conferência Concluida")},
        {QStringLiteral("PFA"), QStringLiteral("Faturado")},
        {QStringLiteral("PPE"), QStringLiteral("Em Entrega")},
        {QStringLiteral("PSU"), QStringLiteral("Pedido Substituido")},
        {QStringLiteral("PCA"), QStringLiteral("Pedido Cancelado")},
        {QStringLiteral("PAG"), QStringLiteral("Pedido Agrupado")},
        {QStringLiteral("SPE"), QStringLiteral("Saiu Para Entrega")},
        {QStringLiteral("ERS"), QStringLiteral("Entrega Bem Sucedida")},
        {QStringLiteral("ENR"), QStringLiteral("Entrega Não Realizada")},
        {QStringLiteral("PNA"), QStringLiteral("Pedido Não Autorizado")},
        {QStringLiteral("ACO"), QStringLiteral("Aguardando Conferência")},
        {QStringLiteral("MRE"), QStringLiteral("Merc. Receb. Exped. ")},
        {QStringLiteral("ASE"), QStringLiteral("Aguardando separação")},
    };
    // An unknown code, or an empty one, gets value()'s default: an empty string.
    return descriptions.value(code);
}

QString statusDate(const QString &dtStatus)
{
    // "20240315" gives "15/03/2024". A shorter text yields empty pieces, so "" gives "//".
    return dtStatus.mid(6, 2) + u'/' + dtStatus.mid(4, 2) + u'/' + dtStatus.left(4);
}

QString statusTime(const QString &hrStatus)
{
    if (hrStatus.isEmpty())
        return {};
    bool ok = false;
    // The number is read from the trimmed text, while the choice of width uses the untrimmed size.
    const qint64 value = hrStatus.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return hrStatus;
    const QString digits =
        QStringLiteral("%1").arg(value, hrStatus.size() > 6 ? 8 : 6, 10, QLatin1Char('0'));
    return digits.mid(0, 2) + u':' + digits.mid(2, 2) + u':' + digits.mid(4, 2);
}

} // namespace vorpex
