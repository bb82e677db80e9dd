/*
 * Exercises the label list: adding products by typed code, by group and from a product-list row,
 * then removing, counting, reloading, keeping the in-memory list when its file cannot be written,
 * and printing the list as a PDF of labels. initTestCase writes enciphered photo files, plus one
 * for group ABC, into a photo folder shared by all tests. init builds a fresh installation with
 * its own documents folder and an empty saved list before each test. Checks read ETIQUETAS.FDS
 * back from disk to prove every change is written at once, and the print test reads the PDF back
 * through pdfprobe: its page count, text and QR codes.
 */
#include "../orders/orderfixture.h"
#include "pdfprobe.h"
#include "recordingprompts.h"

#include "catalog/photocipher.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "reports/labellist.h"
#include "reports/reportrenderer.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

using namespace vorpex;
using namespace vorpex::report;
using namespace orderfixture;

Q_DECLARE_METATYPE(MessageKind)

namespace {

// The products of these tests: codes, groups and whether they have a photo file.
struct TestProduct
{
    QString code;
    QString group;
    // Only products with a photo file can be added by code or by group.
    bool photo;
};

const TestProduct Products[] = {
    {"80001.01", "ABC", true},
    {"80002.02", "ABC", false}, // no photo: never listed by code or by group
    {"80003.03", "ABC", true},
    {"00123.45", "XYZ", true}, // leading zeros and the dot reach the QR code
    {"80004.04", "XYZ", true},
    {"80005.05", "XYZ", true},
};

// Saves the picture as JPEG at quality 85 in memory, runs the bytes through DecryptImage with the
// test edition and writes the result, which loadLabelPictures later reads back as a photo.
void writeEnciphered(const QString &path, const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DecryptImage(bytes, Edition));
}

// A 400 × 300 grey picture with one circle of the given colour, so the photo files differ from
// each other.
QImage picture(const QColor &colour)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(235, 235, 235));
    QPainter p(&image);
    p.setBrush(colour);
    p.drawEllipse(QRect(100, 50, 200, 200));
    return image;
}

} // namespace

class TestLabelList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addCode_data();
    void addCode();
    void addGroup();
    void addFromProductList();
    void removing();
    void countText_data();
    void countText();
    void failedWriteKeepsTheList();
    void reloadReadsTheFile();
    void printedFromTheList_data();
    void printedFromTheList();

private:
    QStringList listed() const;
    QStringList savedCodes() const;
    LabelList &list() { return *m_list; }

    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<PhotoFolder> m_photos;
    std::unique_ptr<LabelList> m_list;
    QString m_photoFolder;
};

void TestLabelList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString missing;
    // The print test needs pdftotext, pdfinfo, pdftoppm and zbarimg; without them the whole case
    // fails at once and names the missing tool.
    QVERIFY2(pdfprobe::toolsPresent(&missing), qPrintable(missing));
    generate(m_dir.filePath(QStringLiteral("prog")));
    // The photo folder is shared by every test and survives init; only the installation and the
    // documents folder are replaced.
    m_photoFolder =
        Folders(m_dir.filePath(QStringLiteral("prog")), QString(), Edition).photos(Edition);
    QDir().mkpath(m_photoFolder);
    int n = 0;
    // Each photo gets its own hue, 40, 80, 120, 160 and 200 in turn, because ++n counts only
    // products that have a photo.
    for (const TestProduct &p : Products)
        if (p.photo)
            writeEnciphered(QDir(m_photoFolder).filePath(p.code + QStringLiteral(".ms")),
                            picture(QColor::fromHsv(40 * ++n, 200, 180)));
    // This is the file the print test reads as group ABC's brand logo; group XYZ has none.
    writeEnciphered(QDir(m_photoFolder).filePath(QStringLiteral("FOR0ABC.MS")), picture(Qt::blue));
}

