/*
 * Renders concluded orders to PDF and checks the printed text with pdftotext. The checks cover
 * header labels and values, item lines with their markers, summary figures, the transporter,
 * multi-page layout, contact lines read from settings, and printing when the update control is
 * missing. initTestCase builds one installation for all tests, and before each test init replaces
 * its orders with a VC order and a PD order, both numbered 000001. render reads an order back with
 * readConcludedOrder, fills a context with a fixed update date, writes the PDF into m_dir and
 * returns its path.
 */
#include "../orders/concludedfixture.h"
#include "pdfprobe.h"

#include "reports/orderreport.h"
#include "reports/reportrenderer.h"

#include <QRegularExpression>
#include <QTest>

using namespace vorpex;
using namespace concludedfixture;

namespace {

// The text of the PDF with its lines kept as the page shows them.
QString layoutText(const QString &pdf, int page = 0)
{
    // -layout keeps columns on their printed lines, -f and -l limit the output to one page, page 0
    // takes the whole file, and - sends the text to standard output.
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << pdf << QStringLiteral("-");
    return QString::fromUtf8(pdfprobe::run(QStringLiteral("pdftotext"), args));
}

// The printed line of an item, found by its code.
QString lineOf(const QString &text, const QString &code)
{
    // The first line holding the code wins, with whitespace runs collapsed to single spaces; when
    // no line matches, the result is an empty string.
    for (const QString &line : text.split(u'\n'))
        if (line.contains(code))
            return line.simplified();
    return {};
}

} // namespace

class TestOrderReport : public QObject
{
    Q_OBJECT

public:
    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;

    // edition defaults to VR; tipoUsu selects whether the header prints for a store account (3) or
    // a representative (2).
    QString render(OrderKind kind, const QString &numero, const QString &tipoUsu,
                   const QString &edition = QStringLiteral("VR"));

private slots:
    void initTestCase();
    void init();
    void headerTexts_data();
    void headerTexts();
    void itemLinesAndMarkers_data();
    void itemLinesAndMarkers();
    void summaryFigures();
    void transporterName_data();
    void transporterName();
    void longOrderNumbersItsPages();
    void contactLinesFromTheSettings();
    void printsWithoutTheUpdateDate();
    void shots();
};

void TestOrderReport::initTestCase()
{
    QString missing;
    // Without pdftotext and the other tools every test would fail, so the run stops and names the
    // missing tool.
    if (!pdfprobe::toolsPresent(&missing))
        QFAIL(qPrintable(missing));
    QVERIFY(m_dir.isValid());
    orderfixture::generate(m_dir.filePath("programa"));
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"),
                                            m_dir.filePath("documentos"), QStringLiteral("3"));
    // Products and terms are added once; only the orders change between tests.
    addProductsAndTerms(*m_inst);
}

void TestOrderReport::init()
{
    m_inst->clearOrders();
    // A VC closing never marks promotions; a PD closing does.
    addOrder(*m_inst, OrderKind::VC, "000001", {{Plain, 90, 2}, {Cheap, 45, 4}, {Promoted, 70, 1}},
             {.obs = "ENTREGAR PELA MANHÃ"});
    // The PD order stars the Cheap item, so its printed line carries a marker that the VC line
    // lacks.
    addOrder(*m_inst, OrderKind::PD, "000001",
             {{Plain, 90, 2}, {Cheap, 45, 4, "*"}, {Promoted, 70, 1}});
}

QString TestOrderReport::render(OrderKind kind, const QString &numero, const QString &tipoUsu,
                                const QString &edition)
{
    const ConcludedOrder order = readConcludedOrder(*m_inst->dm, kind, numero).value();
    report::OrderReportContext context;
    context.edition = edition;
    context.tipoUsu = tipoUsu;
    context.contact = report::DistributorContact::defaults(edition);
    // A fixed update date lets the header text be compared exactly.
    context.dataAtualizacao = QDate(2026, 2, 20);
    const report::Report r =
        report::orderReport(report::orderReportDocument(*m_inst->dm, order, context));
    const QString path = m_dir.filePath(
        QStringLiteral("pedido-%1-%2-%3.pdf").arg(kindCode(kind), numero, tipoUsu + edition));
    QString error;
    // A failed write is only logged; the path is still returned, and the probes that read it then
    // fail.
    if (!report::writePdf(r, path, &error))
        qWarning() << error;
    return path;
}

