#pragma once

#include <QMap>
#include <QWidget>

class QLabel;

namespace vorpex {

struct ItemPanelValues;

// The information panel ("Informações") and the identification labels of the selected item.
class InfoPanel : public QWidget
{
    Q_OBJECT

public:
    explicit InfoPanel(QWidget *parent = nullptr);

    // The identification labels (code, group, description, factory numbers) live elsewhere
    // in the window: this widget makes them, the window places it.
    QWidget *identification() const { return m_identification; }

    void show(const ItemPanelValues &values);
    void LimpaDadosPaineis();
    QLabel *label(const QString &name) const { return m_labels.value(name); }

signals:
    void stockRequested();        // the small "F3" panel
    void applicationsRequested(); // the small "F4" panel

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitDescription(); // the description always whole, on as many lines as it needs

    QLabel *add(const QString &name, const QString &text, QWidget *parent);

    QWidget *m_identification;
    QMap<QString, QLabel *> m_labels;
};

} // namespace vorpex
