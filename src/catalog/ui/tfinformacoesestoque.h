#pragma once

#include "catalog/ui/itemwindow.h"

#include <QPixmap>

class QLabel;
class QTableView;

namespace vorpex {

class TableModel;
class TDmDados;

// The stock window (F3): the selected item's photo and its price and balance in every
// store. While it shows, the price table TbParPr holds only the item's rows; however the
// window closes, the price table shows every row again.
class TfInformacoesEstoque : public ItemWindow
{
    Q_OBJECT

public:
    explicit TfInformacoesEstoque(TDmDados &dm, QWidget *parent = nullptr);
    ~TfInformacoesEstoque() override;

    // The item to show: its code and a copy of the main window's photo of it.
    void setItem(const QString &code, const QPixmap &photo);
    QString code() const { return m_code; }

    QTableView *grid() const { return m_grid; }
    QLabel *photo() const { return m_photo; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void restrictPrices();
    void releasePrices();

    TDmDados &m_dm;
    QString m_code;
    QPixmap m_picture;
    bool m_restricted = false;
    QLabel *m_photo = nullptr;
    QTableView *m_grid = nullptr;
    TableModel *m_model = nullptr;
};

} // namespace vorpex
