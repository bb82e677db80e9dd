#pragma once

#include "data/serversettings.h"
#include "services/transfers.h"
#include "updates/networkcheck.h"
#include "widgets/framedwindow.h"

#include <QPixmap>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vorpex {

class Prompts;
class TWebM;

// "Status da Rede": four checks one after the other, two seconds apart (the machine's
// address, its connection to the internet, FTP access to the product updates, the ping of
// the order and query API), each with a green or red mark and, on failure, a hint for the
// network administrator. The checks that wait on the network run on workers; the window
// stays free between and during them and closing it stops the sequence.
class TfStatusRedeHTTP : public FramedWindow
{
    Q_OBJECT

public:
    struct Checks
    {
        FtpSettings ftp;             // the primary host, the second account, the time-outs
        std::function<QString()> ip; // null: GetIP
        std::function<NetworkCheck::ConnectionState()> connectionState; // null: the platform's
        int stepIntervalMs = 2000;
    };

    TfStatusRedeHTTP(Transfers &transfers, const TWebM &webm, Prompts &prompts, Checks checks,
                     QWidget *parent = nullptr);
    ~TfStatusRedeHTTP() override;

    // The step about to run (wVez); 4 and beyond: done.
    int step() const { return m_wVez; }
    bool running() const;

    // For tests and screenshots: a row's value, whether its mark is set and good, its hint.
    enum class Row { Address, Internet, Products, Orders };
    QString value(Row row) const;
    enum class Mark { None, Ok, Error };
    Mark mark(Row row) const;
    QString hint(Row row) const; // empty while hidden

public slots:
    // "Testar": every check again from the first.
    void Testar();

signals:
    void finished(); // the last check has run

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct RowWidgets
    {
        QLabel *value = nullptr;
        QLabel *image = nullptr;
        QLabel *hint = nullptr;
        Mark mark = Mark::None;
    };

    void Timer1Timer();
    void setMark(Row row, bool ok, const QString &hint);
    void nextStep();
    void stop();

    Transfers &m_transfers;
    const TWebM &m_webm;
    Prompts &m_prompts;
    Checks m_checks;
    RowWidgets m_rows[4];
    QPixmap m_imgOK;
    QPixmap m_imgErro;
    QPushButton *m_testar = nullptr;
    QProgressBar *m_animation = nullptr;
    QTimer *m_timer1 = nullptr;
    TransferHandle m_pending;
    int m_wVez = 0;
};

} // namespace vorpex
