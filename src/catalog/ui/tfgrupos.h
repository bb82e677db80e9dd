#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vorpex {

class Session;
class TDmDados;

// The groups window: picks a group, a vehicle maker and a segment for the result list.
// "Confirmar" closes it accepted; the main window then filters by grupo(), montadora()
// and segmento(). Its lists keep their own order and filter: the groups, segments and
// makers tables are never moved, sorted or filtered by it.
class TfGrupos : public QDialog
{
    Q_OBJECT

public:
    // Its messages go to the session's prompts.
    explicit TfGrupos(Session &session, QWidget *parent = nullptr);

    // Group code of the selected item; the window opens on that group.
    void setGrupoItem(const QString &grupo) { m_grupoItem = grupo; }
    QString grupoItem() const { return m_grupoItem; }

    // The three texts of the filter; an empty one adds no condition.
    QString grupo() const;
    QString montadora() const;
    QString segmento() const;

    // Handlers, reachable for tests.
    void FormShow();
    void FormActivate();
    void FormClose();
    void GrupoChange();
    void Edit2Change(const QString &text);
    void Edit1Enter();
    void Edit3Enter();
    void Edit4Enter();
    void DBGrid2DblClick();

    void done(int result) override;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildWindow();
    void applyTheme();
    void showMontadora(const QString &nome);
    void showSegments();
    void message(const QString &text) const;

    Session &m_session;
    TDmDados &m_dm;
    QString m_grupoItem;
    bool m_showing = false;

    QLabel *m_titulo = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit3 = nullptr;
    QLineEdit *m_edit4 = nullptr;
    QLabel *m_dbText1 = nullptr;
    QLabel *m_dbText2 = nullptr;
    QTableView *m_dbGrid1 = nullptr;
    QTableView *m_dbGrid2 = nullptr;
    QTableView *m_dbGrid3 = nullptr;
    QPushButton *m_confirmar = nullptr;
    QPushButton *m_cancelar = nullptr;
};

} // namespace vorpex