void TestOrderReport::headerTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("tipoUsu");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("absent");

    const QStringList common{"Cliente:",
                             "CNPJ/CPF: 12.345.678/0001-90",
                             "Cód.Pedido: 000001",
                             "Data Pedido: 10/03/2026",
                             "Hora: 10:15",
                             "Vendedor:",
                             "Entrega:",
                             "Prazo: A PRAZO 30/60",
                             "Pág.: 1",
                             "Data de Atualização: 20/02/2026",
                             "ATENÇÃO: Pedido sujeito a posterior conferência de estoque e "
                             "preços, podendo haver alterações sem aviso prévio",
                             "Especificação",
                             "Local",
                             "N/N",
                             "Num. Fab.",
                             "Qtd. ped.",
                             "Pço Unit. R$",
                             "Total R$",
                             "Total dos itens",
                             "Descontos"};
    // Total 430,00 is 2 × 90 + 4 × 45 + 1 × 70 from the order init added.
    QTest::newRow("VC, store account") << int(OrderKind::VC) << "3"
                                       << "VR"
                                       << common + QStringList{"Pedido Venda Casada",
                                                               "NEW Vorpex",
                                                               "Usuario:",
                                                               "Total geral do pedido",
                                                               "Observação: ENTREGAR PELA MANHÃ",
                                                               "Site: www.vorpex.com.br",
                                                               "Total: R$ 430,00"}
                                       << QStringList{"Pão Diário", "Usuário:", " R NEW"};
    QTest::newRow("PD, representative, ZL")
        << int(OrderKind::PD) << "2"
        << "ZL" << common + QStringList{"Pedido Pão Diário",
                                        "R",
                                        "NEW PELORAMA",
                                        "Usuário:",
                                        "Total geral do pedido R$:",
                                        "Site: www.pelorama.com.br"}
        << QStringList{"Venda Casada", "Usuario:"};
}

void TestOrderReport::headerTexts()
{
    QFETCH(int, kind);
    QFETCH(QString, tipoUsu);
    QFETCH(QString, edition);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, absent);
    const QString pdf = render(OrderKind(kind), "000001", tipoUsu, edition);
    // Each printed line as one text: a label and its value stand on the same line.
    QStringList lines;
    // Simplifying each line puts a label and its value one space apart, whatever spacing the page
    // layout produced.
    for (const QString &line : layoutText(pdf).split(u'\n'))
        lines << line.simplified();
    const QString text = lines.join(u'\n');
    for (const QString &expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
    for (const QString &unexpected : absent)
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected));
    // The representative's marker stands alone beside the title.
    const QString firstLine = layoutText(pdf).section(u'\n', 0, 0).simplified();
    // The R NEW marker follows the title on the first line only for tipoUsu 2.
    QCOMPARE(firstLine.contains(QRegularExpression(QStringLiteral("Di[aá]rio R NEW|Casada R NEW"))),
             tipoUsu == u"2");
}

void TestOrderReport::itemLinesAndMarkers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cheapLine");
    // 4,0 × 45,00 = 180,00; the PD line ends in p for the starred item.
    QTest::newRow("VC") << int(OrderKind::VC)
                        << "PRODUTO DE TESTE 90002.02 A1 90002.02 NF 90002.02 4,0 45,00 180,00";
    QTest::newRow("PD") << int(OrderKind::PD)
                        << "PRODUTO DE TESTE 90002.02 A1 90002.02 NF 90002.02 4,0 45,00 180,00 p";
}

void TestOrderReport::itemLinesAndMarkers()
{
    QFETCH(int, kind);
    QFETCH(QString, cheapLine);
    const QString text = layoutText(render(OrderKind(kind), "000001", "3"));
    // One line per item, each once.
    for (const QString &code : {Plain, Cheap, Promoted})
        QCOMPARE(text.count("NF " + code), 1);
    QCOMPARE(lineOf(text, "NF " + Cheap), cheapLine);
    QCOMPARE(lineOf(text, "NF " + Plain),
             "PRODUTO DE TESTE 90001.01 A1 90001.01 NF 90001.01 2,0 90,00 180,00");
}

void TestOrderReport::summaryFigures()
{
    // The value after discounts is below the items' sum.
    Table &h = *m_inst->dm->TbPedVCG;
    // VBRU of the VC header is set to 400,50 against items worth 430,00, so the discount printed
    // is the difference, 29,50.
    h.setValue(concludedHeaderRow(*m_inst->dm, OrderKind::VC, "000001"), h.field("VBRU"), 400.5);
    const QString text = layoutText(render(OrderKind::VC, "000001", "3"));
    QCOMPARE(lineOf(text, "Total dos itens"), "Total dos itens 430,00");
    QCOMPARE(lineOf(text, "Descontos"), "Descontos 29,50");
    QCOMPARE(lineOf(text, "Total geral do pedido"), "Total geral do pedido 400,50");
}

void TestOrderReport::transporterName_data()
{
    QTest::addColumn<bool>("known");
    QTest::newRow("known") << true;
    QTest::newRow("no longer known") << false;
}

