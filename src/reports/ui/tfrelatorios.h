#pragma once

#include "reports/productreport.h"
#include "widgets/framedwindow.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorpex {

class Prompts;
class TDmDados;

// "::: RELATÓRIOS :::": chooses one of the two product reports, its registration dates (report
// 01 only), its group, its order and whether only items with stock print; "&OK" opens the
// report (TfRelProdutos) in the maximised print preview.
class TfRelatorios : public FramedWindow
{
    Q_OBJECT

public:
    // store: the default store (vLojaPadrao); showPrices: whether this account sees the prices.
    TfRelatorios(TDmDados &dm, Prompts &prompts, const QString &store, bool showPrices,
                 QWidget *parent = nullptr);

    QComboBox *reportChoice() const { return m_report; }
    QComboBox *groupChoice() const { return m_group; }
    QLineEdit *fromField() const { return m_from; }
    QLineEdit *toField() const { return m_to; }
    QCheckBox *withBalance() const { return m_withBalance; }
    QButtonGroup *order() const { return m_order; }

    // Shows a report; the maximised print preview unless set (tests keep the report).
    void setPreview(std::function<void(report::Report)> preview) { m_preview = std::move(preview); }

    // The window's choices as they stand.
    report::ProductReportRequest request() const;
    // "&OK".
    void ok();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reportChanged(int index);

    TDmDados &m_dm;
    Prompts &m_prompts;
    QString m_store;
    bool m_showPrices;
    std::function<void(report::Report)> m_preview;

    QComboBox *m_report = nullptr; // ComboBox1
    QLabel *m_fromCaption = nullptr;
    QLineEdit *m_from = nullptr;
    QLabel *m_toCaption = nullptr;
    QLineEdit *m_to = nullptr;
    QComboBox *m_group = nullptr;    // ComboBox2
    QButtonGroup *m_order = nullptr; // RadioGroup1
    QCheckBox *m_withBalance = nullptr;
};

} // namespace vorpex
