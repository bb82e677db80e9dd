/*
 * Tests the reminder list that is kept in the user table TbLembretes and written to LEMBRETES.FDS.
 * Each test starts from a fresh installation with seven products at the default store and one at
 * store "98". Tests seed reminder rows through addReminder, which saves the table after every row,
 * and then call Reminders. They check the in-memory table through rowAt and the written file
 * through saved(), so every test covers both memory and disk. The origin codes seen in the tests
 * are 0 for arrived and sellable, 1 for zero stock, 2 for inventory and 3 for blocked.
 */
#include "../orders/orderfixture.h"

#include "catalog/reminders.h"
#include "data/tablefile.h"
#include "data/tableschema.h"

#include <QTest>

using namespace vorpex;
using namespace orderfixture;

namespace {

// Fixed dates keep expectations independent of the clock, because every Reminders call under test
// is handed its date explicitly.
const QDate Today(2024, 5, 17);
const QDate Yesterday = Today.addDays(-1);
const QDate LastWeek = Today.addDays(-7);

// A reminder's state as the start-up check sees it.
enum class State { Pending, Arrived, Read };

// One reminder row as compared by the tests. An invalid date stands for a null field; in
// addReminder an empty store means the default store and an invalid pedido means LastWeek.
struct Row
{
    QString store{};
    QString code{};
    QDate pedido{};
    QDate chegada{};
    QDate leitura{};
    // The test data uses 0 for arrived, 1 for zero stock, 2 for inventory and 3 for blocked,
    // matching what record() writes for each ReminderOrigin below.
    int origem = 0;
    QString saldo{};
};

} // namespace

// Registers State so it can travel through QTest::addColumn and QFETCH in the data-driven startup
// test.
Q_DECLARE_METATYPE(State)

class TestReminders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void recordAddsPendingRow();
    void recordReplacesRowOfSameStoreAndCode();
    void recordFromResultListRow();
    // Supplies one row per case to startupTransitions, which QTest runs once for each.
    void startupTransitions_data();
    void startupTransitions();
    void startupLeavesOtherStoresAndReadRows();
    void countAndViews();
    void removeAllInPendingView();
    void removeOne();
    void markArrivedReadReachesEveryStore();
    void failedWriteChangesNothing();

private:
    int addReminder(const Row &r);
    Row rowAt(int rowId) const;
    // Only valid after init() has created m_inst; the reference points at the live table that
    // Reminders modifies.
    Table &table() const { return *m_inst->dm->TbLembretes; }
    // The reminders as written in LEMBRETES.FDS.
    std::vector<Row> saved() const;

    // Holds the program folder, generated once, plus one docsN user folder per test.
    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    // The session's default store, used whenever a Row leaves its store empty.
    QString m_store;
};

void TestReminders::initTestCase()
{
    // Reaches init() only if the temporary folder could be created.
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath(QStringLiteral("prog")));
}

void TestReminders::init()
{
    // A fresh installation each time: its own user data folder with an empty reminder list.
    static int n = 0;
    // The incrementing counter gives each test its own docsN folder, so a file written by an
    // earlier test never appears in a later one.
    m_inst = std::make_unique<Installation>(m_dir.filePath(QStringLiteral("prog")),
                                            m_dir.filePath(QStringLiteral("docs%1").arg(++n)));
    m_store = m_inst->session->vLojaPadrao;
    QVERIFY(!m_store.isEmpty());
    // Clearing and saving makes LEMBRETES.FDS empty on disk too, so saved() starts from zero rows
    // and row ids start at 0.
    table().clear();
    m_inst->dm->saveUserTable(&table());
    // Items at the default store: sellable, out of stock, negative, in inventory, blocked.
    m_inst->addProduct({.code = "70001.01", .saldo = "5", .store = m_store});
    // Each product drives one branch of the start-up check: a zero balance, a negative balance,
    // inventory, blocked for sale, and both of the last two together.
    m_inst->addProduct({.code = "70002.02", .saldo = "0", .store = m_store});
    m_inst->addProduct({.code = "70003.03", .saldo = "-2", .store = m_store});
    m_inst->addProduct({.code = "70004.04", .saldo = "5", .inventario = "S", .store = m_store});
    m_inst->addProduct({.code = "70005.05", .saldo = "5", .bloqVenda = "S", .store = m_store});
    m_inst->addProduct(
        {.code = "70006.06", .saldo = "5", .inventario = "S", .bloqVenda = "S", .store = m_store});
    // Written with a comma decimal, so the parsing of "12,5" as 12.5 and its writing back as
    // "12,5" are both checked.
    m_inst->addProduct({.code = "70007.07", .saldo = "12,5", .store = m_store});
    // Sellable only at another store.
    m_inst->addProduct({.code = "70008.08", .saldo = "9", .store = "98"});
}

