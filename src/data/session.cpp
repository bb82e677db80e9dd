#include "data/session.h"

#include "data/dmdados.h"
#include "data/storefields.h"
#include "data/table.h"

namespace vorpex {

Session::Session(Prompts &prompts)
    : m_prompts(&prompts)
    , m_dm(std::make_unique<TDmDados>(*this))
    , m_storeFields(std::make_unique<StoreFields>(*this))
{}

Session::~Session()
{
    // The parts hold references into the tables: they go first, the last created first.
    while (!m_parts.empty())
        m_parts.pop_back();
    m_storeFields.reset();
    m_dm.reset();
}

void Session::setLojaPedido(const QString &store)
{
    m_vLojaPedido = store;
    Table::invalidateCalculations();
}

} // namespace vorpex
