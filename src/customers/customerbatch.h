#pragma once

#include "customers/customerregister.h"
#include "services/transfers.h"

#include <QObject>
#include <QStringList>

class QTimer;

namespace vorpex {

// "Importar Clientes por Código": the customers of a text file of codes imported one after
// the other. Each line counts; its code is its first 20 characters without the blanks around
// them. A line without a code and a customer already registered are passed over without
// asking the ERP; an import that fails is passed over silently (an unexpected error is shown
// and ends the batch). After each customer added the batch pauses before the next line. Each
// customer added is written at once, so a batch stopped half-way keeps them.
class CustomerBatch : public QObject
{
    Q_OBJECT

public:
    enum class End { Completed, Stopped, Failed };

    explicit CustomerBatch(CustomerRegister &customers, QObject *parent = nullptr);
    ~CustomerBatch() override;

    // The pause after each customer added, one second unless set.
    void setPauseMs(int ms) { m_pauseMs = ms; }

    // Reads the file and starts with its first line; the message to show when it cannot be
    // read (nothing started).
    QString start(const QString &path);
    // Ends the batch after the customers added so far: the request in flight is dropped.
    void stop();

    bool running() const { return m_running; }
    int totalLines() const { return int(m_lines.size()); }
    int linesRead() const { return m_linesRead; }
    int imported() const { return m_imported; }
    QString currentCode() const { return m_code; }

    // The closing message: lines of the list and customers imported, "###,##0".
    static QString summaryText(int lines, int imported);

signals:
    // A line was taken (linesRead, currentCode).
    void progressed();
    // Which service is being asked for the current code.
    void serviceStatus(const QString &status);
    void finished(vorpex::CustomerBatch::End end);

private:
    void nextLine();
    void scheduleNext(int delayMs);
    void finish(End end);

    CustomerRegister &m_customers;
    QStringList m_lines;
    int m_next = 0;
    int m_linesRead = 0;
    int m_imported = 0;
    QString m_code;
    bool m_running = false;
    int m_pauseMs = 1000;
    QTimer *m_timer = nullptr;
    TransferHandle m_request;
};

} // namespace vorpex
