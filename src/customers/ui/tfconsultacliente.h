#pragma once

#include "widgets/framedwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorpex {

class Prompts;

// The single-import dialog: a customer code, CNPJ or CPF (digits only) and "Importar". A
// CNPJ or CPF with wrong check digits is refused before anything is asked; an accepted one
// closes the dialog with it in id(), and the register window imports it.
class TfConsultaCliente : public FramedWindow
{
    Q_OBJECT

public:
    TfConsultaCliente(Prompts &prompts, const QString &edition, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_id; }
    QPushButton *importButton() const { return m_importar; }
    // The identification accepted by "Importar"; empty when the dialog closed otherwise.
    QString id() const { return m_accepted; }

    void importar();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Prompts &m_prompts;
    QLineEdit *m_id = nullptr;         // Edit1
    QPushButton *m_importar = nullptr; // btnImportar
    QString m_accepted;
};

} // namespace vorpex