void TestLabelList::init()
{
    // A new documents folder for each test (docs1, docs2, ...) keeps one test's saved list out of
    // the next.
    static int n = 0;
    // The old list is dropped before the installation it was built over is replaced.
    m_list.reset();
    m_inst = std::make_unique<Installation>(m_dir.filePath(QStringLiteral("prog")),
                                            m_dir.filePath(QStringLiteral("docs%1").arg(++n)));
    Table &products = *m_inst->dm->TbProdutos;
    for (const TestProduct &p : Products)
        m_inst->addProduct({.code = p.code, .group = p.group});
    // A product of several application rows is one product.
    addRow(products, {{"CODIGO", "80003.03"}, {"ESPECIF", "SEGUNDA LINHA"}, {"GRUPO", "ABC"}});
    m_photos = std::make_unique<PhotoFolder>(m_photoFolder);
    m_list = std::make_unique<LabelList>(*m_inst->dm, *m_photos);
    // The in-memory table is emptied and saved, so each test begins with an empty ETIQUETAS.FDS;
    // save returns an empty string on success.
    m_inst->dm->TbEtiquetas->clear();
    QCOMPARE(m_list->save(), QString());
}

QStringList TestLabelList::listed() const
{
    QStringList codes;
    for (const LabelEntry &e : m_list->entries())
        codes << e.code;
    return codes;
}

// Loads ETIQUETAS.FDS into a new table with the TbEtiquetas schema, apart from the list's memory,
// so tests see what reached the disk.
QStringList TestLabelList::savedCodes() const
{
    Table file(QStringLiteral("TbEtiquetas"));
    applySchema(file, *findSchema(QStringLiteral("TbEtiquetas")));
    TableFile::load(file, m_inst->userFile(QStringLiteral("ETIQUETAS.FDS")));
    QStringList codes;
    for (int row = 0; row < file.physicalRowCount(); ++row)
        codes << file.text(row, file.field("CODIGO"));
    return codes;
}

void TestLabelList::addCode_data()
{
    QTest::addColumn<QStringList>("typed"); // typed one after the other
    QTest::addColumn<QString>("message");   // of the last one
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("a code with a photo")
        << QStringList{"80001.01"} << QString() << QStringList{"80001.01"};
    QTest::newRow("blanks around it")
        << QStringList{"  00123.45 "} << QString() << QStringList{"00123.45"};
    // A code made only of blanks and the dot is reported as not found too.
    QTest::newRow("not in the catalogue")
        << QStringList{"99999.99"} << "Código não encontrado" << QStringList{};
    QTest::newRow("nothing typed")
        << QStringList{"     .  "} << "Código não encontrado" << QStringList{};
    // A catalogue product without a photo file is refused by code, and typing a listed code again
    // keeps a single entry.
    QTest::newRow("no photo") << QStringList{"80002.02"} << "Foto não encontrada para esse produto"
                              << QStringList{};
    QTest::newRow("twice") << QStringList{"80001.01", "80001.01"}
                           << "O item informado já se encontra na lista de etiquetas."
                           << QStringList{"80001.01"};
    QTest::newRow("in the order typed")
        << QStringList{"80004.04", "80001.01"} << QString() << QStringList{"80004.04", "80001.01"};
}

void TestLabelList::addCode()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, listed);
    LabelListMessage last;
    // Only the last call's message is checked; earlier codes in a row are expected to be added.
    for (const QString &code : typed)
        last = list().addCode(code);
    QCOMPARE(last.text, message);
    // A non-empty message is an error in every row here; a success returns no text and kind None.
    QCOMPARE(last.kind, message.isEmpty() ? MessageKind::None : MessageKind::Error);
    QCOMPARE(this->listed(), listed);
    QCOMPARE(savedCodes(), listed); // written at once
}

