#pragma once

#include "data/rowref.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QWidget;

namespace vorpex {

class ProductSearch;
class Prompts;
class SearchQuery;
class Session;
class Table;
class TDmDados;

// The two product lists and the search bar under them: the search modes F5 to F11 and the
// new-items list, the key dispatcher, and the selection of a product's run of rows.
class CatalogBrowser : public QObject
{
    Q_OBJECT

public:
    enum class Mode { None, Codigo, Completa, NumFab, NumFabAvancado, NomeAplicacao };

    struct Views
    {
        QStackedWidget *lists = nullptr;
        QTableView *grid1 = nullptr; // full list over TbProdutos
        QTableView *grid2 = nullptr; // result list over TbFiltro
        QLabel *label8 = nullptr;    // count of the result list
    };
    // Its messages go to the session's prompts.
    CatalogBrowser(Session &session, const Views &views, QWidget *searchBarParent);
    ~CatalogBrowser() override;

    QWidget *searchBar() const { return m_searchBar; }
    QWidget *searchSide() const { return m_searchSide; }
    QAbstractButton *newItemsButton() const { return m_newItems; }
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }
    // The groups window's part: given the selected item's group, it returns the three codes
    // to filter by, or nothing when the user cancels.
    void setGroupsWindow(std::function<bool(const QString &group, QString *grupo, QString *montadora, QString *segmento)> window)
    {
        m_groupsWindow = std::move(window);
    }

    // The selected item: the row the list shown stands on (the browser alone moves the
    // lists and their tables' current rows; other parts take this row).
    RowRef selectedItem() const;
    bool resultListShown() const;
    Mode mode() const { return m_mode; }
    QLineEdit *field(const QString &name) const;

    // The dispatcher and the searches.
    void TeclaBusca(int key);
    void Reorganizar();      // F5
    // The full list goes back to code order, staying on the selected item (after an order's
    // prices were recomputed).
    void orderByCode();
    void switchMode(Mode mode);
    void ExecutaBusca_F6();
    void buscaCompleta();    // Enter in EditEsp
    void buscaNumeroFabrica(); // Enter in EditNDF
    void ExecutaBusca_F9();
    void buscaNomeAplicacao();  // Enter in EditApl
    void buscaQuatroCampos();   // Enter in EditGrupo
    void Lancamentos();
    void grupos();              // F11
    void incluirEtiqueta();     // E
    void titleClicked(QTableView *grid, int column);
    void LimparBuscas();
    void SelecionarVarios(QTableView *grid);
    void SelecionarVariosDuasDirecoes(QTableView *grid);

    // While a window about one product is open (F4), the full list shows only that
    // product's rows; lifting it gives the list back in its order, on the same item.
    void restrictToProduct(const QString &code);
    void liftProductRestriction();
    bool productRestricted() const { return m_restoreOrder.has_value(); }

signals:
    // The selected item changed: the panels, related items, prices and photos follow.
    void itemChanged(const vorpex::RowRef &item);
    // A row went into the labels list.
    void labelsChanged();
    // Keys whose windows belong to others: F3, F4, Insert, the keypad plus and O.
    void windowKeyPressed(int key);
    // Enter or a double click in a list (not modal), key-up of A (modal).
    void zoomRequested(bool modal);
    // Key-up of Right (+1) or Left (-1) in a list.
    void photoPageRequested(int step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSearchBar(QWidget *parent);
    QLineEdit *addField(const QString &name, bool upperCase);
    bool translateAndDispatch(QObject *source, QKeyEvent *event);
    void showResult(const SearchQuery &query, bool clearPanelsWhenEmpty, const QString &emptyMessage);
    void applyRows(std::vector<quint32> rows);
    void showResultList(bool shown);
    void moveByProduct(QTableView *grid, int key);
    QString runCode(const Table &table, int rowId) const;
    Table *selectedTable() const;
    void refreshItem();

    Prompts &prompts() const;

    Session &m_session;
    TDmDados &m_dm;
    Views m_views;
    std::unique_ptr<ProductSearch> m_search;
    std::function<QDate()> m_today;
    std::function<bool(const QString &, QString *, QString *, QString *)> m_groupsWindow;
    Mode m_mode = Mode::None;
    QWidget *m_searchBar = nullptr;
    QWidget *m_searchSide = nullptr;
    QWidget *m_fieldsArea = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label5 = nullptr;
    QLabel *m_label3 = nullptr;
    QAbstractButton *m_newItems = nullptr;
    std::vector<QLineEdit *> m_fields;
    std::optional<QString> m_restoreOrder; // the full list's order under a product restriction
};

} // namespace vorpex
