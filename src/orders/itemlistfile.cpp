/*
 * Reads and writes the fixed-column item list text. parse decodes UTF-8, drops a leading byte
 * order mark and the empty piece after a final newline, and strips a trailing "\r" from each line.
 * It counts every line, skips blank ones, and hands the rest to problem, stopping at the first
 * line that problem rejects. formatLine writes the same layout back, with the quantity in
 * hundredths.
 */
#include "orders/itemlistfile.h"

#include "data/datevalue.h"
#include "data/numberformat.h"

#include <QStringList>

namespace vorpex {

namespace {

constexpr int CodeLength = 8;
constexpr int QuantityColumn = 9; // zero-based: column 10
constexpr int QuantityLength = 10;

// Why a non-blank line cannot be read; empty when it can.
QString problem(const QString &line, ItemListFile::Line &out)
{
    // A line must reach column 10. For example, "12345678 " has nine characters and fails here.
    if (line.size() <= QuantityColumn)
        return QStringLiteral(
            "esperado o código nas colunas 1 a 8 e a quantidade nas colunas 10 a 19");
    // Index 8 is column 9, the separator between code and quantity.
    if (line.at(CodeLength) != u' ')
        return QStringLiteral("a coluna 9 deve estar em branco");
    out.codigo = line.left(CodeLength).trimmed();
    if (out.codigo.isEmpty())
        return QStringLiteral("código do produto ausente nas colunas 1 a 8");
    // The quantity occupies indexes 9 to 18; any non-blank text from index 19 on refuses the line.
    if (!line.mid(QuantityColumn + QuantityLength).trimmed().isEmpty())
        return QStringLiteral("há texto depois da coluna 19");
    const QString quantity = line.mid(QuantityColumn, QuantityLength).trimmed();
    if (quantity.isEmpty())
        return QStringLiteral("quantidade ausente nas colunas 10 a 19");
    bool ok = false;
    // The field holds hundredths: "250" parses as 250 and is stored as 2.5 units.
    const double hundredths = parseDecimal(quantity, &ok);
    if (!ok)
        return QStringLiteral("quantidade não numérica");
    if (hundredths < 0)
        return QStringLiteral("quantidade negativa");
    out.quantidade = hundredths / 100;
    return {};
}

} // namespace

ItemListFile::Content ItemListFile::parse(const QByteArray &bytes)
{
    Content content;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        ++content.lineCount;
        if (line.trimmed().isEmpty())
            continue;
        Line item;
        // The number counts blank lines too, so it matches the file's own line numbering.
        item.number = i + 1;
        if (const QString why = problem(line, item); !why.isEmpty()) {
            // Lines gathered before the bad one are discarded, so an error always comes with no
            // item lines.
            content.lines.clear();
            content.error = QStringLiteral("Arquivo de itens inválido na linha %1 (\"%2\"): %3.\n\n"
                                           "Nenhum item foi importado.")
                                .arg(i + 1)
                                .arg(line, why);
            return content;
        }
        content.lines << item;
    }
    return content;
}

QString ItemListFile::formatLine(const QString &codigo, double quantidade)
{
    // For example, code "123" with 2.5 gives "123" padded to nine characters, then
    // formatPlainNumber of 250. leftJustified does not truncate, so a code longer than eight
    // characters pushes the quantity right.
    return codigo.leftJustified(CodeLength + 1, u' ') + formatPlainNumber(quantidade * 100);
}

} // namespace vorpex