void TestLabelList::addGroup()
{
    RecordingPrompts prompts;
    // Shorter than three characters: nothing, not even a question.
    QVERIFY(list().addGroup(QStringLiteral("AB"), prompts).isEmpty());
    QVERIFY(prompts.questions.isEmpty());
    // A group without products.
    QCOMPARE(list().addGroup(QStringLiteral("QQQ"), prompts).text,
             QStringLiteral("Não há produtos nesse Grupo"));
    QVERIFY(prompts.questions.isEmpty());
    // Answered no: nothing added.
    prompts.confirmAnswer = false;
    // The question names the group and comes before anything is added; answering no leaves the
    // list empty.
    QVERIFY(list().addGroup(QStringLiteral("ABC"), prompts).isEmpty());
    QCOMPARE(prompts.questions,
             QStringList{QStringLiteral("Confirma inclusão dos produtos do Grupo: ABC?")});
    QCOMPARE(list().count(), 0);

    // Yes: the products with a photo, in the catalogue's order, once each.
    prompts.confirmAnswer = true;
    // A product added by code beforehand stays first. The group's products follow in catalogue
    // order, skipping 80002.02, which has no photo, and listing 80003.03 once despite its two
    // catalogue rows.
    list().addCode(QStringLiteral("80004.04"));
    QVERIFY(list().addGroup(QStringLiteral("ABC"), prompts).isEmpty());
    QCOMPARE(listed(), QStringList({"80004.04", "80001.01", "80003.03"}));
    // The same group again adds nothing and says nothing.
    prompts.clear();
    prompts.confirmAnswer = true;
    QVERIFY(list().addGroup(QStringLiteral("ABC"), prompts).isEmpty());
    QCOMPARE(prompts.shown(), QStringList());
    QCOMPARE(listed(), QStringList({"80004.04", "80001.01", "80003.03"}));
    // Those listed already are passed over, the others added.
    QVERIFY(list().addGroup(QStringLiteral("XYZ"), prompts).isEmpty());
    QCOMPARE(listed(), QStringList({"80004.04", "80001.01", "80003.03", "00123.45", "80005.05"}));
    QCOMPARE(savedCodes(), listed());
    // The entries carry the product's fields.
    const LabelEntry e = list().entries().back();
    // Description and factory number come from the fixture product added in init.
    QCOMPARE(e.description, QStringLiteral("PRODUTO DE TESTE 80005.05"));
    QCOMPARE(e.factoryNumber, QStringLiteral("NF 80005.05"));
    QCOMPARE(e.group, QStringLiteral("XYZ"));
}

void TestLabelList::addFromProductList()
{
    // E on a row of the product list: no photo needed.
    const Table &products = *m_inst->dm->TbProdutos;
    const int row = products.findRow({QStringLiteral("CODIGO")}, {QStringLiteral("80002.02")});
    // Unlike addCode, adding a product-list row reports success as an Information message. A
    // repeat is an Error worded "selecionado" rather than "informado".
    LabelListMessage m = list().addRow(products, row);
    QCOMPARE(m.kind, MessageKind::Information);
    QCOMPARE(m.text,
             QStringLiteral("O item 80002.02 foi incluido na lista de etiquetas com sucesso."));
    m = list().addRow(products, row);
    QCOMPARE(m.kind, MessageKind::Error);
    QCOMPARE(m.text, QStringLiteral("O item selecionado já se encontra na lista de etiquetas."));
    QCOMPARE(savedCodes(), QStringList{QStringLiteral("80002.02")});
}

void TestLabelList::removing()
{
    for (const char *code : {"80001.01", "80003.03", "80004.04"})
        list().addCode(code);
    // Indexes count from 0, so 1 removes 80003.03 and the file is rewritten with the other two.
    QVERIFY(list().remove(1).isEmpty());
    QCOMPARE(savedCodes(), QStringList({"80001.01", "80004.04"}));
    QVERIFY(list().remove(7).isEmpty()); // nothing there
    QCOMPARE(list().count(), 2);
    // removeAllQuestion is the confirmation text for the window to show; removeAll takes no
    // prompts and asks nothing itself.
    QCOMPARE(LabelList::removeAllQuestion(),
             QStringLiteral("Deseja realmente excluir todos os itens ta lista ?"));
    QVERIFY(list().removeAll().isEmpty());
    QCOMPARE(list().count(), 0);
    QCOMPARE(savedCodes(), QStringList());
}

void TestLabelList::countText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Only 1 takes the singular; 0 is plural.
    QTest::newRow("none") << 0 << "0 Itens";
    QTest::newRow("one") << 1 << "1 Item";
    QTest::newRow("two") << 2 << "2 Itens";
}

void TestLabelList::countText()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(LabelList::countText(count), text);
}

void TestLabelList::failedWriteKeepsTheList()
{
    list().addCode(QStringLiteral("80001.01"));
    const QString file = m_inst->userFile(QStringLiteral("ETIQUETAS.FDS"));
    // Moving the file away and putting a non-empty folder at its path makes every later save fail.
    QVERIFY(QFile::rename(file, file + ".kept"));
    QVERIFY(QDir().mkpath(file + "/blocker"));
    // Each change that must save reports an Error, and the in-memory list keeps only the entry it
    // had before.
    LabelListMessage m = list().addCode(QStringLiteral("80003.03"));
    QCOMPARE(m.kind, MessageKind::Error);
    QVERIFY(!m.text.isEmpty());
    RecordingPrompts yes;
    yes.confirmAnswer = true;
    QCOMPARE(list().addGroup(QStringLiteral("XYZ"), yes).kind, MessageKind::Error);
    QCOMPARE(list().removeAll().kind, MessageKind::Error);
    QCOMPARE(list().remove(0).kind, MessageKind::Error);
    QCOMPARE(listed(), QStringList{QStringLiteral("80001.01")});
}

