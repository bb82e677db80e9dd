#pragma once

#include "data/rowref.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QKeyEvent;
class QLabel;
class QTableView;
class QWidget;

namespace vorpex {

class CatalogBrowser;
class KeyRangeModel;
class Session;

// The three lists under the product lists that follow the selected item: its factory
// numbers (DBGrid3 over TbNumFab), the items that can replace it (DBGrid5 over
// TbSimilaridades2) and the items bought with it (DBGrid6 over TbSugestoes). Each shows the
// rows of its table whose key equals the selected item's code, ignoring case; from each the
// user jumps to a search for the listed number or item.
class RelatedLists : public QObject
{
    Q_OBJECT

public:
    // The main window's lists; a null one is created here, under parent.
    struct Views
    {
        QTableView *numerosFabrica = nullptr; // DBGrid3
        QTableView *similares = nullptr;      // DBGrid5
        QTableView *sugestoes = nullptr;      // DBGrid6
    };
    // Its messages go to the session's prompts.
    RelatedLists(Session &session, CatalogBrowser &browser, const Views &views, QWidget *parent);
    ~RelatedLists() override;

    QTableView *numerosFabrica() const { return m_views.numerosFabrica; }
    QTableView *similares() const { return m_views.similares; }
    QTableView *sugestoes() const { return m_views.sugestoes; }
    KeyRangeModel *numerosFabricaModel() const { return m_numFab; }
    KeyRangeModel *similaresModel() const { return m_similares; }
    KeyRangeModel *sugestoesModel() const { return m_sugestoes; }
    // The headings "Itens Similares" and "Itens Sugeridos", for the window to place; their
    // hint names the selected item when the mouse comes over them.
    QLabel *similaresHeading() const { return m_similaresHeading; }
    QLabel *sugeridosHeading() const { return m_sugeridosHeading; }

    // The dispatcher (the browser's TeclaBusca by default) and the zoom window opened modally
    // by key-up of A (nothing by default).
    void setDispatcher(std::function<void(int key)> dispatcher)
    {
        m_dispatch = std::move(dispatcher);
    }
    void setZoom(std::function<void()> zoom) { m_zoom = std::move(zoom); }

    // The code the lists follow: the CODIGO of the item last given, empty when there is none.
    QString selectedCode() const { return m_code; }

    // Part of refreshing the item views, in this order after the panels.
    void AtualizaSimilaridades();
    void AtualizaNumerosFabrica();
    void AtualizaSugestoes();
    // The three above, in that order, for the selected item (a row of a product list).
    void atualizar(const vorpex::RowRef &item);

    static QString similaresHint(const QString &code);
    static QString sugeridosHint(const QString &code);

    // The jumps, from the current row of each list (an empty value when the list is empty).
    void buscarNumeroFabrica(); // F9 with NUMFAB
    void buscarSimilar();       // F6 with CODSIMILA
    void buscarSugerido();      // F6 with SUGERIDO

    // The copy commands of the context menus.
    void copiarNumeroFabrica();
    void copiarCodigoSugerido();
    void copiarCodigoSimilar();
    void copiarNumerosFabricaSimilar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *prepare(QTableView *view, const QString &name, KeyRangeModel *model,
                        QWidget *parent);
    void follow(QTableView *view, KeyRangeModel *model);
    QString currentText(QTableView *view, const QString &field) const;
    void copy(QTableView *view, const QString &field, const QString &nothingSelected);
    void addAction(QTableView *view, const QString &name, const QString &text,
                   void (RelatedLists::*command)());
    void jump(QTableView *view);
    bool listKey(QTableView *view, QKeyEvent *event);

    Session &m_session;
    CatalogBrowser &m_browser;
    Views m_views;
    KeyRangeModel *m_numFab = nullptr;
    KeyRangeModel *m_similares = nullptr;
    KeyRangeModel *m_sugestoes = nullptr;
    QLabel *m_similaresHeading = nullptr;
    QLabel *m_sugeridosHeading = nullptr;
    std::function<void(int)> m_dispatch;
    std::function<void()> m_zoom;
    QString m_code;
};

} // namespace vorpex
