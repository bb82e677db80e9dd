/*
 * Builds customer lists for the ERP simulator as ordered JSON objects, either from a file or from
 * a program folder's customer register. loadErpCustomers picks the CSV reader for a .csv suffix
 * and the JSON reader otherwise; both give one object per customer with member names as keys.
 * catalogueErpCustomers reads the TbCliente table and maps its fields to the simulator's member
 * names, turning the numeric ones into numbers from their digits. Each customer's STSFT comes from
 * TbCDVF when its file exists, deciphered with the edition, and is "S" otherwise.
 */
#include "erpcustomers.h"

#include "csvtable.h"

#include "data/cripto.h"
#include "data/error.h"
#include "data/folders.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace vorpex {

namespace {

// Members read from CSV text that are stored as numbers rather than strings.
const char *const NumberMembers[] = {"codigo", "CEP", "fone", "fax"};

bool isNumberMember(const QString &name)
{
    for (const char *member : NumberMembers)
        if (name == QLatin1String(member))
            return true;
    return false;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

std::vector<OrderedJson> fromJson(const QString &path)
{
    const OrderedJson list = parseJson(readAll(path));
    // The whole file is refused when the top level is not an array.
    if (!list.is_array())
        throw Error(QStringLiteral("%1: expected a JSON array of customers").arg(path));
    std::vector<OrderedJson> customers;
    // Every element must be an object with an integer "codigo"; one bad element fails the whole
    // load.
    for (const OrderedJson &c : list) {
        const auto code = c.is_object() ? c.find("codigo") : c.end();
        if (!c.is_object() || code == c.end() || !code->is_number_integer())
            throw Error(
                QStringLiteral("%1: every customer needs a whole number \"codigo\"").arg(path));
        customers.push_back(c);
    }
    return customers;
}

std::vector<OrderedJson> fromCsv(const QString &path)
{
    const QList<CsvRecord> records = parseCsv(readAll(path), path);
    if (records.isEmpty())
        throw Error(QStringLiteral("%1: no header row").arg(path));
    const QStringList names = records.first().fields;
    // Only "codigo" is required; every other header name becomes a member as it stands, known to
    // the simulator or not.
    if (!names.contains(QStringLiteral("codigo")))
        throw Error(QStringLiteral("%1: the header row needs a \"codigo\" column").arg(path));
    std::vector<OrderedJson> customers;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord &record = records[r];
        OrderedJson c = OrderedJson::object();
        for (qsizetype i = 0; i < names.size(); ++i) {
            // value(i) gives an empty text for a missing trailing field, so a short record yields
            // "" or 0 instead of an error; fields beyond the header are dropped.
            const QString value = record.fields.value(i);
            // Numeric members keep only their digits: "60.000-000" becomes 60000000.
            if (isNumberMember(names[i]))
                c[names[i].toStdString()] = digitsNumber(value);
            else
                c[names[i].toStdString()] = value.toStdString();
        }
        customers.push_back(std::move(c));
    }
    return customers;
}

// Applies the schema before loading so the table has its fields, then reads the schema's file from
// the given folder.
std::unique_ptr<Table> loadTable(const QString &name, const QString &folder)
{
    const TableSchema *schema = findSchema(name);
    auto table = std::make_unique<Table>(name);
    applySchema(*table, *schema);
    TableFile::load(*table, Folders::file(folder, schema->fileName));
    return table;
}

} // namespace

qint64 digitsNumber(const QString &text)
{
    qint64 n = 0;
    int digits = 0;
    for (const QChar c : text) {
        // Digits after the 18th are skipped, which keeps n within qint64; "(85) 3222-1234" gives
        // 8532221234.
        if (c >= u'0' && c <= u'9' && digits < 18) {
            n = n * 10 + (c.unicode() - u'0');
            ++digits;
        }
    }
    return n;
}

std::vector<OrderedJson> loadErpCustomers(const QString &path)
{
    // The suffix test ignores case, so "CLIENTES.CSV" is read as CSV; any other suffix, or none,
    // is read as JSON.
    return QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0
               ? fromCsv(path)
               : fromJson(path);
}

std::vector<OrderedJson> catalogueErpCustomers(const QString &programFolder, const QString &edition)
{
    const QString folder = Folders(programFolder, QString(), edition).catalogue();
    const std::unique_ptr<Table> register_ = loadTable(QStringLiteral("TbCliente"), folder);

    // Billing status per customer, from the enciphered conditions when they are there.
    QHash<qint64, QString> billing;
    // Without the conditions file, billing stays empty and every customer gets the default "S".
    if (QFileInfo::exists(Folders::file(folder, findSchema(QStringLiteral("TbCDVF"))->fileName))) {
        const std::unique_ptr<Table> conditions = loadTable(QStringLiteral("TbCDVF"), folder);
        const int cdc = conditions->field(QStringLiteral("CDC"));
        const int stsft = conditions->field(QStringLiteral("STSFT"));
        // The customer code is deciphered, then read as a whole number (0 when it is not one); a
        // later row with the same code replaces an earlier one.
        for (int row = 0; row < conditions->physicalRowCount(); ++row)
            billing.insert(decipher(conditions->text(row, cdc), edition).toLongLong(),
                           decipher(conditions->text(row, stsft), edition));
    }

    std::vector<OrderedJson> customers;
    const Table &t = *register_;
    const auto text = [&t](int row, const char *field) {
        return t.text(row, t.field(QLatin1String(field))).toStdString();
    };
    for (int row = 0; row < t.physicalRowCount(); ++row) {
        // CODIGO is a real field, rounded to the nearest whole number for the key and the "codigo"
        // member.
        const qint64 code = qint64(std::llround(t.real(row, t.field(QStringLiteral("CODIGO")))));
        OrderedJson c = OrderedJson::object();
        c["codigo"] = code;
        c["razaoSocial"] = text(row, "RAZAO");
        c["nomeFantasia"] = text(row, "FANTASIA");
        c["CNPJ"] = text(row, "CGC");
        c["CGF"] = text(row, "CGF");
        c["endereco"] = text(row, "ENDE");
        c["bairro"] = text(row, "BAIR");
        c["CEP"] = digitsNumber(t.text(row, t.field(QStringLiteral("CEP"))));
        c["cidade"] = text(row, "CIDADE");
        c["UF"] = text(row, "UF");
        c["fone"] = digitsNumber(t.text(row, t.field(QStringLiteral("FONE"))));
        c["fax"] = digitsNumber(t.text(row, t.field(QStringLiteral("FAX"))));
        c["email"] = text(row, "EMAIL");
        // A customer with no conditions row gets "S".
        c["STSFT"] = billing.value(code, QStringLiteral("S")).toStdString();
        customers.push_back(std::move(c));
    }
    return customers;
}

} // namespace vorpex
