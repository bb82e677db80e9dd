/*
 * Tests Table, an in-memory table with indexes, an edit buffer, filters, lookups, calculated
 * fields and master–detail links, on tables built by makeTable from the program's schemas. Rows
 * are addressed two ways. A row id is what appendRow and findRow return. A visible position
 * follows the active index, the filter and the master row, and the column helper reads a field in
 * that visible order. Tests that need related tables pass a resolver from table names to tables.
 */
#include "data/error.h"
#include "data/table.h"
#include "data/tableschema.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorpex;

namespace {

// A table built from the program's own definition of it.
std::unique_ptr<Table> makeTable(const QString &name, const std::function<Table *(const QString &)> &others = {})
{
    // findSchema's result is used unchecked, so name must be one of the program's schemas. others
    // resolves the names of tables this one refers to.
    auto table = std::make_unique<Table>(name);
    applySchema(*table, *findSchema(name), others);
    return table;
}

QStringList column(const Table &t, const QString &field)
{
    QStringList values;
    const int f = t.field(field);
    // Walks visible positions and maps each one to a row id, so the list follows the active index,
    // the filter and the master row.
    for (int pos = 0; pos < t.rowCount(); ++pos)
        values << t.text(t.rowIdAt(pos), f);
    return values;
}

} // namespace

class TestTable : public QObject
{
    Q_OBJECT

private slots:
    void textIsCutToFieldSize_data();
    void textIsCutToFieldSize();
    void nullIsDistinctFromEmptyAndZero();
    void badValueIsRejectedAndRowKept();
    void indexOrder_data();
    void indexOrder();
    void indexFollowsEditsInsertsAndDeletes();
    void keyLookupIsExactUnlessAskedOtherwise_data();
    void keyLookupIsExactUnlessAskedOtherwise();
    void locateUsesVisibleOrder();
    void filterLimitsVisibleRows();
    void lookupFieldFollowsOtherTable();
    void masterDetailFollowsMasterRow();
    void detailOfEmptyMasterShowsNothing();
    void calculatedFieldsComputedOnDemand();
    void editBufferPostAndCancel();
    void deletingCurrentRowMovesToNext();
    void queryTableReadsSourceRows();
};

void TestTable::textIsCutToFieldSize_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("shorter") << "JOSÉ" << "JOSÉ";
    QTest::newRow("exact") << "ABCDEFGHIJKLMNOPQRSTU" << "ABCDEFGHIJKLMNOPQRSTU";
    QTest::newRow("25 characters") << "MARIA DA CONCEIÇÃO SOUZA." << "MARIA DA CONCEIÇÃO SO";
    // 22 accented characters are cut to 21, because the limit counts characters, not UTF-8 bytes.
    QTest::newRow("accents count once") << "ÁÉÍÓÚÂÊÔÃÕÇÁÉÍÓÚÂÊÔÃÕÇ" << "ÁÉÍÓÚÂÊÔÃÕÇÁÉÍÓÚÂÊÔÃÕ";
    QTest::newRow("empty") << "" << "";
}

void TestTable::textIsCutToFieldSize()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    auto sellers = makeTable("TbVendedores"); // NOME has 21 characters
    // Values fill fields in order, so NOME is the third.
    const int row = sellers->appendRow({"01", "0001", value});
    QCOMPARE(sellers->text(row, sellers->field("NOME")), stored);
    QVERIFY(!sellers->isNull(row, sellers->field("NOME")));

    // The bulk path used by the loader cuts the same way.
    Table bulk("TbVendedores");
    applySchema(bulk, *findSchema("TbVendedores"));
    // Each column takes raw UTF-8. finishBulkLoad(1) closes the load with one row, which is then
    // read as row id 0, field 2.
    bulk.bulkColumn(0).appendUtf8("01");
    bulk.bulkColumn(1).appendUtf8("0001");
    const QByteArray utf8 = value.toUtf8();
    bulk.bulkColumn(2).appendUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    bulk.finishBulkLoad(1);
    QCOMPARE(bulk.text(0, 2), stored);
}

