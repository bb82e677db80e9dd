/*
 * Builds one installation with the quotation products, stores a two-line concluded quotation
 * number 21, and renders it to PDF in several layouts, plus a 60-line quotation and a financial
 * simulation. Each test reads the PDF back through pdfprobe and checks its text, its decoded QR
 * codes, its image count or its page numbering. The installation and the temporary folder are
 * members set up once in initTestCase and shared by every test. initTestCase skips the whole case
 * when the PDF tools are missing. The other tests rely on the data it stores.
 */
#include "pdfprobe.h"
#include "quotationfixture.h"
#include "testfiles.h"

#include "catalog/photocipher.h"
#include "quotations/concludedquotations.h"
#include "quotations/quotationprint.h"
#include "reports/reportrenderer.h"
#include "reports/simulationreport.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

using namespace vorpex;
using namespace orderfixture;
using namespace quotationfixture;

namespace {

// An enciphered JPEG of one colour, as the photo packages hold them.
QByteArray encipheredPicture(const QColor &colour, const QSize &size)
{
    // Encodes a solid-colour image as an in-memory JPEG at quality 90, then passes the bytes
    // through DecryptImage with "VR" to get the stored form.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return DecryptImage(jpeg, QStringLiteral("VR"));
}

int imageCount(const QString &pdf)
{
    // Counts the images `pdfimages -list` reports. For example, five output lines give 3 images.
    // std::max keeps the result at zero if the listing is shorter than its title.
    const QString list =
        QString::fromUtf8(pdfprobe::run(QStringLiteral("pdfimages"), {"-list", pdf}));
    return std::max(0, int(list.split(u'\n', Qt::SkipEmptyParts).size()) - 2); // two title lines
}

} // namespace

class TestQuotationReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<Installation> m_inst;
    QTemporaryDir m_dir;

    TDmDados &dm() { return *m_inst->dm; }
    // Writes the PDF into the temporary folder under the given name. On failure it only warns and
    // still returns the path, so the later probes fail on a missing or empty file.
    QString render(const report::Report &r, const QString &name)
    {
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        QString error;
        if (!report::writePdf(r, pdf, &error))
            qWarning() << error;
        return pdf;
    }

private slots:
    void initTestCase();
    void layouts_data();
    void layouts();
    void manyItemsNumberThePages();
    void simulationPrintout();
};

void TestQuotationReport::initTestCase()
{
    QString missing;
    if (!pdfprobe::toolsPresent(&missing))
        QSKIP(qPrintable(missing));
    QVERIFY(m_dir.isValid());
    // The program tree and the documents folder both live in m_dir, so every file the installation
    // writes is removed with the case.
    const QString program = m_dir.filePath("programa");
    generate(program);
    m_inst =
        std::make_unique<Installation>(program, m_dir.filePath("documentos"), QStringLiteral("3"));
    addQuotationProducts(*m_inst);
    Table &products = *dm().TbProdutos;
    // Only Plain gets an application text, which the detailed layout must print as "GOL 1.0 8V
    // 2008/2012".
    products.setValue(products.findRow({"CODIGO"}, {Plain}), products.field("APLICAC"),
                      "GOL 1.0 8V 2008/2012");
    // A photo for one product, none for the other; the shop's header picture.
    const Folders folders = dm().folders("VR");
    QDir().mkpath(folders.photos("VR"));
    QVERIFY(testfiles::writeFile(Folders::file(folders.photos("VR"), Plain + ".MS"),
                                 encipheredPicture(Qt::red, {320, 240})));
    // Removing Leading's photo leaves it without one, so the detailed layout counts a blank
    // picture for it.
    QFile::remove(Folders::file(folders.photos("VR"), Leading + ".MS"));
    setSetting(dm(), "NOMEUSU", encipher("AUTO CENTER BOA VIAGEM", "VR"));
    // The header picture is looked up by the main account's trimmed CNPJ/CPF, so an empty value
    // would leave no file to find.
    const QString cnpj = dm().principalAccount()->cnpjCpf.trimmed();
    QVERIFY(!cnpj.isEmpty());
    QDir().mkpath(folders.headers());
    QVERIFY(testfiles::writeFile(Folders::file(folders.headers(), cnpj + ".ms"),
                                 encipheredPicture(Qt::blue, {600, 200})));

    const QVariantMap header{{"DATA", QDate(2024, 5, 17)},
                             {"CLIENTE", "JOSÉ DA SILVA"},
                             {"NOMEVEND", "CARLOS"},
                             {"FONECLIFIX", "(85)3222-0000"},
                             {"PLACA", "ABC1D23"},
                             {"MODELO", "GOL"},
                             {"COR", "PRATA"},
                             {"ANO", "2010"},
                             {"DESCRICAO", "RUÍDO AO FREAR"},
                             {"VALIDADE", QDate(2024, 6, 1)}};
    // Both rows share number 21 and the same header. The total is 130 × 2 + 12.5 × 4 = 260 + 50 =
    // 310, which matches the "R$ 310,00" texts and the value checked in layouts.
    addStored(dm(), 21, Plain, 130, 2, header);
    addStored(dm(), 21, Leading, 12.5, 4, header);
}

