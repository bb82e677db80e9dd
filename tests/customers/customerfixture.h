/*
 * Builds, for each test, a temporary installation with empty customer tables, two simulated ERP
 * services that serve the same customer records, and a CustomerRegister wired to the session's
 * data module, prompts and transfers. The constructor seeds one registered customer and two policy
 * rows, then saves both tables, so tests can compare file bytes before and after an operation.
 * Helpers read the tables back by code, deciphering the policy table, and turn the register's
 * callback-style calls into direct calls that return the report.
 */
#pragma once

// A session over empty tables in a temporary installation, with two ERP simulators (primary
// and secondary) that know a few customers, for the customer register tests.

#include "../services/erpfixture.h"
#include "awaitresult.h"
#include "testfiles.h"
#include "testsession.h"

#include "customers/customerregister.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/folders.h"
#include "data/session.h"
#include "data/table.h"
#include "services/transfers.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace customerfixture {

using namespace vorpex;

// One customer record as handed to the simulators. Only the code, company name, CNPJ and STSFT
// differ between records, so the fixed values, such as bairro SÃO GERARDO or the numbers in CEP
// and fone, serve as expected values after an import or update.
inline OrderedJson erpCustomer(qint64 code, const std::string &razao, const std::string &cnpj,
                               const std::string &stsft = "S")
{
    OrderedJson c = OrderedJson::object();
    c["codigo"] = code;
    c["razaoSocial"] = razao;
    c["nomeFantasia"] = "PEÇAS DO ZÉ";
    c["CNPJ"] = cnpj;
    c["CGF"] = "06.123.456-7";
    c["endereco"] = "AV. BEZERRA DE MENEZES, 1200";
    c["bairro"] = "SÃO GERARDO";
    c["CEP"] = 60325002;
    c["cidade"] = "FORTALEZA";
    c["UF"] = "CE";
    c["fone"] = 32234455;
    c["fax"] = 0;
    c["email"] = "COMPRAS@PECASDOZE.COM.BR";
    c["STSFT"] = stsft;
    return c;
}

// The customers both services know: 4521 (a CNPJ), 4522 (a CPF), 4523, 123.
inline std::vector<OrderedJson> erpCustomers()
{
    // 4523 is the only record with STSFT N; the others keep the default S.
    return {erpCustomer(4521, "AUTO PEÇAS CONCEIÇÃO LTDA", "11.222.333/0001-81"),
            erpCustomer(4522, "JOÃO DA SILVA", "529.982.247-25"),
            erpCustomer(4523, "OFICINA AÇAÍ", "12.345.678/0001-90", "N"),
            erpCustomer(123, "AUTO PECAS SILVA", "98.765.432/0001-10")};
}

// Members are destroyed in reverse order. customers, built from ts.dm, ts.prompts and transfers,
// therefore goes before them, and dir, declared first, is removed last with everything written
// inside it.
struct Fixture
{
    QTemporaryDir dir;
    TestSession ts;
    Transfers transfers;
    std::unique_ptr<erpfixture::Services> services;
    std::unique_ptr<CustomerRegister> customers;

    Fixture()
    {
        // Both folders lie inside dir. mkpath is needed because the files saved at the end of the
        // constructor are read back from the user and catalogue folders.
        ts.dm.setProgramFolder(dir.filePath(QStringLiteral("programa")));
        ts.dm.setDocumentsFolder(dir.filePath(QStringLiteral("documentos")));
        QDir().mkpath(ts.dm.folders().catalogue());
        QDir().mkpath(ts.dm.folders().user());
        services = std::make_unique<erpfixture::Services>();
        services->primary->setCustomers(erpCustomers());
        services->secondary->setCustomers(erpCustomers());
        ts.session.httpCredentials = erpfixture::testCredentials();
        ts.session.FirstBaseURL = FirstBaseURL;
        ts.session.SecondBaseURL = SecondBaseURL;
        customers = std::make_unique<CustomerRegister>(
            ts.dm, ts.prompts, transfers, erpfixture::testCredentials(), ts.session.Sistema);
        // Customer 9000 is registered; customers 4521 and 9000 have a policy row.
        addCustomer(9000, QStringLiteral("CLIENTE JÁ CADASTRADO"));
        addPolicy(4521, QStringLiteral("N"));
        addPolicy(9000, QStringLiteral("N"));
        // Saving here puts CLIENTE.FDS and CDVF.FDS on disk before any test runs, so a test can
        // take a digest first and show that an operation left the bytes alone.
        ts.dm.saveUserTable(ts.dm.TbCliente);
        ts.dm.saveUserTable(ts.dm.TbCDVF);
    }

