#pragma once

#include <QObject>

#include <functional>
#include "data/rowref.h"

class QAbstractButton;
class QLabel;
class QWidget;

namespace vorpex {

class PartHost;
class Session;
class Table;
class TfOrcamento;

// The main window's quotation windows behind their controls: "Orçamento A&tual" and its two
// summary labels (the current quotation), "Concluídos Orça&mentos" (the concluded ones), and
// the quotation key O of the dispatcher. The summary labels follow the running totals.
class QuotationWindows : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        QAbstractButton *current = nullptr;   // btnOrcamento
        QLabel *total = nullptr;              // lblTotalOrc
        QLabel *items = nullptr;              // lblItensOrc
        QAbstractButton *concluded = nullptr; // btnOrcamentos
    };
    // The catalogue's selected product: the list the main window shows and its row.
    using SelectedProduct = std::function<RowRef()>;

    QuotationWindows(Session &session, const Controls &controls, SelectedProduct selected,
                     QWidget *window);
    // Hosted by the main window: its quotation controls by name and its selected item.
    explicit QuotationWindows(PartHost &host);

    TfOrcamento *currentWindow() const { return m_current; }

    // O on the selected product: it goes into the current quotation (or is opened there).
    void addSelected();
    void openCurrent();
    void openConcluded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTotals();

    Session &m_session;
    Controls m_controls;
    SelectedProduct m_selected;
    QWidget *m_window;
    TfOrcamento *m_current = nullptr;
};

} // namespace vorpex