void TestQuotationReport::layouts_data()
{
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<bool>("codes");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("qrCodes");
    // The count covers pictures only; layouts adds one image for each expected QR code.
    QTest::addColumn<int>("images"); // header, photo, blank picture
    const QStringList always{"ORÇAMENTO DE VENDA",
                             "AUTO CENTER BOA VIAGEM",
                             "Cód.Orç.: 21",
                             "Cliente: JOSÉ DA SILVA",
                             "Vend: CARLOS",
                             "Placa ABC1D23",
                             "Carro GOL",
                             "Defeito reclamado RUÍDO AO FREAR",
                             "Validade: 01/06/2024",
                             "Total: R$ 310,00",
                             "Pág.: 1/1",
                             "Total de peças R$ 310,00",
                             "Total de serviços R$ 0,00",
                             "Total Geral do pedido R$ 310,00",
                             ":: CONDIÇÕES DE PAGAMENTO ::"};
    // Each row gives the three layout flags, the texts that must and must not appear, the QR codes
    // expected in order, and the number of pictures. Only the detailed row counts all three
    // pictures.
    QTest::newRow("short, no codes")
        << false << false << false << (always + QStringList{"Número de Fábrica", "NF 90001.01"})
        << QStringList{"Foto da peça", "N/N", "GOL 1.0 8V"} << QStringList{} << 1;
    QTest::newRow("short, no codes, customer")
        << false << false << true << always << QStringList{"Número de Fábrica", "Foto da peça"}
        << QStringList{} << 1;
    QTest::newRow("short with codes")
        << false << true << false << (always + QStringList{"N/N", "00123.45", "Número de Fábrica"})
        << QStringList{"Foto da peça"} << QStringList{"00123.45", Plain} << 1;
    QTest::newRow("detailed with codes")
        << true << true << false
        << (always + QStringList{"Foto da peça", "Fornecedor", "Aplicação", "GOL 1.0 8V 2008/2012"})
        << QStringList{"Número de Fábrica"} << QStringList{"00123.45", Plain} << 3;
}

void TestQuotationReport::layouts()
{
    QFETCH(bool, detailed);
    QFETCH(bool, codes);
    QFETCH(bool, customer);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, qrCodes);
    QFETCH(int, images);
    const report::QuotationLayout layout{detailed, codes, customer};
    // quotationValue must sum the stored rows to 310 before the printout is read with that value.
    const double valor = quotationValue(*dm().TbOrcGeral, 21);
    QCOMPARE(valor, 310.0);
    const report::QuotationPrint q = readQuotationPrint(*m_inst->session, 21, valor, layout);
    QCOMPARE(q.lines.size(), std::size_t(2));
    // "00123.45" sorts before "90001.01", so Leading comes first.
    QCOMPARE(q.lines[0].codigo, Leading); // ordered by code
    QVERIFY(!q.header.isNull());
    const QString pdf = render(report::quotationReport(q, layout), QTest::currentDataTag());

    const QString text = pdfprobe::flatText(pdf);
    for (const QString &t : present)
        QVERIFY2(text.contains(t), qPrintable(t + " not in: " + text));
    for (const QString &t : absent)
        QVERIFY2(!text.contains(t), qPrintable(t + " in: " + text));
    // The QStringList comparison is ordered, so the codes must come out in line order. Rows
    // without codes expect an empty list.
    QCOMPARE(pdfprobe::qrCodes(pdf, 1, m_dir), qrCodes);
    // For "detailed with codes", 3 pictures plus 2 QR codes give 5.
    QCOMPARE(imageCount(pdf), images + qrCodes.size());
}

void TestQuotationReport::manyItemsNumberThePages()
{
    report::QuotationPrint q;
    q.numorc = 3;
    q.valor = 0;
    // Sixty lines of one unit at 10 each make 600. The first two are services (20) and the other
    // 58 are parts (580).
    for (int i = 0; i < 60; ++i) {
        report::QuotationPrintLine l;
        l.codigo = QStringLiteral("%1.01").arg(90100 + i);
        l.especif = QStringLiteral("ITEM %1").arg(i);
        l.quant = 1;
        l.preco = 10;
        l.servico = i < 2 ? QStringLiteral("S") : QStringLiteral("N");
        q.lines.push_back(l);
    }
    // No stored data is involved; the quotation is built by hand with the short layout with codes.
    const QString pdf = render(report::quotationReport(q, {false, true, false}), "many");
    const int pages = pdfprobe::pageCount(pdf);
    QVERIFY(pages >= 2);
    // The last page must carry its own number over the total, such as "Pág.: 2/2", and the three
    // totals are checked on that same page.
    QVERIFY(pdfprobe::flatText(pdf, pages).contains(QStringLiteral("Pág.: %1/%1").arg(pages)));
    const QString last = pdfprobe::flatText(pdf, pages);
    QVERIFY(last.contains("Total de peças R$ 580,00"));
    QVERIFY(last.contains("Total de serviços R$ 20,00"));
    QVERIFY(last.contains("Total Geral do pedido R$ 600,00"));
}

void TestQuotationReport::simulationPrintout()
{
    report::SimulationPrint s;
    s.productName = QStringLiteral("NEW Vorpex");
    // The amounts must come out with a comma decimal and two places, so 44.1 prints as "44,10".
    s.lines.push_back(
        {Plain, "PASTILHA DE FREIO DIANTEIRA", 18, 3.65, 5, 2, 0, 100, 40, 110.25, 44.1, 78.75});
    const QString pdf = render(report::simulationReport(s), "simulation");
    const QString text = pdfprobe::flatText(pdf);
    const QStringList expected{"Simulação financeira",
                               "NEW Vorpex",
                               "PIS/COFINS",
                               "Desp.Finan.",
                               "Mar.Contr.",
                               "Custo Final",
                               "PASTILHA DE FREIO DIANTEIRA",
                               "110,25",
                               "44,10",
                               "78,75",
                               "3,65"};
    for (const QString &t : expected)
        QVERIFY2(text.contains(t), qPrintable(t));
}

QTEST_MAIN(TestQuotationReport)
#include "tst_quotationreport.moc"