void TestTable::nullIsDistinctFromEmptyAndZero()
{
    auto items = makeTable("TbItensPE");
    const int nullRow = items->appendRow();
    // NUM gets an empty text and PREBRU gets 0.0; neither counts as null. DAT is not given and
    // stays null.
    const int valueRow = items->appendRow({"", "00001.01", 0.0});
    const int num = items->field("NUM"), pre = items->field("PREBRU"), dat = items->field("DAT");

    QVERIFY(items->isNull(nullRow, num));
    QVERIFY(items->value(nullRow, num).isNull());
    QVERIFY(!items->isNull(valueRow, num));
    QCOMPARE(items->value(valueRow, num).toString(), QString());

    QVERIFY(items->isNull(nullRow, pre));
    QVERIFY(!items->isNull(valueRow, pre));
    QCOMPARE(items->value(valueRow, pre).toDouble(), 0.0);

    QVERIFY(items->isNull(valueRow, dat));
    items->setValue(valueRow, dat, QDate(1899, 12, 30));
    QVERIFY(!items->isNull(valueRow, dat));
    // Setting an invalid QVariant makes the field null again.
    items->setValue(valueRow, pre, QVariant());
    QVERIFY(items->isNull(valueRow, pre));
}

void TestTable::badValueIsRejectedAndRowKept()
{
    auto items = makeTable("TbItensPE");
    const int row = items->appendRow({"", "00001.01", 10.5});
    // Text that is not a number, and a date that does not exist, both throw Error and leave the
    // stored 10.5 unchanged.
    QVERIFY_THROWS_EXCEPTION(Error, items->setValue(row, items->field("PREBRU"), "dez"));
    QVERIFY_THROWS_EXCEPTION(Error, items->setValue(row, items->field("DAT"), "31/02/2024"));
    QCOMPARE(items->real(row, items->field("PREBRU")), 10.5);
    // A bad value in appendRow throws before any row is stored, so one physical row remains.
    QVERIFY_THROWS_EXCEPTION(Error, items->appendRow({"", "00002.01", "x"}));
    QCOMPARE(items->physicalRowCount(), 1);
}

void TestTable::indexOrder_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("expected");
    // Text compares without regard to case; nulls come first.
    QTest::newRow("ascending, case-insensitive") << "CODIGO" << QStringList{"", "abc", "ABD", "b", "Bz", "c"};
    QTest::newRow("descending") << "CODIGO_DESC" << QStringList{"c", "Bz", "b", "ABD", "abc", ""};
}

void TestTable::indexOrder()
{
    QFETCH(QString, index);
    QFETCH(QStringList, expected);
    auto numbers = makeTable("TbNumFab");
    // Codes are added out of order with one null. "abc" sorts before "ABD" because case is ignored
    // and 'c' comes before 'd'.
    for (const QVariant &code : {QVariant("b"), QVariant("ABD"), QVariant(), QVariant("c"), QVariant("abc"), QVariant("Bz")})
        numbers->appendRow({code, "X"});
    QVERIFY(numbers->setActiveIndex(index));
    QCOMPARE(column(*numbers, "CODIGO"), expected);
    QVERIFY(!numbers->setActiveIndex("NO_SUCH_INDEX"));
}

void TestTable::indexFollowsEditsInsertsAndDeletes()
{
    auto stores = makeTable("TbLojas");
    stores->setActiveIndex("CODLOJA");
    for (const char *code : {"05", "01", "09"})
        stores->appendRow({code});
    QCOMPARE(column(*stores, "CODLOJA"), (QStringList{"01", "05", "09"}));

    // Puts the cursor on "09", which the edit then turns into "03" and the index re-sorts.
    stores->locate({"CODLOJA"}, {"09"});
    stores->edit();
    stores->setField("CODLOJA", "03");
    stores->post();
    QCOMPARE(column(*stores, "CODLOJA"), (QStringList{"01", "03", "05"}));
    QCOMPARE(stores->text("CODLOJA"), QString("03")); // the edited row stays current

    stores->append();
    stores->setField("CODLOJA", "02");
    stores->post();
    QCOMPARE(stores->text("CODLOJA"), QString("02"));
    // findRow gives the row id that removeRow takes.
    stores->removeRow(stores->findRow({"CODLOJA"}, {"01"}));
    QCOMPARE(column(*stores, "CODLOJA"), (QStringList{"02", "03", "05"}));
    QVERIFY(stores->findKey({"05"}));
    // findKey searches the active index and moves the cursor. "05" sits at position 2, after "02"
    // and "03".
    QCOMPARE(stores->position(), 2);
}

