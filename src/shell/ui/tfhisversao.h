#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace vorpex {

// Version history of the program, read from the text kept in the program's resources.
class TfHisVersao : public QDialog
{
    Q_OBJECT

public:
    explicit TfHisVersao(QWidget *parent = nullptr);

    QString history() const;

private:
    QPlainTextEdit *m_history = nullptr;
};

} // namespace vorpex