// Appends a row with a fixed group and the description "ITEM " plus the code, saves at once so the
// file matches memory, and returns the new row's index.
int TestReminders::addReminder(const Row &r)
{
    Table &t = table();
    const int row = addRow(t, {{"LOJA", r.store.isEmpty() ? m_store : r.store},
                               {"CODIGO", r.code},
                               {"ESPECIF", "ITEM " + r.code},
                               {"GRUPO", "010"},
                               {"GRUPONOME", "FREIOS"},
                               {"DTPEDIDO", r.pedido.isValid() ? r.pedido : LastWeek},
                               {"ORIGEM", r.origem},
                               {"SALDO_LOJA", r.saldo}});
    // Dates are set only when given, so the others stay null; the pending, arrived and read states
    // are told apart by these nulls.
    if (r.chegada.isValid())
        t.setValue(row, t.field("DTCHEGADA"), r.chegada);
    if (r.leitura.isValid())
        t.setValue(row, t.field("DTLEITURA"), r.leitura);
    m_inst->dm->saveUserTable(&t);
    return row;
}

// Reads from memory, not from the file. Null date fields come back as invalid QDate so they
// compare equal to QDate() in the expectations.
Row TestReminders::rowAt(int row) const
{
    const Table &t = table();
    const auto date = [&](const char *f) {
        return t.isNull(row, t.field(f)) ? QDate() : t.date(row, t.field(f));
    };
    return {t.text(row, t.field("LOJA")),
            t.text(row, t.field("CODIGO")),
            date("DTPEDIDO"),
            date("DTCHEGADA"),
            date("DTLEITURA"),
            int(t.integer(row, t.field("ORIGEM"))),
            t.text(row, t.field("SALDO_LOJA"))};
}

// Loads a second table with the same schema straight from the file, so the checks see what was
// written, not what memory holds. Rows come back in physical order, so saved()[i] matches row id i
// as long as nothing was deleted.
std::vector<Row> TestReminders::saved() const
{
    Table file(QStringLiteral("TbLembretes"));
    applySchema(file, *findSchema(QStringLiteral("TbLembretes")));
    TableFile::load(file, m_inst->userFile(QStringLiteral("LEMBRETES.FDS")));
    std::vector<Row> rows;
    const auto date = [&](int row, const char *f) {
        return file.isNull(row, file.field(f)) ? QDate() : file.date(row, file.field(f));
    };
    for (int row = 0; row < file.physicalRowCount(); ++row)
        rows.push_back({file.text(row, file.field("LOJA")), file.text(row, file.field("CODIGO")),
                        date(row, "DTPEDIDO"), date(row, "DTCHEGADA"), date(row, "DTLEITURA"),
                        int(file.integer(row, file.field("ORIGEM"))),
                        file.text(row, file.field("SALDO_LOJA"))});
    return rows;
}

