#pragma once

#include "data/rowref.h"
#include "data/serversettings.h"
#include "orders/orderkind.h"
#include "shell/screensettings.h"
#include "shell/startupenvironment.h"
#include "widgets/parthost.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QSplitter;
class QStackedWidget;
class QTableView;
class QTimer;
class QWidget;

namespace vorpex {

class AuxiliaryWindows;
class CatalogBrowser;
class CurrentOrder;
class TfPedido;
class InfoPanel;
class OrderWindows;
class PhotoPanel;
class Prompts;
class QuotationWindows;
class RelatedLists;
class TfZoom;
class TableModel;
class Session;
class TDmDados;
class TfAnuncio;
class Transfers;

// The main window: runs start-up when created, shows the catalogue of the running
// edition, hosts the other parts beside it (orders, quotations, settings, the auxiliary
// windows), and ends the program by the user's close, the night-time close or a change of
// the default store.
class TfInicialVorpex : public QMainWindow, public PartHost
{
    Q_OBJECT

public:
    TfInicialVorpex(Session &session, StartupEnvironment environment, QWidget *parent = nullptr);
    ~TfInicialVorpex() override;

    // True when start-up ended the program (with or without a message).
    bool startupEnded() const { return m_ended; }
    bool ended() const { return m_ended; }
    int wVezActive() const { return m_wVezActive; }
    int LojaAtual() const { return m_lojaAtual; }
    QString wDivisao() const { return m_wDivisao; }
    QString wDirBin() const { return m_wDirBin; }
    // The steps of start-up that ran, in order, for the record.
    const QStringList &startupLog() const { return m_log; }

    QTableView *productList() const { return m_grid1; }
    CatalogBrowser *browser() const { return m_browser; }
    InfoPanel *infoPanel() const { return m_infoPanel; }
    PhotoPanel *photos() const { return m_photos; }
    RelatedLists *related() const { return m_related; }
    AuxiliaryWindows *auxiliaryWindows() const { return m_auxiliary; }
    QuotationWindows *quotationWindows() const { return m_quotations; }
    // The current orders, one per kind, and their windows.
    CurrentOrder *order(OrderKind kind) const;
    TfPedido *orderWindow(OrderKind kind) const;
    QLabel *priceLabel(const QString &name) const { return m_priceLabels.value(name); }
    QTableView *resultList() const { return m_grid2; }
    QComboBox *storeList() const { return m_cbxLojaPadrao; }
    QString statusText(int panel) const;
    const ScreenSizes &sizes() const { return m_sizes; }
    QSplitter *splitter(Splitter which) const;

    // What the hosted parts get from the main window.
    Session &session() const override;
    QWidget *hostWindow() const override;
    RowRef selectedItem() const override;
    QDate today() const override;
    QString programFolder() const override;
    void requestProgramEnd() override;

    // The network transfers of the run: none may be in flight when the program ends itself.
    Transfers &transfers() const;

    // Frame behaviour, reachable for the idle timer and tests.
    void Timer2Timer();
    void AppIdle();
    void CbxLojaPadraoChange(int index);
    void SpeedButton5Click(); // "Restaurar Tela Padrão"
    void AnuncioClick();
    // Everything shown about the selected item, in its fixed order.
    void refreshItemViews();

signals:
    // The program is to end (the caller quits the application).
    void programEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildMenuPanel();
    QWidget *buildLowerBand();
    QWidget *buildPhotoPanel();
    QAbstractButton *addButton(QWidget *bar, const QString &name, const QString &caption, bool available);

    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();

    void CarregaConfig();
    void SalvaConfig();
    void AjustarLeiaute();
    void Layout();
    void windowKey(int key);
    void addToOrder(OrderKind kind);
    void AtualizacaoClick(); // the downloads window, then the photo date
    void connectLists();
    void hostParts();
    void showItem(const RowRef &item);
    void AtualizaPrecos(const RowRef &item);
    void LimpaPrecos();
    void applyTheme();
    void fillChoiceLists();
    void ExibirPrecos();
    void captureColumns(QTableView *grid);
    void applyColumnWidths();
    static QStringList longestValues(const GridColumn &column);
    int defaultScreenWidth(const QTableView *grid, const GridColumn &column) const;
    int screenWidth(const QTableView *grid, const GridColumn &column) const;
    void fitRelatedDescription(QTableView *grid, Grid which);
    void endProgram(const QString &message = {});
    Prompts &prompts() const;

    Session &m_session;
    TDmDados &m_dm;
    StartupEnvironment m_env;
    QStringList m_log;
    bool m_ended = false;
    bool m_ending = false;
    bool m_shownOnce = false;
    int m_wVezActive = 0;
    int m_lojaAtual = -1;
    QString m_wDivisao;
    QString m_wDirBin;

    QMap<QString, QAbstractButton *> m_buttons;
    QLabel *m_lblUsuario = nullptr;
    QLabel *m_lblMargem = nullptr;
    QLabel *m_lblDataDados = nullptr;
    QLabel *m_lblDataFotos = nullptr;
    QLabel *m_logoVR = nullptr;
    QLabel *m_logoZL = nullptr;
    QComboBox *m_cbxLojaPadrao = nullptr;
    QStackedWidget *m_lists = nullptr;
    QTableView *m_grid1 = nullptr;
    QTableView *m_grid2 = nullptr;
    QTableView *m_grid3 = nullptr;
    QTableView *m_grid5 = nullptr;
    QTableView *m_grid6 = nullptr;
    TableModel *m_model1 = nullptr;
    TableModel *m_model2 = nullptr;
    QLabel *m_label8 = nullptr;
    QWidget *m_searchArea = nullptr;
    CatalogBrowser *m_browser = nullptr;
    InfoPanel *m_infoPanel = nullptr;
    PhotoPanel *m_photos = nullptr;
    RelatedLists *m_related = nullptr;
    TfZoom *m_zoom = nullptr;
    bool m_nightCloseWaiting = false; // the night-time close waits for a transfer to end
    OrderWindows *m_orders = nullptr;
    QWidget *m_suggestedBox = nullptr;
    QWidget *m_similarBox = nullptr;
    QWidget *m_menuPanel = nullptr;
    QWidget *m_pricePanel = nullptr;
    QWidget *m_photoPanel = nullptr;
    QWidget *m_photoTop = nullptr;
    QWidget *m_lowerBand = nullptr;
    QCheckBox *m_checkBox3 = nullptr;
    QMap<QString, QLabel *> m_priceLabels;
    QSplitter *m_splitterLista = nullptr;
    QSplitter *m_splitterSimilares = nullptr;
    QSplitter *m_splitterFotoLargura = nullptr;
    QSplitter *m_splitterFotoAltura = nullptr;
    QLabel *m_status[3] = {};
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
    QPointer<TfAnuncio> m_anuncio;
    QLabel *m_pnlLembretes = nullptr; // the red counter beside "Chegou !!!"
    AuxiliaryWindows *m_auxiliary = nullptr;
    QuotationWindows *m_quotations = nullptr;
    ScreenSizes m_sizes;
};

} // namespace vorpex