void TestLabelList::reloadReadsTheFile()
{
    list().addCode(QStringLiteral("80001.01"));
    // Memory changed behind the list's back: opening the window reads the file again.
    m_inst->dm->TbEtiquetas->clear();
    // reload returns an empty string on success and rebuilds the list from ETIQUETAS.FDS.
    QCOMPARE(list().reload(), QString());
    QCOMPARE(listed(), QStringList{QStringLiteral("80001.01")});
}

void TestLabelList::printedFromTheList_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QList<int>>("labelsPerPage");
    // Five labels are printed, one per listed product, including the one whose photo is gone. 2x3
    // and 4x2 hold them all on one page, while 1x2 holds two a page, giving 2, 2 and 1.
    QTest::newRow("2x3") << "2x3" << QList<int>{5};
    QTest::newRow("4x2") << "4x2" << QList<int>{5};
    QTest::newRow("1x2") << "1x2" << QList<int>{2, 2, 1};
}

void TestLabelList::printedFromTheList()
{
    QFETCH(QString, layout);
    QFETCH(QList<int>, labelsPerPage);

    // The window's flow: the list, then its pictures from the photo folder, then the report.
    // The photo of one listed product is deleted after it was listed.
    const QString gone = QDir(m_photoFolder).filePath(QStringLiteral("80009.09.ms"));
    // 80009.09 needs a photo to be listed by code; the file is deleted after listing, so at
    // printing the list holds a product whose picture is missing.
    writeEnciphered(gone, picture(Qt::red));
    m_inst->addProduct({.code = "80009.09", .group = "ABC"});
    PhotoFolder photos(m_photoFolder);
    LabelList labels(*m_inst->dm, photos);
    for (const char *code : {"00123.45", "80001.01", "80009.09", "80003.03", "80004.04"})
        QCOMPARE(labels.addCode(code).text, QString());
    QVERIFY(QFile::remove(gone));

    // labelLayoutNamed must know every layout name used in the data rows.
    const LabelLayout which = *labelLayoutNamed(layout);
    std::vector<LabelEntry> entries = labels.entries();
    // A PhotoFolder made after the deletion reads the folder as it is now, and loadLabelPictures
    // asks the list for each entry's group to find its brand logo.
    PhotoFolder printing(m_photoFolder);
    loadLabelPictures(
        entries, printing, Edition,
        [&](const QString &code) { return labels.catalogueGroup(code); }, which);
    // Entry 2 is 80009.09, whose photo was deleted; entry 1 is 80001.01 of group ABC, and entry 0
    // is 00123.45 of XYZ.
    QVERIFY(entries[2].photo.isNull());
    QVERIFY(!entries[0].photo.isNull());
    QVERIFY(!entries[1].logo.isNull()); // group ABC has a brand logo
    QVERIFY(entries[0].logo.isNull());  // XYZ has none

    const QString pdf = m_dir.filePath(QStringLiteral("list-%1.pdf").arg(layout));
    QVERIFY(writePdf(labelReport(entries, which), pdf));
    QCOMPARE(pdfprobe::pageCount(pdf), labelsPerPage.size());
    QStringList codes;
    int next = 0;
    for (int page = 1; page <= labelsPerPage.size(); ++page) {
        const QString text = pdfprobe::flatText(pdf, page);
        // Each label prints the word Especificação once, so its count on a page equals that page's
        // number of labels; the codes appear across the pages in list order.
        QCOMPARE(pdfprobe::occurrences(text, QStringLiteral("Especificação")),
                 labelsPerPage[page - 1]);
        for (int i = 0; i < labelsPerPage[page - 1]; ++i, ++next)
            QVERIFY2(text.contains(entries[std::size_t(next)].code), qPrintable(text));
        // QR codes are read from each page rendered at 150 dpi and gathered before the sort.
        codes << pdfprobe::qrCodes(pdf, page, m_dir);
    }
    codes.sort();
    // Every code exactly as stored, and none for the label without photo.
    QCOMPARE(codes, QStringList({"00123.45", "80001.01", "80003.03", "80004.04"}));
}

QTEST_MAIN(TestLabelList)
#include "tst_labellist.moc"