void TestReminders::recordAddsPendingRow()
{
    Reminders reminders(*m_inst->dm);
    // A balance of -1.5 must be stored as the text "-1,5".
    const ReminderItem item{"70002.02", "DISCO DE FREIO", "010", "FREIOS", -1.5};
    QCOMPARE(reminders.record(m_store, item, ReminderOrigin::ZeroStock, Today), QString());

    const std::vector<Row> rows = saved();
    QCOMPARE(rows.size(), std::size_t(1));
    const Row r = rows.front();
    QCOMPARE(r.store, m_store);
    QCOMPARE(r.code, QStringLiteral("70002.02"));
    QCOMPARE(r.pedido, Today);
    QVERIFY(!r.chegada.isValid());
    QVERIFY(!r.leitura.isValid());
    // ZeroStock is written as origin 1.
    QCOMPARE(r.origem, 1);
    QCOMPARE(r.saldo, QStringLiteral("-1,5"));
    // Description and group name are read from the memory table because Row does not carry them.
    QCOMPARE(table().text(0, table().field("ESPECIF")), QStringLiteral("DISCO DE FREIO"));
    QCOMPARE(table().text(0, table().field("GRUPONOME")), QStringLiteral("FREIOS"));
    // A new reminder is pending: the counter does not count it.
    QCOMPARE(reminders.arrivedUnreadCount(m_store), 0);
    QCOMPARE(Reminders::recordedMessage("70002.02"),
             QStringLiteral("O Item 70002.02 foi incluido na sua lista de lembretes.\rPara "
                            "acompanhar o retorno de sua "
                            "disponíbilidade para compra, acesse no menu a opção 'Chegou !!!'."));
}

// Recording a code that already has a row at the same store replaces that row instead of adding
// one. The new row gets today's request date, an empty arrival date and origin 3 for Blocked,
// while the same code at store "98" and the other code stay as they were.
void TestReminders::recordReplacesRowOfSameStoreAndCode()
{
    // The same code arrived and unread here, and pending at another store.
    addReminder(
        {.code = "70001.01", .pedido = LastWeek, .chegada = Yesterday, .origem = 0, .saldo = "5"});
    addReminder({.store = "98", .code = "70001.01", .pedido = LastWeek, .origem = 1});
    addReminder({.code = "70002.02", .pedido = LastWeek, .origem = 1});
    Reminders reminders(*m_inst->dm);
    QCOMPARE(reminders.record(m_store, {"70001.01", "ITEM", "010", "FREIOS", 0},
                              ReminderOrigin::Blocked, Today),
             QString());

    int here = 0;
    for (const Row &r : saved()) {
        if (r.code != u"70001.01" || r.store != m_store)
            continue;
        ++here;
        QCOMPARE(r.pedido, Today);
        QVERIFY(!r.chegada.isValid());
        QCOMPARE(r.origem, 3);
    }
    QCOMPARE(here, 1);
    // Three rows, not four: the replaced row was not duplicated.
    QCOMPARE(saved().size(), std::size_t(3)); // the other store's row and the other code stay
}

void TestReminders::recordFromResultListRow()
{
    // The result list shows the product with its per-store balance: the reminder takes the
    // row's code, description, group and balance.
    Table &list = *m_inst->dm->TbFiltro;
    // The ids are physical row numbers of TbProdutos, so the result list points at the product row
    // of 70007.07.
    std::vector<quint32> rows;
    const Table &products = *m_inst->dm->TbProdutos;
    for (int row = 0; row < products.physicalRowCount(); ++row)
        if (products.text(row, products.field("CODIGO")) == u"70007.07")
            rows.push_back(quint32(row));
    list.setRowIds(rows);
    list.first();
    // fromRow reads the current row; its balance text "12,5" becomes 12.5.
    const ReminderItem item = ReminderItem::fromRow(list, list.currentRowId());
    QCOMPARE(item.code, QStringLiteral("70007.07"));
    QCOMPARE(item.especif, QStringLiteral("PRODUTO DE TESTE 70007.07"));
    QCOMPARE(item.group, QStringLiteral("010"));
    QCOMPARE(item.groupName, QStringLiteral("GRUPO 010"));
    QCOMPARE(item.storeBalance, 12.5);

    Reminders reminders(*m_inst->dm);
    QCOMPARE(reminders.record(m_store, item, ReminderOrigin::Inventory, Today), QString());
    QCOMPARE(saved().front().saldo, QStringLiteral("12,5"));
    // Inventory is written as origin 2.
    QCOMPARE(saved().front().origem, 2);
}

