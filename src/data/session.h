#pragma once

#include "data/serversettings.h"

#include <QString>

#include <memory>
#include <type_traits>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace vorpex {

class Prompts;
class StoreFields;
class TDmDados;

// The state of one run of the program. main() owns the one session and hands it to every
// part that needs more than a table: the data module with every table, the prompts, the
// values the program keeps for the whole run under their described names, the per-store
// fields of the catalogue, and the objects of the parts above data/ that live as long as the
// run (the price routines with the discount profile, the current orders, the transfers in
// flight), each created on first use. Nothing of this is kept anywhere else.
class Session
{
public:
    explicit Session(Prompts &prompts);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    TDmDados &dm() const { return *m_dm; }
    Prompts &prompts() const { return *m_prompts; }
    void setPrompts(Prompts &prompts) { m_prompts = &prompts; }

    // --- the values of the run, under their described names
    QString Sistema;                 // the edition, "VR" or "ZL": folders, keys and look follow it
    QString TipoUsu;                 // the account's user type, "1" customer .. "4" seller
    QString vLojaPadrao;             // the default store, two digits; empty when none
    bool ServidorFTPPrimario = true; // the first server of each pair is tried first
    QString FirstBaseURL;            // the web services, primary host
    QString SecondBaseURL;           // the web services, secondary host
    HttpCredentials httpCredentials; // of the web services; never logged
    QString wTipoPed;                // the order kind added to from the catalogue: "VC", "PD"
    bool DiagnosticTiming = false;   // started with LOG: per-item timings of the order work

    // The store of the order being edited, two digits; empty when none. Setting it makes the
    // product table's per-store values follow at once.
    QString vLojaPedido() const { return m_vLojaPedido; }
    void setLojaPedido(const QString &store);
    // The store the product table shows: vLojaPedido when set, else vLojaPadrao.
    QString lojaProdutos() const { return m_vLojaPedido.isEmpty() ? vLojaPadrao : m_vLojaPedido; }

    // The per-store calculated fields of the catalogue tables.
    StoreFields &storeFields() const { return *m_storeFields; }

    // --- the parts above data/
    // The part's object of this run (the price routines, the current orders, the transfers in
    // flight), created on first use as Part(Session &), or Part() when it needs no session,
    // and destroyed with the session, the last created first. A part reaches its own through
    // a function of its header (pricing(session), currentOrder(session, kind)).
    template<class Part> Part &part()
    {
        const std::type_index type(typeid(Part));
        for (const PartSlot &slot : m_parts)
            if (slot.type == type)
                return *static_cast<Part *>(slot.object.get());
        std::shared_ptr<Part> object;
        if constexpr (std::is_constructible_v<Part, Session &>)
            object = std::make_shared<Part>(*this);
        else
            object = std::make_shared<Part>();
        Part &created = *object;
        m_parts.push_back({type, std::move(object)});
        return created;
    }

private:
    struct PartSlot
    {
        std::type_index type;
        std::shared_ptr<void> object;
    };

    Prompts *m_prompts;
    std::unique_ptr<TDmDados> m_dm;
    std::unique_ptr<StoreFields> m_storeFields;
    QString m_vLojaPedido;
    std::vector<PartSlot> m_parts;
};

} // namespace vorpex