void TestTable::keyLookupIsExactUnlessAskedOtherwise_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QString>("found"); // GERENTE of the row found, empty for none
    QTest::newRow("exact") << "Bosch" << false << false << "m2";
    QTest::newRow("other case is not found") << "bosch" << false << false << "";
    QTest::newRow("other case, case-insensitive") << "bosch" << true << false << "m1";
    QTest::newRow("prefix is not a match") << "Bos" << false << false << "";
    QTest::newRow("partial") << "Bos" << false << true << "m2";
    QTest::newRow("partial, case-insensitive") << "bos" << true << true << "m1";
    QTest::newRow("accent matters") << "SABO" << true << false << "";
}

void TestTable::keyLookupIsExactUnlessAskedOtherwise()
{
    QFETCH(QString, key);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, partial);
    QFETCH(QString, found);
    auto groups = makeTable("TbGrupos");
    groups->setActiveIndex("NOME");
    groups->appendRow({"0001", "BOSCH", "", "m1"});
    groups->appendRow({"0002", "Bosch", "", "m2"});
    groups->appendRow({"0003", "SABÓ", "", "m3"});
    // The first flag ignores case and the second accepts a prefix. Ignoring case, "bosch" matches
    // both BOSCH and Bosch, and m1's row is the one expected.
    const int row = groups->findRow({"NOME"}, {key}, LocateOptions{caseInsensitive, partial});
    QCOMPARE(row < 0 ? QString() : groups->text(row, groups->field("GERENTE")), found);
    // Without an index on the field the result is the same.
    groups->setActiveIndex({});
    // Searching two fields is done without the index. With m1 when no row is expected, the pair
    // must fail: m1 with "bosch" fails case-sensitively, "Bos" fails as a non-partial key, and
    // "SABO" fails because the accent differs.
    const int scanned = groups->findRow({"GERENTE", "NOME"}, {found.isEmpty() ? "m1" : found, key},
                                        LocateOptions{caseInsensitive, partial});
    QCOMPARE(scanned >= 0, !found.isEmpty());
}

void TestTable::locateUsesVisibleOrder()
{
    auto numbers = makeTable("TbNumFab");
    // Both rows share NUMFAB "A1", so the row locate lands on shows which order it searches in.
    numbers->appendRow({"00002.01", "A1"});
    numbers->appendRow({"00001.01", "A1"});
    numbers->setActiveIndex("CODIGO");
    QVERIFY(numbers->locate({"NUMFAB"}, {"A1"}));
    QCOMPARE(numbers->text("CODIGO"), QString("00001.01"));
    numbers->setActiveIndex("CODIGO_DESC");
    QVERIFY(numbers->locate({"NUMFAB"}, {"A1"}));
    QCOMPARE(numbers->text("CODIGO"), QString("00002.01"));
    // Without options, locate compares with case.
    QVERIFY(!numbers->locate({"NUMFAB"}, {"a1"}));
}

void TestTable::filterLimitsVisibleRows()
{
    auto stores = makeTable("TbLojas");
    stores->setActiveIndex("CODLOJA");
    for (const char *code : {"01", "02", "03", "04"})
        stores->appendRow({code, QString("LOJA %1").arg(code), "", QString(code) < "03" ? "CE" : "PI"});
    // The cursor is put on "04" first, so landing on "03" shows that the filter reset it.
    stores->last();
    QSignalSpy moved(stores.get(), &Table::cursorMoved);
    const int uf = stores->field("UF");
    // The filter receives the table and a row id and keeps the rows it returns true for. Codes
    // below "03" were given UF "CE" and the rest "PI".
    stores->setFilter([uf](const Table &t, int row) { return t.text(row, uf) == "PI"; });
    QCOMPARE(column(*stores, "CODLOJA"), (QStringList{"03", "04"}));
    QCOMPARE(stores->text("CODLOJA"), QString("03")); // a new filter starts at the first row
    QVERIFY(moved.count() >= 1);
    QVERIFY(!stores->locate({"CODLOJA"}, {"01"})); // hidden rows are not found
    QVERIFY(stores->findKey({"04"}));
    stores->clearFilter();
    QCOMPARE(stores->rowCount(), 4);
}

