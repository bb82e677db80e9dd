/*
 * Keeps the back-in-stock reminder list of TbLembretes. record adds a pending row for a store and
 * code. refreshAtStartup compares each unread row with the store's price row and marks it arrived,
 * or pending with the reason. The remaining methods count, list, delete and mark rows read by row
 * id. Every change runs through writeChange, which wraps it in a TableChange over the reminder
 * table, rolls it back if it throws an Error and otherwise saves it; the field indexes are looked
 * up once in the constructor and then used as column numbers.
 */
#include "catalog/reminders.h"

#include "catalog/cataloglog.h"
#include "catalog/keyrangemodel.h"
#include "data/dmdados.h"
#include "data/error.h"
#include "data/numberformat.h"
#include "data/storefields.h"
#include "data/table.h"
#include "data/tablechange.h"

#include <algorithm>

namespace vorpex {

namespace {

// Runs a change of the reminder list and writes it; on any failure the list goes back to
// what it was and the message comes back.
template<typename Change> QString writeChange(TDmDados &dm, Table &table, Change change)
{
    // The TableChange is created before the change runs so that rollback has a state to return to;
    // a thrown Error yields its message instead of a save.
    TableChange kept(dm, {&table});
    try {
        change();
    } catch (const Error &e) {
        kept.rollback();
        return e.message();
    }
    // Saving is reached only when the change did not throw; its message is empty on success,
    // logged otherwise, and returned for the caller to show.
    const QString error = kept.save();
    if (!error.isEmpty())
        qCWarning(lcCatalog).noquote() << "reminders not written:" << error;
    return error;
}

} // namespace

// Fields are read by name from the list the user saw; the balance comes from its SaldoLoja field
// as a number, not from the reminder table's SALDO_LOJA text.
ReminderItem ReminderItem::fromRow(const Table &list, int rowId)
{
    const auto text = [&](const char *name) {
        return list.text(rowId, list.field(QLatin1String(name)));
    };
    ReminderItem item;
    item.code = text("CODIGO");
    item.especif = text("ESPECIF");
    item.group = text("GRUPO");
    item.groupName = text("GRUPONOME");
    item.storeBalance = list.real(rowId, list.field(QStringLiteral("SaldoLoja")));
    return item;
}

// Every field index of TbLembretes is resolved once into const members, so all later reads and
// writes assume the table keeps this layout.
Reminders::Reminders(TDmDados &dm)
    : m_dm(dm)
    , m_table(*dm.TbLembretes)
    , m_loja(m_table.field(QStringLiteral("LOJA")))
    , m_codigo(m_table.field(QStringLiteral("CODIGO")))
    , m_especif(m_table.field(QStringLiteral("ESPECIF")))
    , m_grupo(m_table.field(QStringLiteral("GRUPO")))
    , m_grupoNome(m_table.field(QStringLiteral("GRUPONOME")))
    , m_dtPedido(m_table.field(QStringLiteral("DTPEDIDO")))
    , m_dtChegada(m_table.field(QStringLiteral("DTCHEGADA")))
    , m_dtLeitura(m_table.field(QStringLiteral("DTLEITURA")))
    , m_origem(m_table.field(QStringLiteral("ORIGEM")))
    , m_saldoLoja(m_table.field(QStringLiteral("SALDO_LOJA")))
{}

QString Reminders::record(const QString &store, const ReminderItem &item, ReminderOrigin origin,
                          const QDate &today)
{
    const QString code = item.code;
    const QString error = writeChange(m_dm, m_table, [&] {
        // The loop below walks backwards because removing a row shifts the ids after it, as
        // removeAll also relies on; walking forwards would skip the row that follows each removal.
        m_table.cancel();
        // One row per store and code: the older one goes, whatever its state.
        for (int row = m_table.physicalRowCount() - 1; row >= 0; --row)
            if (m_table.text(row, m_loja) == store && m_table.text(row, m_codigo) == code)
                m_table.removeRow(row);
        // Fields not set here stay null: an empty DTCHEGADA and DTLEITURA make the new row pending
        // and unread, which is exactly what inView and refreshAtStartup test.
        QVariantList values(m_table.storedFieldCount());
        values[m_loja] = store;
        values[m_codigo] = code;
        values[m_especif] = item.especif;
        values[m_grupo] = item.group;
        values[m_grupoNome] = item.groupName;
        // The balance is kept as plain number text in SALDO_LOJA; refreshAtStartup later
        // overwrites it with the cipher's text.
        values[m_saldoLoja] = formatPlainNumber(item.storeBalance);
        values[m_dtPedido] = today;
        values[m_origem] = int(origin);
        m_table.appendRow(values);
    });
    // Only a written reminder is logged; the caller receives the error either way.
    if (error.isEmpty())
        qCInfo(lcCatalog).noquote()
            << "reminder recorded: store" << store << "code" << code << "origin" << int(origin);
    return error;
}

QString Reminders::recordedMessage(const QString &code)
{
    // The carriage return separates the two sentences of the message.
    return QStringLiteral("O Item ") + code +
           QStringLiteral(" foi incluido na sua lista de lembretes.") + u'\r' +
           QStringLiteral("Para acompanhar o retorno de sua disponíbilidade para compra, acesse no "
                          "menu a opção ") +
           QStringLiteral("'Chegou !!!'") + u'.';
}

// Returns the first row the CODIGO_LA lookup yields whose code and LA field are both exactly
// equal, or -1 when none is; the store is compared here, not by the lookup.
int Reminders::findPriceRow(const QString &code, const QString &store) const
{
    const Table &prices = *m_dm.TbParPr;
    const int codigo = prices.field(QStringLiteral("CODIGO"));
    const int la = prices.field(QStringLiteral("LA"));
    // The index compares without regard to case; the code and the store must be equal.
    for (quint32 row : keyRange(prices, QStringLiteral("CODIGO_LA"), code))
        if (prices.text(int(row), codigo) == code && prices.text(int(row), la) == store)
            return int(row);
    return -1;
}

QString Reminders::refreshAtStartup(const QString &store, const QDate &today)
{
    const Table &prices = *m_dm.TbParPr;
    const int sd = prices.field(QStringLiteral("SD"));
    const int inv = prices.field(QStringLiteral("INV"));
    const int blvenda = prices.field(QStringLiteral("BLVENDA"));
    const StoreCipher cipher(m_dm.edition());
    int checked = 0, arrived = 0, pending = 0, unknown = 0;
    const QString error = writeChange(m_dm, m_table, [&] {
        m_table.cancel();
        // Only the store's unread rows are touched; rows already read, or of other stores, keep
        // their dates and origin.
        for (int row = 0; row < m_table.physicalRowCount(); ++row) {
            if (m_table.text(row, m_loja) != store || !m_table.isNull(row, m_dtLeitura))
                continue;
            ++checked;
            const int price = findPriceRow(m_table.text(row, m_codigo), store);
            if (price < 0) {
                ++unknown;
                continue; // no price row at the store: left as it is
            }
            // SD holds the enciphered stock balance; the same bytes give the number used for the
            // decision and the text stored in SALDO_LOJA.
            const std::string_view stored = prices.column(sd).utf8(std::size_t(price));
            const double balance = cipher.number(stored);
            const QString balanceText = cipher.text(stored, true);
            const bool inInventory = prices.text(price, inv) != QLatin1String("N");
            const bool blocked = prices.text(price, blvenda) != QLatin1String("N");
            // Sellable means a balance above zero and both INV and BLVENDA equal to N. Example:
            // balance 3, INV N, BLVENDA S gives pending with Blocked; balance 0 gives ZeroStock
            // whatever the flags.
            if (balance > 0 && !inInventory && !blocked) {
                // Arrived: dated the day of this start, also when it had arrived before.
                m_table.setValue(row, m_dtChegada, today);
                m_table.setValue(row, m_origem, int(ReminderOrigin::Available));
                ++arrived;
            } else {
                // With a balance above zero, not sellable means inventory or block: if the item is
                // not in inventory it must be blocked, otherwise inventory is named, even when
                // both hold.
                const ReminderOrigin why = balance <= 0   ? ReminderOrigin::ZeroStock
                                           : !inInventory ? ReminderOrigin::Blocked
                                                          : ReminderOrigin::Inventory;
                // Clearing DTCHEGADA moves a row that had arrived on an earlier start back to
                // pending.
                m_table.setValue(row, m_dtChegada, QVariant());
                m_table.setValue(row, m_origem, int(why));
                ++pending;
            }
            m_table.setValue(row, m_saldoLoja, balanceText);
        }
    });
    // The counts are logged even when the write failed, with the note that nothing was written.
    qCInfo(lcCatalog).noquote() << "reminders checked at start for store" << store << ":" << checked
                                << "unread," << arrived << "arrived," << pending << "still pending,"
                                << unknown << "without price row"
                                << (error.isEmpty() ? QString() : QStringLiteral("(not written)"));
    return error;
}

bool Reminders::inView(int row, ReminderView view, const QString &store) const
{
    // A row of another store is in no view; a view value outside the three cases also gives false.
    if (m_table.text(row, m_loja) != store)
        return false;
    const bool arrived = !m_table.isNull(row, m_dtChegada);
    const bool unread = m_table.isNull(row, m_dtLeitura);
    switch (view) {
    case ReminderView::ArrivedUnread:
        return arrived && unread;
    case ReminderView::Pending:
        return !arrived && unread;
    case ReminderView::All:
        return true;
    }
    return false;
}

int Reminders::arrivedUnreadCount(const QString &store) const
{
    int count = 0;
    for (int row = 0; row < m_table.physicalRowCount(); ++row)
        if (inView(row, ReminderView::ArrivedUnread, store))
            ++count;
    return count;
}

std::vector<int> Reminders::rows(ReminderView view, const QString &store) const
{
    std::vector<int> rows;
    // Rows follow the DTPEDIDO index order and are filtered by the view.
    for (quint32 row : m_table.indexOrder(QStringLiteral("DTPEDIDO")))
        if (inView(int(row), view, store))
            rows.push_back(int(row));
    return rows;
}

QString Reminders::remove(int rowId)
{
    // An id outside the table returns empty, the same as success, and nothing is written.
    if (rowId < 0 || rowId >= m_table.physicalRowCount())
        return {};
    return writeChange(m_dm, m_table, [&] {
        m_table.cancel();
        m_table.removeRow(rowId);
    });
}

QString Reminders::removeAll(ReminderView view, const QString &store)
{
    std::vector<int> doomed = rows(view, store);
    // An empty view returns success without opening a change.
    if (doomed.empty())
        return {};
    // Removing 5 before 2 keeps id 2 pointing at the same row; in ascending order, old row 5 would
    // already have moved to 4.
    std::sort(doomed.begin(), doomed.end(),
              std::greater<int>()); // later ids first: the others keep theirs
    return writeChange(m_dm, m_table, [&] {
        m_table.cancel();
        for (int row : doomed)
            m_table.removeRow(row);
    });
}

QString Reminders::markArrivedRead(const QDate &today)
{
    return writeChange(m_dm, m_table, [&] {
        m_table.cancel();
        // Unlike the other changes this ignores the store: arrived, unread rows of every store get
        // today's read date, which takes them out of ArrivedUnread.
        for (int row = 0; row < m_table.physicalRowCount(); ++row)
            if (!m_table.isNull(row, m_dtChegada) && m_table.isNull(row, m_dtLeitura))
                m_table.setValue(row, m_dtLeitura, today);
    });
}

QString Reminders::removeAllQuestion()
{
    return QStringLiteral("Deseja realmente excluir todos os lembretes?");
}

QString Reminders::markReadQuestion()
{
    return QStringLiteral("Deseja considerar como lidos os lembretes dos itens já com estoque ?");
}

} // namespace vorpex
