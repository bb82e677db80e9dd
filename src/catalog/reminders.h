#pragma once

// Back-in-stock reminders (TbLembretes, LEMBRETES.FDS): recorded when the user answers yes to
// a blocking question of the add keys, checked against the price table at every start,
// counted for the main window's "Chegou !!!" counter and listed in three views by the
// reminder window. Every change is written to the file at once (all or nothing); a failed
// write leaves the list as it was in memory and on disk and gives the message to show.

#include <QDate>
#include <QString>

#include <vector>

namespace vorpex {

class Table;
class TDmDados;

// Why an item cannot be sold (ORIGEM): 0 sellable again, 1 zero stock, 2 in inventory,
// 3 blocked for sale.
enum class ReminderOrigin { Available = 0, ZeroStock = 1, Inventory = 2, Blocked = 3 };

// The views of the reminder window, in the order of its radio group.
enum class ReminderView {
    ArrivedUnread = 0, // "Disponíveis e não Lidos"
    Pending = 1,       // "Pendentes"
    All = 2,           // "Todos"
};

// The item a reminder is recorded for, taken from a row of the list the user saw.
struct ReminderItem
{
    QString code;            // CODIGO
    QString especif;         // ESPECIF
    QString group;           // GRUPO
    QString groupName;       // GRUPONOME
    double storeBalance = 0; // SaldoLoja of the list row

    // The item of a product list row (TbProdutos or TbFiltro, with their per-store fields).
    static ReminderItem fromRow(const Table &list, int rowId);
};

class Reminders
{
public:
    // Over the data module's TbLembretes; the price table TbParPr and the edition's text
    // cipher for the start-up check.
    explicit Reminders(TDmDados &dm);

    Table &table() const { return m_table; }

    // GravarLembrete, after the user's yes: the store's older row of the same code goes and a
    // pending row dated today takes its place. Empty when written; else the error to show
    // (and nothing changed).
    QString record(const QString &store, const ReminderItem &item, ReminderOrigin origin,
                   const QDate &today);
    // The confirmation shown after recording.
    static QString recordedMessage(const QString &code);

    // AtualizaLembretes, once at start: every unread row of the store whose code has a price
    // row at the store becomes arrived (today, origin 0) when the item can be sold there, or
    // pending again with the reason when not. Empty when written, else the error.
    QString refreshAtStartup(const QString &store, const QDate &today);

    // The store's arrived, unread reminders: the "Chegou !!!" counter.
    int arrivedUnreadCount(const QString &store) const;

    // The rows of a view for the store, newest request first (index DTPEDIDO).
    std::vector<int> rows(ReminderView view, const QString &store) const;

    // "Excluir": one row, without asking. A row id outside the table deletes nothing.
    QString remove(int rowId);
    // "Excluir Todos": every row of the view for the store; rows outside it stay.
    QString removeAll(ReminderView view, const QString &store);
    // Closing the window with a yes: every arrived, unread row of every store is read today.
    QString markArrivedRead(const QDate &today);

    static QString removeAllQuestion();
    static QString markReadQuestion();

private:
    bool inView(int rowId, ReminderView view, const QString &store) const;
    int findPriceRow(const QString &code, const QString &store) const;

    TDmDados &m_dm;
    Table &m_table;
    const int m_loja, m_codigo, m_especif, m_grupo, m_grupoNome, m_dtPedido, m_dtChegada,
        m_dtLeitura, m_origem, m_saldoLoja;
};

} // namespace vorpex