void TestTable::lookupFieldFollowsOtherTable()
{
    auto forms = makeTable("TbFormas");
    auto sellers = makeTable("TbVendedores");
    auto deliveries = makeTable("TbTpEntrega");
    // Any name other than these two gets the delivery-type table.
    auto others = [&](const QString &name) -> Table * {
        return name == "TbFormas" ? forms.get() : name == "TbVendedores" ? sellers.get() : deliveries.get();
    };
    auto orders = makeTable("TbPedVCG", others);
    forms->appendRow({1.0, "A VISTA"});
    const int code = orders->field("CODFORMA");
    const int name = orders->field("NomeForma");
    QVERIFY(orders->isLookup(name));
    const int row = orders->appendRow();
    orders->setValue(row, code, 1.0);
    QCOMPARE(orders->text(row, name), QString("A VISTA"));
    orders->setValue(row, code, 7.0);
    // Code 7 has no payment form yet, so the lookup reads null. Once the form is added, the same
    // row shows it without being set again.
    QVERIFY(orders->value(row, name).isNull()); // no such payment form
    forms->appendRow({7.0, "CONTRA APRESENTACAO - LONGO"});
    QCOMPARE(orders->text(row, name), QString("CONTRA APRESENTACAO "));  // cut to the lookup's 20
    QVERIFY_THROWS_EXCEPTION(Error, orders->setValue(row, name, "X")); // not stored
}

void TestTable::masterDetailFollowsMasterRow()
{
    auto headers = makeTable("TbPedVCG");
    // Items take TbPedVCG as master, and only items whose NUM matches the current header are
    // visible.
    auto items = makeTable("TbItensVCG", [&](const QString &n) { return n == "TbPedVCG" ? headers.get() : nullptr; });
    headers->setActiveIndex("NUM");
    items->setActiveIndex("NUM");
    headers->appendRow({"000001"});
    headers->appendRow({"000002"});
    headers->appendRow({"000003"});
    items->appendRow({"000002", "00010.01"});
    items->appendRow({"000001", "00020.01"});
    items->appendRow({"000002", "00030.01"});

    // Moving the header cursor filters the items. 00010.01 and 00030.01 both belong to 000002, and
    // the first of them becomes current.
    QVERIFY(headers->findKey({"000002"}));
    QCOMPARE(column(*items, "COD"), (QStringList{"00010.01", "00030.01"}));
    QCOMPARE(items->text("COD"), QString("00010.01"));
    headers->first();
    QCOMPARE(column(*items, "COD"), (QStringList{"00020.01"}));
    headers->last();
    QCOMPARE(items->rowCount(), 0); // a header without items
    QVERIFY(items->currentRowId() < 0);
    // A row added for the current header shows at once.
    items->appendRow({"000003", "00040.01"});
    QCOMPARE(column(*items, "COD"), (QStringList{"00040.01"}));
}

void TestTable::detailOfEmptyMasterShowsNothing()
{
    auto groups = makeTable("TbGrupos");
    auto segments = makeTable("TbSegment", [&](const QString &n) { return n == "TbGrupos" ? groups.get() : nullptr; });
    segments->appendRow({"0001", "01", "LEVE"});
    // The master has no rows and so no current row, which hides the stored segment.
    QCOMPARE(segments->rowCount(), 0);
    groups->appendRow({"0001", "COFAP"});
    groups->first();
    QCOMPARE(segments->rowCount(), 1);
}

void TestTable::calculatedFieldsComputedOnDemand()
{
    auto quote = makeTable("TbItensOrc");
    int calls = 0;
    const int preco = quote->field("PRECO"), quant = quote->field("QUANT");
    // The handler fills values with the row's calculated fields, Total first: 12.5 × 4 = 50.
    quote->setCalcHandler([&](const Table &t, int row, QVariantList &values) {
        ++calls;
        values[0] = t.real(row, preco) * t.real(row, quant);
    });
    const int total = quote->field("Total");
    QVERIFY(quote->isCalculated(total));
    const int row = quote->appendRow({1.0, QDate(2026, 1, 5), "CLIENTE", "00001.01", "PECA", 12.5, 4.0});
    QCOMPARE(quote->real(row, total), 50.0);
    QCOMPARE(quote->real(row, total), 50.0);
    QCOMPARE(calls, 1); // the same row is not computed twice
    quote->setValue(row, quant, 2.0);
    // setValue drops that row's cached result, so the handler runs a second time and gives 12.5 ×
    // 2 = 25.
    QCOMPARE(quote->real(row, total), 25.0); // a change is seen at once
    Table::invalidateCalculations();
    quote->real(row, total);
    // invalidateCalculations is static and clears every cached result, hence a third call.
    QCOMPARE(calls, 3);
}