void TestReminders::startupTransitions_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<State>("before");
    QTest::addColumn<QDate>("chegada"); // expected DTCHEGADA after the check (invalid: empty)
    QTest::addColumn<int>("origem");
    // Every seeded row has the balance "?", so any expected balance shows that the check rewrote
    // it.
    QTest::addColumn<QString>("saldo");

    // Sellable again: arrived today, origin 0, the balance as deciphered.
    QTest::newRow("pending, arrived") << "70001.01" << State::Pending << Today << 0 << "5";
    // Even a row that already arrived yesterday gets today's date again while the item stays
    // sellable.
    QTest::newRow("arrived before, still sellable: today")
        << "70001.01" << State::Arrived << Today << 0 << "5";
    QTest::newRow("decimal balance") << "70007.07" << State::Pending << Today << 0 << "12,5";
    // Not sellable: pending again with the reason.
    QTest::newRow("arrived, out of stock again")
        << "70002.02" << State::Arrived << QDate() << 1 << "0";
    QTest::newRow("negative balance") << "70003.03" << State::Pending << QDate() << 1 << "-2";
    QTest::newRow("arrived, in inventory") << "70004.04" << State::Arrived << QDate() << 2 << "5";
    QTest::newRow("in stock, blocked for sale")
        << "70005.05" << State::Pending << QDate() << 3 << "5";
    // An item both in inventory and blocked gets origin 2, so inventory wins over blocked.
    QTest::newRow("in inventory and blocked: inventory")
        << "70006.06" << State::Pending << QDate() << 2 << "5";
}

void TestReminders::startupTransitions()
{
    QFETCH(QString, code);
    QFETCH(State, before);
    QFETCH(QDate, chegada);
    QFETCH(int, origem);
    QFETCH(QString, saldo);

    // Arrived rows start as arrived yesterday with origin 0; pending rows start with origin 1. The
    // request date must survive the check.
    const int row = addReminder({.code = code,
                                 .pedido = LastWeek,
                                 .chegada = before == State::Arrived ? Yesterday : QDate(),
                                 .origem = before == State::Arrived ? 0 : 1,
                                 .saldo = "?"});
    Reminders reminders(*m_inst->dm);
    QCOMPARE(reminders.refreshAtStartup(m_store, Today), QString());

    const Row after = rowAt(row);
    QCOMPARE(after.chegada, chegada);
    QCOMPARE(after.origem, origem);
    QCOMPARE(after.saldo, saldo);
    QCOMPARE(after.pedido, LastWeek);
    QVERIFY(!after.leitura.isValid());
    // The counter counts only arrived, unread rows of the store, so it is 1 exactly when an
    // arrival date was set.
    QCOMPARE(reminders.arrivedUnreadCount(m_store), chegada.isValid() ? 1 : 0);
    // Written at once.
    const Row file = saved().front();
    QCOMPARE(file.chegada, chegada);
    QCOMPARE(file.origem, origem);
    QCOMPARE(file.saldo, saldo);
}