    QString userFile(const QString &name) const
    {
        return Folders::file(ts.dm.folders().user(), name);
    }
    QString catalogueFile(const QString &name) const
    {
        return Folders::file(ts.dm.folders().catalogue(), name);
    }

    int addCustomer(qint64 code, const QString &razao)
    {
        Table &c = *ts.dm.TbCliente;
        // CODIGO is stored as a double, matching the real() comparison in customerText. Every
        // other field of the row stays an empty QVariant.
        QVariantList row(c.storedFieldCount());
        row[c.field(QStringLiteral("CODIGO"))] = double(code);
        row[c.field(QStringLiteral("RAZAO"))] = razao;
        return c.appendRow(row);
    }

    void addPolicy(qint64 code, const QString &stsft)
    {
        Table &cdvf = *ts.dm.TbCDVF;
        QVariantList row(cdvf.storedFieldCount());
        // Both the code and the status are enciphered with the session's Sistema as key. Nothing
        // is saved here; the constructor saves afterwards.
        row[cdvf.field(QStringLiteral("CDC"))] =
            encipher(QString::number(code), ts.session.Sistema);
        row[cdvf.field(QStringLiteral("STSFT"))] = encipher(stsft, ts.session.Sistema);
        cdvf.appendRow(row);
    }

    // The plain policy status of a customer; empty when it has no row.
    QString policyStatus(qint64 code) const
    {
        const Table &cdvf = *ts.dm.TbCDVF;
        // The row is found by enciphering the code and comparing ciphertexts. This works only
        // because encipher gives the same text for the same input and key. The first matching row
        // wins.
        const QString cdc = encipher(QString::number(code), ts.session.Sistema);
        for (int row = 0; row < cdvf.physicalRowCount(); ++row)
            if (cdvf.text(row, cdvf.field(QStringLiteral("CDC"))) == cdc)
                return decipher(cdvf.text(row, cdvf.field(QStringLiteral("STSFT"))),
                                ts.session.Sistema);
        return {};
    }

    // A field of the registered customer; "<none>" when the customer is not registered.
    QString customerText(qint64 code, const QString &field) const
    {
        const Table &c = *ts.dm.TbCliente;
        for (int row = 0; row < c.physicalRowCount(); ++row)
            if (c.real(row, c.field(QStringLiteral("CODIGO"))) == double(code))
                return c.text(row, c.field(field));
        return QStringLiteral("<none>");
    }

    std::optional<CustomerReport> importCustomer(const QString &id, bool mensagens)
    {
        // awaitResult hands the register a receiver and a completion callback and returns the
        // report delivered. Tests check that the optional is set before reading it.
        return testfiles::awaitResult<CustomerReport>([&](QObject *receiver, auto done) {
            customers->ImportarCliente(id, mensagens, receiver, done);
        });
    }

    std::optional<CustomerReport> updateCustomer(qint64 code)
    {
        return testfiles::awaitResult<CustomerReport>([&](QObject *receiver, auto done) {
            customers->AtualizarCliente(code, receiver, done);
        });
    }

    int customerRequests() const
    {
        // Sums the clientes requests of both simulators, so a test can prove that no customer
        // query was made, whichever service would have answered.
        return services->primary->requestCount(QStringLiteral("clientes")) +
               services->secondary->requestCount(QStringLiteral("clientes"));
    }
};

} // namespace customerfixture