void TestTable::editBufferPostAndCancel()
{
    auto clients = makeTable("TbCliente");
    clients->setActiveIndex("CODIGO");
    clients->appendRow({10.0, "AUTO PEÇAS ALFA"});
    clients->first();
    clients->edit();
    // The buffer shows the new text before post, and cancel discards it.
    clients->setField("RAZAO", "AUTO PEÇAS BETA");
    QCOMPARE(clients->text("RAZAO"), QString("AUTO PEÇAS BETA"));
    clients->cancel();
    QCOMPARE(clients->text("RAZAO"), QString("AUTO PEÇAS ALFA"));

    clients->append();
    clients->setField("CODIGO", 5.0);
    // A bad value throws even in the buffer; the 5.0 set before it survives to post.
    QVERIFY_THROWS_EXCEPTION(Error, clients->setField("CODIGO", "cinco"));
    QCOMPARE(clients->physicalRowCount(), 1); // nothing is stored before post
    clients->post();
    QCOMPARE(clients->physicalRowCount(), 2);
    QCOMPARE(clients->real("CODIGO"), 5.0);
    // CODIGO 5 sorts before 10, so the posted row is current at position 0.
    QCOMPARE(clients->position(), 0);
    QVERIFY_THROWS_EXCEPTION(Error, clients->setField("RAZAO", "X")); // not editing
}

void TestTable::deletingCurrentRowMovesToNext()
{
    auto stores = makeTable("TbLojas");
    stores->setActiveIndex("CODLOJA");
    for (const char *code : {"01", "02", "03"})
        stores->appendRow({code});
    stores->locate({"CODLOJA"}, {"02"});
    stores->deleteCurrent();
    QCOMPARE(stores->text("CODLOJA"), QString("03"));
    stores->deleteCurrent();
    // Deleting the middle row had made the next one current; with no next row, the one before is
    // taken.
    QCOMPARE(stores->text("CODLOJA"), QString("01")); // the last row removed: the one before
    stores->deleteCurrent();
    QVERIFY(stores->isEmpty());
    QVERIFY(stores->currentRowId() < 0);
    // With no current row, text gives an empty string rather than throwing.
    QVERIFY(stores->text("CODLOJA").isEmpty());
}

void TestTable::queryTableReadsSourceRows()
{
    auto products = makeTable("TbProdutos");
    auto browse = makeTable("TbFiltro", [&](const QString &n) { return n == "TbProdutos" ? products.get() : nullptr; });
    const int code = products->field("CODIGO"), description = products->field("ESPECIF");
    for (const auto &[c, e] : {std::pair{"00001.01", "VELA"}, std::pair{"00002.01", "AMORTECEDOR"}}) {
        const int row = products->appendRow();
        products->setValue(row, code, c);
        products->setValue(row, description, e);
    }
    // Row ids point into TbProdutos, where 0 is VELA and 1 is AMORTECEDOR, so this order lists
    // AMORTECEDOR first.
    browse->setRowIds({1, 0});
    QCOMPARE(column(*browse, "ESPECIF"), (QStringList{"AMORTECEDOR", "VELA"}));
    QCOMPARE(browse->fieldName(1), QString("ESPECIF")); // its own column order
    QVERIFY(browse->isReadOnly());
    QVERIFY_THROWS_EXCEPTION(Error, browse->setValue(0, 0, "X"));
    // A product edited in the source shows through.
    products->setValue(1, description, "AMORTECEDOR DIANTEIRO");
    // The current browse row is the first listed, row id 1, so the source edit reads through.
    QCOMPARE(browse->text("ESPECIF"), QString("AMORTECEDOR DIANTEIRO"));
}

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
