#pragma once

#include "orders/orderkind.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vorpex {

struct ConcludedOrder;

// An order whose request went out to the ERP while its outcome is not recorded yet.
struct TransmissionMark
{
    OrderKind kind = OrderKind::VC;
    QString loja;
    QString numero;
    // The order's closing date and time (DTE, HORA): an order that takes the number later, after
    // this one was deleted, is another order.
    QString fechamento;
    QDateTime enviado; // when the first request went out; invalid when unknown
};

// The orders "in transmission", in a small file of the user data folder beside the order
// tables, which keep their meaning. A mark is written (a new file synced, put in the place of the
// old one, the folder synced) before the request goes out and dropped once the outcome is
// recorded, so an end without the answer (the program killed, a crash, a cancel, a service that
// took the order and kept silent) leaves it behind: the next transmission of the order asks the
// ERP for it before sending it again.
class TransmissionMarks
{
public:
    explicit TransmissionMarks(QString folder);

    static QString fileName(); // "EMTRANSMISSAO.JSON"
    QString path() const;

    // The mark of a concluded order made at that time.
    static TransmissionMark markOf(const ConcludedOrder &order, const QDateTime &now);

    // The mark of this order; a mark left by another order of that kind and number does not
    // count. A file that cannot be read marks every order (with no time): asking the ERP first
    // costs a query, sending again may cost a duplicate.
    std::optional<TransmissionMark> find(const ConcludedOrder &order) const;
    // Writes the mark in place of any of that kind and number; the error to show, empty when it
    // is on the disk.
    QString add(const TransmissionMark &mark);
    // Drops the mark of that kind and number (the file goes with the last one); the error, empty
    // when done or when there was none.
    QString remove(OrderKind kind, const QString &numero);

private:
    struct Contents
    {
        std::vector<TransmissionMark> marks;
        bool readable = true;
    };
    Contents read() const;
    QString write(const std::vector<TransmissionMark> &marks) const;

    QString m_folder;
};

} // namespace vorpex
