#pragma once

#include "catalog/reminders.h"
#include "widgets/framedwindow.h"

#include <QDate>

#include <functional>

class QButtonGroup;
class QPushButton;
class QTableView;

namespace vorpex {

class Prompts;
class ReminderListModel;
class TDmDados;

// "Lembretes de Itens que voltaram a estar disponíveis": the default store's reminders in
// three views (arrived and unread, pending, all), newest request first; "Excluir" and
// "Excluir Todos" delete; closing while arrived reminders are unread offers to mark them read.
class TfLembretes : public FramedWindow
{
    Q_OBJECT

public:
    TfLembretes(TDmDados &dm, Prompts &prompts, const QString &store, std::function<QDate()> today,
                QWidget *parent = nullptr);
    ~TfLembretes() override;

    QTableView *grid() const { return m_grid; }
    QButtonGroup *views() const { return m_views; }
    ReminderView view() const;
    // The view's rows as the grid shows them.
    int rowCount() const;
    QString cell(int row, const QString &field) const;

    // The window's actions, reachable for tests.
    void applyView(ReminderView view);
    void excluir();
    void excluirTodos();

    void done(int result) override;

signals:
    // The arrived unread reminders may have changed: the main window's counter follows.
    void countChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    Reminders m_reminders;
    Prompts &m_prompts;
    QString m_store;
    std::function<QDate()> m_today;
    QButtonGroup *m_views = nullptr; // RadioGroup1
    QTableView *m_grid = nullptr;    // DBGrid1
    ReminderListModel *m_model = nullptr;
};

} // namespace vorpex
