/*
 * Builds the data of a quotation printout from the stored quotation rows (TbOrcGeral) and the
 * catalogue, and asks the layout questions that come before it. readQuotationPrint collects the
 * rows of one number, sorts them and takes the heading fields from the first row. For each row it
 * adds the factory number and, in the detailed layout, the applications, the photo and the group
 * logo. Pictures go through readScaled, which caps their size. productRows and applicationsOf walk
 * the CODIGO index to gather every catalogue row of a code.
 */
#include "quotations/quotationprint.h"

#include "catalog/photocipher.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "quotations/quotationslog.h"

#include <algorithm>

namespace vorpex {

namespace {

// Pictures are read no larger than the printout draws them at its resolution.
constexpr QSize MostPhoto(600, 450);
constexpr QSize MostLogo(300, 200);
constexpr QSize MostHeader(1200, 500);

// An empty path gives a null image without reading anything. A picture larger than most on either
// side is shrunk to fit inside it, keeping its proportions: 1200×600 against 600×450 becomes
// 600×300. Smaller pictures are kept as read.
QImage readScaled(const QString &path, const QString &edition, const QSize &most)
{
    if (path.isEmpty())
        return QImage();
    QImage image = loadPhoto(path, edition, QSize(1, 1));
    if (!image.isNull() && (image.width() > most.width() || image.height() > most.height()))
        image = image.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Row ids of every catalogue row of the code: consecutive in the code index.
std::vector<int> productRows(const Table &products, const QString &code)
{
    std::vector<int> rows;
    const int first = products.findRow({QStringLiteral("CODIGO")}, {code});
    if (first < 0)
        return rows;
    // The walk collects the found row and the rows after it in the index order while their trimmed
    // CODIGO still equals the code.
    const std::vector<quint32> &order = products.indexOrder(QStringLiteral("CODIGO"));
    auto it = std::find(order.begin(), order.end(), quint32(first));
    const int f = products.field(QStringLiteral("CODIGO"));
    for (; it != order.end() && products.text(int(*it), f).trimmed() == code; ++it)
        rows.push_back(int(*it));
    // When the walk collects nothing, because the found row is absent from the index order or its
    // text does not match, the found row is still returned alone.
    if (rows.empty())
        rows.push_back(first);
    return rows;
}

} // namespace

report::QuotationLayout askQuotationLayout(Prompts &prompts, const QString &tipoUsu)
{
    report::QuotationLayout layout;
    layout.detailed = prompts.confirm(QStringLiteral("Imprimir orçamento com fotos ?"));
    layout.codes = prompts.confirm(QStringLiteral("Imprimir orçamento com Código da peça ?"));
    // Only a user type of exactly "1" marks the layout as a customer user's.
    layout.customerUser = tipoUsu == u"1";
    return layout;
}

QString applicationsOf(const TDmDados &dm, const QString &code)
{
    const Table &products = *dm.TbProdutos;
    const int f = products.field(QStringLiteral("APLICAC"));
    QStringList parts;
    for (int row : productRows(products, code.trimmed())) {
        const QString text = products.text(row, f).trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    // Empty applications are skipped, so no double spaces appear; a code with no rows gives an
    // empty string.
    return parts.join(u' ');
}

report::QuotationPrint readQuotationPrint(Session &session, double numorc, double valor,
                                          const report::QuotationLayout &layout)
{
    TDmDados &dm = session.dm();
    const QString edition = session.Sistema;
    const Table &s = *dm.TbOrcGeral;
    const auto text = [&](int row, const char *name) {
        return s.text(row, s.field(QLatin1String(name)));
    };
    report::QuotationPrint q;
    q.numorc = numorc;
    q.valor = valor;
    const Table &main = *dm.TbMain;
    // The settings row is the current one, else the first; with neither, the shop name stays
    // empty.
    const int mainRow = main.currentRowId() >= 0 ? main.currentRowId() : main.rowIdAt(0);
    if (mainRow >= 0)
        q.shopName = decipher(main.text(mainRow, main.field(QStringLiteral("NOMEUSU"))), edition);

    const Folders folders = dm.folders(edition);
    // The header picture is looked up only when the principal account has a non-blank CNPJ/CPF,
    // and the file is named after it.
    if (const std::optional<AccountRecord> account = dm.principalAccount();
        account && !account->cnpjCpf.trimmed().isEmpty()) {
        PhotoFolder headers(folders.headers());
        q.header = readScaled(headers.path(account->cnpjCpf.trimmed() + QStringLiteral(".ms")),
                              edition, MostHeader);
    }

    std::vector<int> rows;
    const int fNum = s.field(QStringLiteral("NUMORC"));
    // Every physical row is scanned and its NUMORC compared exactly with numorc; no index is used.
    for (int row = 0; row < s.physicalRowCount(); ++row)
        if (s.real(row, fNum) == numorc)
            rows.push_back(row);
    // A stable sort by SERVICO then CODIGO, so rows equal in both keys keep their physical order.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int c = QString::compare(text(a, "SERVICO"), text(b, "SERVICO"));
        return c != 0 ? c < 0 : text(a, "CODIGO") < text(b, "CODIGO");
    });
    if (!rows.empty()) {
        // Heading fields come from the first row after sorting; a number with no rows leaves them
        // and the lines empty.
        const int h = rows.front();
        q.data = s.date(h, s.field(QStringLiteral("DATA")));
        q.cliente = text(h, "CLIENTE");
        q.nomeVend = text(h, "NOMEVEND");
        q.foneCliFix = text(h, "FONECLIFIX");
        q.foneCliCel = text(h, "FONECLICEL");
        q.placa = text(h, "PLACA");
        q.modelo = text(h, "MODELO");
        q.cor = text(h, "COR");
        q.ano = text(h, "ANO");
        q.descricao = text(h, "DESCRICAO");
        q.validade = s.date(h, s.field(QStringLiteral("VALIDADE")));
    }

    PhotoFolder photos(folders.photos(edition));
    const Table &products = *dm.TbProdutos;
    for (int row : rows) {
        report::QuotationPrintLine l;
        l.codigo = text(row, "CODIGO");
        l.especif = text(row, "ESPECIF");
        l.servico = text(row, "SERVICO");
        l.quant = s.real(row, s.field(QStringLiteral("QUANT")));
        l.preco = s.real(row, s.field(QStringLiteral("PRECO")));
        const QString code = l.codigo.trimmed();
        const int p = products.findRow({QStringLiteral("CODIGO")}, {code});
        if (p >= 0)
            l.numFab = products.text(p, products.field(QStringLiteral("NUMFAB")));
        // Applications, photo and logo are read only in the detailed layout, so the plain printout
        // reads no part pictures.
        if (layout.detailed) {
            l.aplicac = applicationsOf(dm, code);
            l.photo = readScaled(photos.path(code + QStringLiteral(".MS")), edition, MostPhoto);
            if (p >= 0) {
                const QString group =
                    products.text(p, products.field(QStringLiteral("GRUPO"))).trimmed();
                if (!group.isEmpty())
                    l.logo = readScaled(
                        photos.path(QStringLiteral("FOR0") + group + QStringLiteral(".MS")),
                        edition, MostLogo);
            }
        }
        q.lines.push_back(std::move(l));
    }
    qCInfo(lcQuotations) << "quotation" << numorc << "printed with" << q.lines.size() << "items"
                         << (layout.detailed ? "with photos" : "")
                         << (layout.codes ? "with codes" : "");
    return q;
}

} // namespace vorpex
