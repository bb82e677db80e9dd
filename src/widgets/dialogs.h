#pragma once

#include "widgets/editiontheme.h"

#include <QDialog>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;

namespace vorpex {

// Common frame of the three message dialogs: borderless, screen-centred, the edition's
// picture, its title and the message word-wrapped in a fixed text area (cut at its bottom).
class TfMensagem : public QDialog
{
    Q_OBJECT

public:
    QString message() const;
    QRect messageArea() const { return m_messageArea; }

protected:
    TfMensagem(const QString &message, const QSize &size, const QRect &messageArea,
               const QColor &textColour, DialogKind kind, QWidget *parent);
    QPushButton *addButton(const QString &caption, const QString &objectName,
                           const QRect &geometry);

private:
    QRect m_messageArea;
    QString m_text; // as the caller gave it
    QLabel *m_message = nullptr;
};

// Information: one "OK"; Enter and Esc also close.
class TfOk : public TfMensagem
{
    Q_OBJECT

public:
    explicit TfOk(const QString &message, QWidget *parent = nullptr);
};

// Error: one "OK", message in the edition's text colour; Enter and Esc also close.
class TfCancel : public TfMensagem
{
    Q_OBJECT

public:
    explicit TfCancel(const QString &message, QWidget *parent = nullptr);
};

// Yes/no question. Only its two buttons (or their Alt shortcuts) close it.
class TfConfirma : public TfMensagem
{
    Q_OBJECT

public:
    explicit TfConfirma(const QString &message, QWidget *parent = nullptr);

    void setCaptions(const QString &yes, const QString &no);
    bool answer() const { return m_answer; }

    void reject() override; // Esc and the window manager's close give no answer

private:
    void answerWith(bool yes);

    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    bool m_answer = false;
};

// Each routine creates its dialog, shows it modally and destroys it when it closes.
void ShowOk(const QString &message);
void ShowCancel(const QString &message);
// True for the yes button.
bool ShowConfirma(const QString &message, const QString &yesCaption = QStringLiteral("&Sim"),
                  const QString &noCaption = QStringLiteral("&Não"));

// Moves a top-level window to the centre of the screen the user works on.
// Borderless windows take their place with these while they are hidden, from setVisible(true)
// before the base class shows them: Qt then creates and maps the window where it belongs and
// the window manager leaves it there. A window moved in showEvent is created elsewhere and
// moved while the window manager places it, and Qt may keep a wrong idea of where it stands;
// its drop-down lists then open far from their field.
void centreOnScreen(QWidget *window);
// Moves a top-level window to the centre of its parent's window, or of the screen without one.
void centreOnParent(QWidget *window);

} // namespace vorpex