void TestReminders::startupLeavesOtherStoresAndReadRows()
{
    // A read reminder keeps its dates and origin, sellable or not; a code without a price row
    // at the store and a row of another store are left as they are.
    const Row read{.code = "70001.01",
                   .pedido = LastWeek,
                   .chegada = LastWeek,
                   .leitura = Yesterday,
                   .origem = 1,
                   .saldo = "0"};
    const Row readOut{.code = "70002.02",
                      .pedido = LastWeek,
                      .chegada = LastWeek,
                      .leitura = Yesterday,
                      .origem = 0,
                      .saldo = "7"};
    // Sellable only at store "98", so at the default store it has no price row and stays pending.
    const Row noPrice{.code = "70008.08", .pedido = LastWeek, .origem = 1, .saldo = "0"};
    const Row unknown{
        .code = "99999.99", .pedido = LastWeek, .chegada = Yesterday, .origem = 0, .saldo = "3"};
    const Row otherStore{.store = "98",
                         .code = "70002.02",
                         .pedido = LastWeek,
                         .chegada = Yesterday,
                         .origem = 0,
                         .saldo = "1"};
    const QList<Row> rows{read, readOut, noPrice, unknown, otherStore};
    for (const Row &r : rows)
        addReminder(r);
    Reminders reminders(*m_inst->dm);
    QCOMPARE(reminders.refreshAtStartup(m_store, Today), QString());
    // rowAt(i) works because the table started empty and the rows were added in this order, giving
    // ids 0 to 4.
    for (int i = 0; i < rows.size(); ++i) {
        const Row after = rowAt(i);
        const Row &before = rows[i];
        QCOMPARE(after.code, before.code);
        QCOMPARE(after.chegada, before.chegada);
        QCOMPARE(after.leitura, before.leitura);
        QCOMPARE(after.origem, before.origem);
        QCOMPARE(after.saldo, before.saldo);
    }
    QCOMPARE(reminders.arrivedUnreadCount(m_store), 1); // the unknown code, arrived before
    // The store "98" row is counted under its own store only.
    QCOMPARE(reminders.arrivedUnreadCount(QStringLiteral("98")), 1);
}

void TestReminders::countAndViews()
{
    // Request dates, newest first: pendingNew today, read yesterday, arrived last week, pendingOld
    // ten days ago. The store "98" row must not appear in any view.
    const int pendingOld =
        addReminder({.code = "70002.02", .pedido = LastWeek.addDays(-3), .origem = 1});
    const int arrived = addReminder({.code = "70001.01", .pedido = LastWeek, .chegada = Yesterday});
    const int read = addReminder(
        {.code = "70003.03", .pedido = Yesterday, .chegada = LastWeek, .leitura = Yesterday});
    const int pendingNew = addReminder({.code = "70004.04", .pedido = Today, .origem = 2});
    addReminder({.store = "98", .code = "70005.05", .pedido = Today, .chegada = Today});
    Reminders reminders(*m_inst->dm);
    QCOMPARE(reminders.arrivedUnreadCount(m_store), 1);
    // Newest request first.
    QCOMPARE(reminders.rows(ReminderView::ArrivedUnread, m_store), std::vector<int>({arrived}));
    QCOMPARE(reminders.rows(ReminderView::Pending, m_store),
             std::vector<int>({pendingNew, pendingOld}));
    QCOMPARE(reminders.rows(ReminderView::All, m_store),
             std::vector<int>({pendingNew, read, arrived, pendingOld}));
}

// The Pending view removes only pending rows of the default store, here 70002.02 and 70004.04. The
// arrived row, the read row and the pending row of store "98" stay.
void TestReminders::removeAllInPendingView()
{
    addReminder({.code = "70002.02", .origem = 1});
    addReminder({.code = "70001.01", .chegada = Yesterday});
    addReminder({.code = "70003.03", .chegada = LastWeek, .leitura = Yesterday});
    addReminder({.code = "70004.04", .origem = 2});
    addReminder({.store = "98", .code = "70005.05", .origem = 1});
    Reminders reminders(*m_inst->dm);
    QCOMPARE(Reminders::removeAllQuestion(),
             QStringLiteral("Deseja realmente excluir todos os lembretes?"));
    QCOMPARE(reminders.removeAll(ReminderView::Pending, m_store), QString());

    QStringList left;
    for (const Row &r : saved())
        left << r.store + u'/' + r.code;
    // Sorted because the order of the file's rows after deletion is not part of the expectation.
    left.sort();
    QCOMPARE(left, QStringList({m_store + "/70001.01", m_store + "/70003.03", "98/70005.05"}));
    QCOMPARE(reminders.rows(ReminderView::Pending, m_store), std::vector<int>());
    QCOMPARE(reminders.arrivedUnreadCount(m_store), 1);
}

