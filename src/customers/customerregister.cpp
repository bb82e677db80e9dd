/*
 * Stores the ERP's reply for one customer in the local register and drives the requests that fetch
 * it. ImportarCliente and AtualizarCliente each start a TWebQuorel query. Its reply callback runs
 * addImportedCustomer or refreshRegisteredCustomer, which check the reply in a fixed order and
 * change tables only through a TableChange, so an error can be rolled back. Each outcome becomes a
 * CustomerReport that is logged or shown through the prompts and then passed to done.
 */
#include "customers/customerregister.h"

#include "customers/customerrecord.h"
#include "customers/customerslog.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "services/twebquorel.h"

#include <exception>
#include <memory>

namespace vorpex {

namespace {

const QString Unexpected = QStringLiteral("Erro inesperado. Não foi possível consultar o cliente.");

CustomerReport report(CustomerOutcome outcome, MessageKind kind, const QString &text,
                      qint64 codigo = 0)
{
    return {outcome, kind, text, codigo};
}

// Every unexpected outcome passes through here, so each one is logged with its detail. The shown
// text is the fixed message, followed by "DETALHE:" and the detail after two carriage returns when
// there is a detail.
CustomerReport unexpected(const QString &detail, qint64 codigo = 0)
{
    qCWarning(lcCustomers).noquote() << "customer" << codigo << "not stored:" << detail;
    return report(CustomerOutcome::Unexpected, MessageKind::Error,
                  detail.isEmpty() ? Unexpected
                                   : Unexpected + QStringLiteral("\r\rDETALHE: ") + detail,
                  codigo);
}

// The TbCDVF row of the customer: its CDC is the enciphered code. Found without moving the
// table's cursor (the prices follow it).
int policyRow(const Table &cdvf, const QString &edition, qint64 code)
{
    const int cdc = cdvf.field(QStringLiteral("CDC"));
    // The code is enciphered once and compared with each stored CDC text, so no row has to be
    // deciphered.
    const QString wanted = encipher(QString::number(code), edition);
    for (int row = 0; row < cdvf.physicalRowCount(); ++row)
        if (cdvf.text(row, cdc) == wanted)
            return row;
    return -1;
}

} // namespace

CustomerReport addImportedCustomer(TDmDados &dm, const CustomerResult &reply)
{
    // The checks run in this order: no answer from the ERP is Failed, an answer without a customer
    // is NotFound, a code that is not a customer code is Unexpected, and a code already present is
    // AlreadyRegistered. Only after all four is anything touched.
    if (!reply.ok)
        return report(CustomerOutcome::Failed, MessageKind::Error,
                      QStringLiteral("Não foi possível importar o cliente.\r\rDETALHE: ") +
                          reply.message);
    if (!reply.cliente.resposta)
        return report(CustomerOutcome::NotFound, MessageKind::Error,
                      QStringLiteral("O cliente não foi localizado."));
    Table &clientes = *dm.TbCliente;
    const std::optional<qint64> code = customerCode(reply.cliente.codigo);
    if (!code)
        return unexpected(QStringLiteral("código de cliente inválido na resposta: \"%1\"")
                              .arg(reply.cliente.codigo));
    if (customerRow(clientes, *code) >= 0)
        return report(CustomerOutcome::AlreadyRegistered, MessageKind::Information,
                      QStringLiteral("O cliente já se encontra cadastrado. Utilize o botão "
                                     "Atualizar caso queira atualizar seus dados."),
                      *code);
    // The change covers TbCliente only; an Error while building or appending the row is rolled
    // back before it is reported.
    TableChange change(dm, {&clientes});
    try {
        clientes.appendRow(customerValues(clientes, reply.cliente));
    } catch (const Error &e) {
        change.rollback();
        return unexpected(e.message(), *code);
    }
    // A non-empty text from save is the failure detail and is reported as unexpected.
    if (const QString error = change.save(); !error.isEmpty())
        return unexpected(error, *code);
    qCInfo(lcCustomers) << "customer" << *code << "imported";
    return report(CustomerOutcome::Added, MessageKind::Information,
                  QStringLiteral("O cliente foi adicionado com sucesso."), *code);
}

CustomerReport refreshRegisteredCustomer(TDmDados &dm, const QString &edition, qint64 code,
                                         const CustomerResult &reply)
{
    if (!reply.ok)
        return report(CustomerOutcome::Failed, MessageKind::Error,
                      QStringLiteral("Não foi possível atualizar o cliente.\r\rDETALHE: ") +
                          reply.message,
                      code);
    if (!reply.cliente.resposta)
        return report(CustomerOutcome::NotFound, MessageKind::Error,
                      QStringLiteral("O cliente não foi localizado."), code);
    Table &clientes = *dm.TbCliente;
    Table &cdvf = *dm.TbCDVF;
    // The row is found by the code that was asked for, while the values carry the code the ERP
    // replied with. The two may differ, and the row then takes the replied one.
    const int row = customerRow(clientes, code);
    if (row < 0)
        return unexpected(QStringLiteral("cliente %1 não está mais cadastrado").arg(code), code);
    QVariantList values;
    try {
        // Building the values before any change is opened means a reply with a bad code fails
        // first. It also guarantees that replied below holds a value.
        values = customerValues(clientes, reply.cliente);
    } catch (const Error &e) {
        return unexpected(e.message(), code);
    }
    const std::optional<qint64> replied = customerCode(reply.cliente.codigo);
    // Another registered customer under the replied code would make the register ambiguous.
    if (const int other = customerRow(clientes, *replied); other >= 0 && other != row)
        return unexpected(QStringLiteral("o código %1 já pertence a outro cliente").arg(*replied),
                          code);

    // The customer conditions are written only when the customer has a row there.
    const int policy = policyRow(cdvf, edition, *replied);
    // TbCDVF joins the change only when the customer has a policy row. For example, when no CDC
    // matches the enciphered replied code, policy is -1 and the change covers TbCliente alone.
    std::unique_ptr<TableChange> change =
        policy >= 0
            ? std::make_unique<TableChange>(dm, std::initializer_list<Table *>{&cdvf, &clientes})
            : std::make_unique<TableChange>(dm, std::initializer_list<Table *>{&clientes});
    try {
        if (policy >= 0) {
            const int stsft = cdvf.field(QStringLiteral("STSFT"));
            // The status is cut to its field's size before it is enciphered, and calculations are
            // invalidated right after TbCDVF changes.
            cdvf.setValue(policy, stsft,
                          encipher(reply.cliente.STSFT.left(cdvf.fieldSize(stsft)), edition));
            Table::invalidateCalculations();
        }
        for (int f = 0; f < values.size(); ++f)
            clientes.setValue(row, f, values[f]);
    } catch (const Error &e) {
        change->rollback();
        // Calculations are invalidated again after a rollback or a failed save, so none computed
        // from the discarded status is kept.
        Table::invalidateCalculations();
        return unexpected(e.message(), code);
    }
    if (const QString error = change->save(); !error.isEmpty()) {
        Table::invalidateCalculations();
        return unexpected(error, code);
    }
    qCInfo(lcCustomers) << "customer" << code << "updated"
                        << (policy >= 0 ? "with its policy status" : "(no policy row)");
    // The report carries the replied code, which is the one the row now holds.
    return report(CustomerOutcome::Updated, MessageKind::Information,
                  QStringLiteral("O cliente foi atualizado com sucesso."), *replied);
}

CustomerRegister::CustomerRegister(TDmDados &dm, Prompts &prompts, Transfers &transfers,
                                   HttpCredentials credentials, QString edition)
    : m_dm(dm)
    , m_prompts(prompts)
    , m_transfers(transfers)
    , m_credentials(std::move(credentials))
    , m_edition(std::move(edition))
{}

TransferHandle CustomerRegister::ImportarCliente(const QString &id, bool mensagens,
                                                 QObject *receiver,
                                                 std::function<void(const CustomerReport &)> done,
                                                 Progress progress)
{
    qCInfo(lcCustomers).noquote() << "import of customer" << id << "asked";
    try {
        TWebQuorel web(m_transfers, m_credentials);
        return web.ConsultarCliente(
            id, receiver,
            [&dm = m_dm, &prompts = m_prompts, mensagens, done, id](const CustomerResult &reply) {
                CustomerReport r;
                try {
                    r = addImportedCustomer(dm, reply);
                } catch (const std::exception &e) {
                    r = unexpected(QString::fromUtf8(e.what()));
                }
                // Failed and NotFound are always logged, whatever mensagens says;
                // AlreadyRegistered goes unshown when mensagens is false.
                if (r.outcome == CustomerOutcome::Failed || r.outcome == CustomerOutcome::NotFound)
                    qCInfo(lcCustomers).noquote() << "customer" << id << "not imported:" << r.text;
                if (mensagens || r.outcome == CustomerOutcome::Unexpected)
                    prompts.show(r.kind, r.text);
                if (done)
                    done(r);
            },
            std::move(progress));
    } catch (const std::exception &e) {
        // When the query cannot even be started, the error is shown and done runs before this
        // returns an empty handle, so callers must cope with done running at once.
        const CustomerReport r = unexpected(QString::fromUtf8(e.what()));
        m_prompts.show(r.kind, r.text);
        if (done)
            done(r);
        return {};
    }
}

TransferHandle CustomerRegister::AtualizarCliente(qint64 code, QObject *receiver,
                                                  std::function<void(const CustomerReport &)> done,
                                                  Progress progress)
{
    qCInfo(lcCustomers) << "update of customer" << code << "asked";
    try {
        TWebQuorel web(m_transfers, m_credentials);
        return web.ConsultarCliente(
            QString::number(code), receiver,
            [&dm = m_dm, &prompts = m_prompts, edition = m_edition, code,
             done](const CustomerResult &reply) {
                CustomerReport r;
                try {
                    r = refreshRegisteredCustomer(dm, edition, code, reply);
                } catch (const std::exception &e) {
                    r = unexpected(QString::fromUtf8(e.what()), code);
                }
                // Unlike an import, every outcome of an update is shown.
                prompts.show(r.kind, r.text);
                if (done)
                    done(r);
            },
            std::move(progress));
    } catch (const std::exception &e) {
        const CustomerReport r = unexpected(QString::fromUtf8(e.what()), code);
        m_prompts.show(r.kind, r.text);
        if (done)
            done(r);
        return {};
    }
}

} // namespace vorpex
