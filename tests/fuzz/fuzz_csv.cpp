// Fuzz target: the distributor's CSV converter, on the table whose fields the header names.

#include "fuzzinput.h"

#include "csvtable.h"

#include "data/error.h"
#include "data/tableschema.h"

using namespace vorpex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString csv = fuzzinput::writeScratch(QStringLiteral("fuzz.csv"), data, size);
    // The header picks the table that has each of its fields: a text key, enciphered
    // prices, every type.
    QByteArray header =
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 4096)));
    if (const qsizetype end = header.indexOf('\n'); end >= 0)
        header.truncate(end);
    const QList<QByteArray> names = header.split(header.count(';') > header.count(',') ? ';' : ',');
    const TableSchema *schema = findSchema(QStringLiteral("TbItensVCG"));
    for (const char *name :
         {"TbLojas", "TbParPr", "TbProdutos", "TbPrazos", "TbEtiquetas", "TbItensVCG"}) {
        const TableSchema *s = findSchema(QLatin1String(name));
        bool all = s != nullptr;
        for (const QByteArray &n : names)
            all = all && s->fieldDef(QString::fromUtf8(n.trimmed()));
        if (all) {
            schema = s;
            break;
        }
    }
    try {
        CsvTable::convert(csv, *schema, QStringLiteral("VR"),
                          QDir(fuzzinput::scratchFolder()).filePath(schema->fileName));
    } catch (const Error &) {
    }
    return 0;
}
