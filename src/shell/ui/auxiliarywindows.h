#pragma once

#include "catalog/reminders.h"

#include <QDate>
#include <QObject>

#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace vorpex {

class PartHost;
class Prompts;
class RemindersPart;
class Table;
class TDmDados;

// The main window's windows of the labels, the product reports, the reminders, the calculator
// and the credits, behind their buttons: "Etiquetas" (and its item count), "Relatórios",
// "Chegou !!!" (and its red counter), "Ca&lculadora" and "Créditos". The main window hands
// over its buttons and asks for the start-up check and for a reminder after a blocking
// question.
class AuxiliaryWindows : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        QAbstractButton *labels = nullptr;     // btnEtiquetas
        QLabel *labelCount = nullptr;          // lblItensEtiquetas
        QAbstractButton *reports = nullptr;    // btnRelatorios
        QAbstractButton *reminders = nullptr;  // SpeedButton26 "Chegou !!!"
        QLabel *reminderCount = nullptr;       // pnlLembretes
        QAbstractButton *calculator = nullptr; // btnCalculadora
        QAbstractButton *credits = nullptr;    // btnCreditos
    };

    AuxiliaryWindows(TDmDados &dm, Prompts &prompts, std::function<QDate()> today,
                     const Controls &controls, QWidget *window);
    // Hosted by the main window: its buttons and counters by name; a recorded reminder's
    // purchase request goes to the distributor on the run's transfers.
    explicit AuxiliaryWindows(PartHost &host);
    ~AuxiliaryWindows() override;

    RemindersPart &reminders() const { return *m_reminders; }

    // The purchase-reminder request sent after a reminder is recorded.
    void
    setReminderRequest(std::function<void(const QString &store, const ReminderItem &item)> send);

    // The label count beside "Etiquetas" follows the label list.
    void refreshLabelCount();

    void openLabels();
    void openReports();
    void openCalculator();
    void openCredits();

signals:
    // The label list changed: the main window's label count follows.
    void labelsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDmDados &m_dm;
    Prompts &m_prompts;
    Controls m_controls;
    QWidget *m_window;
    RemindersPart *m_reminders = nullptr;
};

} // namespace vorpex
