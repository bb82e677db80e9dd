#pragma once

#include "data/prompts.h"
#include "data/serversettings.h"
#include "services/transfers.h"

#include <QString>

#include <functional>

class QObject;

namespace vorpex {

class TDmDados;
struct CustomerResult;

// How an import or an update of one customer ended.
enum class CustomerOutcome {
    Added,             // a new customer in the register
    Updated,           // the customer's data (and policy status) refreshed
    Failed,            // the ERP could not be asked
    NotFound,          // the ERP does not know the customer
    AlreadyRegistered, // an import of a registered customer: nothing changed
    Unexpected,        // the reply could not be stored: nothing changed
};

struct CustomerReport
{
    CustomerOutcome outcome = CustomerOutcome::Unexpected;
    MessageKind kind = MessageKind::None; // of the message to show
    QString text;
    qint64 codigo = 0; // the customer's code, when known
};

// The register's half of an import: the ERP's reply stored as a new TbCliente row and
// "CLIENTE.FDS" written, unless the customer is already registered (then nothing changes).
// All or nothing: a reply that cannot be stored leaves the table and its file as they were.
CustomerReport addImportedCustomer(TDmDados &dm, const CustomerResult &reply);

// The register's half of an update of the customer registered under code: the policy status
// (STSFT) of its TbCDVF row, enciphered, when it has one ("CDVF.FDS" written, else untouched),
// then every field of its TbCliente row ("CLIENTE.FDS" written). All or nothing.
CustomerReport refreshRegisteredCustomer(TDmDados &dm, const QString &edition, qint64 code,
                                         const CustomerResult &reply);

// ImportarCliente and AtualizarCliente: one customer asked of the distributor's ERP on a
// worker (primary service, then secondary), its reply stored on the receiver's thread. The
// outcome is shown through the prompts as described for each, and handed to done. Nothing is
// delivered once the receiver is gone or the handle cancelled.
class CustomerRegister
{
public:
    using Progress = std::function<void(const TransferProgress &)>;

    CustomerRegister(TDmDados &dm, Prompts &prompts, Transfers &transfers,
                     HttpCredentials credentials, QString edition);

    // id: a customer code, a CNPJ or a CPF. With mensagens false only an unexpected error is
    // shown. done(true) only when a new customer was added.
    TransferHandle ImportarCliente(const QString &id, bool mensagens, QObject *receiver,
                                   std::function<void(const CustomerReport &)> done,
                                   Progress progress = {});

    // Refreshes the registered customer with this code from the ERP's reply for it.
    TransferHandle AtualizarCliente(qint64 code, QObject *receiver,
                                    std::function<void(const CustomerReport &)> done,
                                    Progress progress = {});

    TDmDados &dm() const { return m_dm; }
    Prompts &prompts() const { return m_prompts; }

private:
    TDmDados &m_dm;
    Prompts &m_prompts;
    Transfers &m_transfers;
    HttpCredentials m_credentials;
    QString m_edition;
};

} // namespace vorpex