void TestOrderReport::transporterName()
{
    QFETCH(bool, known);
    const Table &t = *m_inst->dm->TbTransp;
    // The transporter table must hold a row; its first row supplies both the code and the expected
    // name.
    QVERIFY(t.physicalRowCount() > 0);
    // In the unknown case the order gets the code ZZZZ, and the Transp. line must end at its label
    // with no name after it.
    const QString tran = known ? t.text(0, t.field("TRAN")) : QStringLiteral("ZZZZ");
    const QString fantasia = t.text(0, t.field("FANTASIA"));
    addOrder(*m_inst, OrderKind::VC, "000002", {{Plain, 90, 1}}, {.tran = tran});
    const QString line = lineOf(layoutText(render(OrderKind::VC, "000002", "3")), "Transp.:");
    QCOMPARE(line.contains(fantasia), known);
    if (!known)
        QVERIFY2(line.endsWith("Transp.:"), qPrintable(line));
}

void TestOrderReport::longOrderNumbersItsPages()
{
    std::vector<Item> items;
    // 60 items alternating Cheap and Plain at prices 10 to 69, more than one page holds.
    for (int i = 0; i < 60; ++i)
        items.push_back({i % 2 ? Plain : Cheap, 10.0 + i, 1});
    addOrder(*m_inst, OrderKind::VC, "000050", items);
    const QString pdf = render(OrderKind::VC, "000050", "3");
    const int pages = pdfprobe::pageCount(pdf);
    QVERIFY(pages >= 2);
    int lines = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfprobe::flatText(pdf, page);
        QVERIFY(text.contains(QStringLiteral("Pág.: %1").arg(page)));
        QVERIFY(text.contains("Cód.Pedido: 000050")); // the header on every page
        QVERIFY(text.contains("Especificação"));      // and the column titles
        lines += text.count("PRODUTO DE TESTE");
    }
    // Across all pages each item line appears once.
    QCOMPARE(lines, 60);
    QVERIFY(pdfprobe::flatText(pdf, pages).contains("Total geral do pedido"));
    // The grand total stands only at the end: on the last page, not the first.
    QVERIFY(!pdfprobe::flatText(pdf, 1).contains("Total geral do pedido"));
}

void TestOrderReport::contactLinesFromTheSettings()
{
    QTemporaryDir program;
    QFile file(QDir(program.path()).filePath("Servidores.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The VR section of this settings file holds only a Site and an empty Fax; the email and phone
    // in the line come from the defaults, and no Fax appears.
    file.write("[ContatoVR]\nSite=www.distribuidor.example\nFax=\n");
    file.close();
    const report::DistributorContact c = report::DistributorContact::load(program.path(), "VR");
    QCOMPARE(c.line(), "Site: www.distribuidor.example   E-mail: vendas@vorpex.com.br   "
                       "Fone: (11) 4000-1000");
    // The file has no ZL section, so ZL keeps its default site.
    QCOMPARE(report::DistributorContact::load(program.path(), "ZL").site, "www.pelorama.com.br");
}

// An installation whose update control cannot be read still prints its orders.
void TestOrderReport::printsWithoutTheUpdateDate()
{
    // The installation has no update control file, so no update date can be read.
    QVERIFY(!m_inst->dm->updateControl().exists());
    const std::optional<report::Report> r =
        report::orderPrintout(*m_inst->session, OrderKind::VC, "000001");
    QVERIFY(r);
    const QString pdf = m_dir.filePath("sem-data.pdf");
    QVERIFY(report::writePdf(*r, pdf));
    QVERIFY(pdfprobe::flatText(pdf).contains("Cód.Pedido: 000001"));
    // An order number that does not exist yields no report.
    QVERIFY(!report::orderPrintout(*m_inst->session, OrderKind::VC, "000999"));
}

// Writes the printouts into $ORDERREPORT_SHOTS, for a person to look at: PDF and PNG pages.
void TestOrderReport::shots()
{
    const QString folder = qEnvironmentVariable("ORDERREPORT_SHOTS");
    if (folder.isEmpty())
        QSKIP("ORDERREPORT_SHOTS not set");
    QDir().mkpath(folder);
    std::vector<Item> items;
    for (int i = 0; i < 60; ++i)
        items.push_back({i % 3 ? Plain : Promoted, 10.0 + i, 1 + i % 4, i % 5 ? "" : "*"});
    addOrder(*m_inst, OrderKind::PD, "000060", items, {.obs = "ENTREGAR PELA MANHÃ, PORTÃO 2"});
    for (const auto &[kind, numero, user] :
         {std::tuple{OrderKind::VC, "000001", "2"}, std::tuple{OrderKind::PD, "000060", "3"}}) {
        const QString pdf = render(kind, numero, user);
        const QString target = QDir(folder).filePath(QFileInfo(pdf).fileName());
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(target);
        QVERIFY(QFile::copy(pdf, target));
    }
}

QTEST_MAIN(TestOrderReport)
#include "tst_orderreport.moc"