void TestReminders::removeOne()
{
    addReminder({.code = "70002.02", .origem = 1});
    const int arrived = addReminder({.code = "70001.01", .chegada = Yesterday});
    Reminders reminders(*m_inst->dm);
    // Deleting by row id also drops the only arrived, unread row from the counter.
    QCOMPARE(reminders.remove(arrived), QString());
    QCOMPARE(reminders.arrivedUnreadCount(m_store), 0);
    QCOMPARE(saved().size(), std::size_t(1));
    QCOMPARE(saved().front().code, QStringLiteral("70002.02"));
    // Nothing to delete in an empty view.
    QCOMPARE(reminders.remove(-1), QString());
    QCOMPARE(saved().size(), std::size_t(1));
}

// markArrivedRead takes no store: every arrived, unread row gets today as its read date, including
// the one at store "98". Pending rows and rows read earlier keep their values.
void TestReminders::markArrivedReadReachesEveryStore()
{
    const int pending = addReminder({.code = "70002.02", .origem = 1});
    const int arrived = addReminder({.code = "70001.01", .chegada = Yesterday});
    const int read = addReminder({.code = "70003.03", .chegada = LastWeek, .leitura = LastWeek});
    const int other = addReminder({.store = "98", .code = "70005.05", .chegada = Yesterday});
    Reminders reminders(*m_inst->dm);
    QCOMPARE(reminders.markArrivedRead(Today), QString());
    QVERIFY(!rowAt(pending).leitura.isValid());
    QCOMPARE(rowAt(arrived).leitura, Today);
    QCOMPARE(rowAt(read).leitura, LastWeek);
    QCOMPARE(rowAt(other).leitura, Today);
    QCOMPARE(reminders.arrivedUnreadCount(m_store), 0);
    // Indexing the file by row id holds because nothing was deleted.
    QCOMPARE(saved()[std::size_t(arrived)].leitura, Today);
}

void TestReminders::failedWriteChangesNothing()
{
    addReminder({.code = "70002.02", .origem = 1});
    addReminder({.code = "70001.01", .chegada = Yesterday});
    // The file cannot be replaced: a folder stands in its place.
    const QString file = m_inst->userFile(QStringLiteral("LEMBRETES.FDS"));
    // The old file is kept under another name, and a non-empty folder at its path makes every save
    // fail.
    QVERIFY(QFile::rename(file, file + ".kept"));
    QVERIFY(QDir().mkpath(file + "/blocker"));
    Reminders reminders(*m_inst->dm);
    // Each call must return a non-empty error text when it cannot write.
    QVERIFY(!reminders
                 .record(m_store, {"70004.04", "X", "010", "FREIOS", 0}, ReminderOrigin::Inventory,
                         Today)
                 .isEmpty());
    QVERIFY(!reminders.removeAll(ReminderView::All, m_store).isEmpty());
    QVERIFY(!reminders.refreshAtStartup(m_store, Today).isEmpty());
    QVERIFY(!reminders.markArrivedRead(Today).isEmpty());
    // Memory as before every one of them.
    QCOMPARE(table().physicalRowCount(), 2);
    QCOMPARE(rowAt(0).code, QStringLiteral("70002.02"));
    QCOMPARE(rowAt(1).chegada, Yesterday);
    QVERIFY(!rowAt(1).leitura.isValid());
    QCOMPARE(rowAt(1).origem, 0);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
