#pragma once

#include "catalog/ui/itemwindow.h"

class QTableView;

namespace vorpex {

class KeyRangeModel;
class TDmDados;

// The applications window (F4): every vehicle application of the selected item, one per
// product row of its code, in a grid without titles.
class TfCaracteristicas : public ItemWindow
{
    Q_OBJECT

public:
    explicit TfCaracteristicas(TDmDados &dm, QWidget *parent = nullptr);

    void setItem(const QString &code);
    QTableView *grid() const { return m_grid; }
    KeyRangeModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableView *m_grid = nullptr;
    KeyRangeModel *m_model = nullptr;
};

} // namespace vorpex
