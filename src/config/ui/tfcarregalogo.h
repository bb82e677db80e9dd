#pragma once

#include "widgets/framedwindow.h"

#include <QImage>

#include <functional>

class QLineEdit;
class QPushButton;

namespace vorpex {

class Prompts;
class TDmDados;

// The user's logo: a picture file chosen with "...", taken with "OK" (read first: a file that
// is not a picture is refused and nothing is saved), or cleared with "Limpar imagem". Either
// stores LOGOPATH in "MAIN.FDS" at once and closes; "Cancelar", Esc and the close picture
// change nothing. After "OK" or "Limpar imagem" the dialog is accepted with picture() (null
// when cleared).
class TfCarregaLogo : public FramedWindow
{
    Q_OBJECT

public:
    TfCarregaLogo(TDmDados &dm, Prompts &prompts, QWidget *parent = nullptr);

    // The picture-file chooser; the program's own unless set. Empty when none was chosen.
    void setFileChooser(std::function<QString(const QString &start)> choose)
    {
        m_choose = std::move(choose);
    }
    // "Imagens (*.png *.jpg …)": every format this program can read.
    static QString pictureFilter();

    QLineEdit *pathEdit() const { return m_path; }
    QPushButton *button(const QString &name) const;
    QImage picture() const { return m_picture; }

    void escolher(); // "..."
    void ok();
    void limpar(); // "Limpar imagem"

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool store(const QString &path);

    TDmDados &m_dm;
    Prompts &m_prompts;
    std::function<QString(const QString &)> m_choose;
    QLineEdit *m_path = nullptr; // EdtCaminho
    QImage m_picture;
};

} // namespace vorpex
