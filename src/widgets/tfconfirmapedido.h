#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vorpex {

// The order summary shown before a current order is closed or saved: the order's data and
// the question, answered with "&Sim" or "&Não". Only its two buttons close it.
class TfConfirmaPedido : public QDialog
{
    Q_OBJECT

public:
    explicit TfConfirmaPedido(QWidget *parent = nullptr);

    // Shows Mensagem as the question and Dados as the data, modally; true for "&Sim".
    static bool ShowConfirma(const QString &Dados, const QString &Mensagem,
                             QWidget *parent = nullptr);

    void setTexts(const QString &Dados, const QString &Mensagem);
    bool answer() const { return m_answer; }

    void reject() override; // Esc gives no answer

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();
    void answerWith(bool yes);

    QLabel *m_titulo = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_sim = nullptr;
    QPushButton *m_nao = nullptr;
    bool m_answer = false;
};

} // namespace vorpex
