#pragma once

#include "data/rowref.h"
#include "orders/orderchoices.h"
#include "orders/orderkind.h"
#include "orders/ordermessages.h"
#include "orders/ordertotals.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vorpex {

class Pricing;
class Session;
class TDmDados;
class Table;

// Where the order window reads a product's stock and description: the item selected in the
// list the main window shows (its list is that row's table), and whether that list is the
// search result list (TbFiltro) rather than the full list.
struct CatalogView
{
    RowRef selected;
    bool resultList = false;
};

// The customer status light of the order window; hidden until a refresh sets it.
enum class CustomerLight { Hidden, Green, Yellow, Red };

// Outcome of "&Confirma".
struct ItemConfirmation
{
    bool confirmed = false;
    OrderMessage message; // a refusal, or the error of a write that failed
    QString stockWarning; // shown (information) when the quantity exceeds the stock
};

// The current order of one kind: its item table, its header choices, the item being edited
// and the running totals. Every confirmed change of the item table is written to its file at
// once; a write that fails leaves the table as it was and returns the error. The order window
// is a thin view over this object; the session holds one per kind for the whole run
// (currentOrder(session, kind)).
class CurrentOrder : public QObject
{
    Q_OBJECT

public:
    CurrentOrder(Session &session, OrderKind kind, QObject *parent = nullptr);
    ~CurrentOrder() override;

    OrderKind kind() const { return m_kind; }
    Session &session() const { return m_session; }
    TDmDados &dm() const;
    Pricing &pricing() const { return m_pricing; }
    OrderTables tables() const;
    Table &items() const;

    // --- the running totals (wTotalVC, wQtItVC, wNItVC; wTotalPD, wQtItPD, wNItPD)
    OrderTotals totals() const { return m_totals; }
    // Replaces them and tells the windows that show them.
    void setTotals(const OrderTotals &totals);
    // Recomputes them from the item table, announces them and returns the order value.
    double CalculaTotal();

    // --- header choices (the window's lists write their selection here)
    const OrderChoices &choices() const { return m_choices; }
    void setChoices(const OrderChoices &choices);
    // A store: the order store follows it and the seller is cleared when it changes.
    void chooseStore(const QString &entry);
    // A customer clears the payment term. For a customer account (user type "1") the customer
    // must be in the register and be one of the account's companies; otherwise it is cleared
    // and the message returned.
    OrderMessage chooseCustomer(const QString &entry);
    void chooseSeller(const QString &name);
    void chooseTerm(const QString &descricao);
    // Returns whether the transporter list is enabled; when it is not, the transporter is cleared.
    bool chooseDeliveryType(const QString &descricao);
    void chooseTransporter(const QString &fantasia);
    void setObservation(const QString &text);
    // The payment term must be chosen again after any change of the items.
    void clearTerm();
    // LimpaFormsPedidos: every header choice cleared.
    void clearChoices();

    // Showing the window: the order store follows the chosen store, and an empty seller or
    // store takes the settings record's seller name and the default store's entry.
    void prepareWindow();
    // Closing the window: the order store is cleared and the packaging note hidden.
    void windowClosed();

    // --- the item being edited
    bool isEditing() const;
    bool editingNewItem() const;
    bool fractional() const { return m_fractional; }   // wFrac
    QString quantityFormat() const;                    // "##,##0.0" or "##,##0"
    double previousQuantity() const { return m_qua1; } // wQua1
    // "Item com embalagem padrão de" and the package size; empty when hidden.
    QString packageNote() const { return m_packageNote; }
    QString packageSize() const { return m_packageSize; }
    CustomerLight customerLight() const { return m_light; }

    // "Alterar": refused with "Alteração não permitida" while the order value is 0.
    OrderMessage startEdit();
    // Leaving the quantity edit: an empty text is 0; TOTAL follows the quantity.
    void setQuantityText(const QString &text);
    // "&Confirma".
    ItemConfirmation confirmItem(const CatalogView &view);
    // "Gravar": posts and writes; the running totals wait for the next refresh.
    OrderMessage saveItem();
    // "Cancelar".
    void cancelItem();
    // "Excluir": refused with "Exclusão não permitida" when the order has no items; ask
    // OrderQuestions::deleteItem() and then call deleteItem().
    OrderMessage checkDeleteItem() const;
    OrderMessage deleteItem(int rowId);
    // "Excluir todos", after OrderQuestions::deleteAll().
    OrderMessage deleteAllItems();
    // "&Retornar" and the close icons: a pending edit is cancelled and the selected item
    // deleted when its quantity or price is 0.
    OrderMessage leave();
    // Closing the window is refused while an item is being edited or inserted.
    OrderMessage checkCanCloseWindow() const;
    // Double-click: the item's priority mark "*" on or off.
    OrderMessage togglePriority(int rowId);

    // --- used by the other order units
    // The item being added or edited from the catalogue (the add keys).
    void beginItem(bool newItem, bool fractional, double embPadrao);
    void setCustomerLight(CustomerLight light) { m_light = light; }
    // Writes the discount snapshot of the profile into the fields of an item row.
    void writeDiscountSnapshot(int rowId);
    void writeDiscountSnapshotToBuffer();
    // The catalogue row of a product: in the view's list, else in the product table; -1 when
    // it is in neither. table receives the table the row belongs to.
    int productRow(const CatalogView &view, const QString &code, const Table **table) const;

signals:
    // A header choice changed from here (cleared or set by a rule); the window reads them again.
    void choicesChanged();
    // The running totals changed.
    void totalsChanged();

private:
    void setFractionalFromProduct(const QString &code);
    void changeChoices(const std::function<void(OrderChoices &)> &change);

    Session &m_session;
    Pricing &m_pricing;
    OrderKind m_kind;
    OrderTotals m_totals;
    OrderChoices m_choices;
    bool m_newItem = false;
    bool m_fractional = false;
    double m_qua1 = 0;
    QString m_packageNote;
    QString m_packageSize;
    CustomerLight m_light = CustomerLight::Hidden;
};

// The session's current orders, one per kind, created with the session's first use of them.
class CurrentOrders
{
public:
    explicit CurrentOrders(Session &session);
    CurrentOrder &of(OrderKind kind) const { return kind == OrderKind::VC ? *m_vc : *m_pd; }

private:
    std::unique_ptr<CurrentOrder> m_vc;
    std::unique_ptr<CurrentOrder> m_pd;
};

// The session's current order of the kind.
CurrentOrder &currentOrder(Session &session, OrderKind kind);

// Clears the header choices of the session's current order "VC" or "PD".
void LimpaFormsPedidos(Session &session, const QString &tipo);

} // namespace vorpex
