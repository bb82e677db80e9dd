#pragma once

#include "data/accounts.h"
#include "data/folders.h"
#include "data/sqlengine.h"
#include "data/updatecontrol.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vorpex {

class Session;
class Table;
class TablePrefetch;

// The data module of a session: owns every table for the whole run, loads the session's
// edition from its files, registers the tables with the local SQL engine, backs up the user
// files and refreshes the account identity in the settings record.
class TDmDados : public QObject
{
    Q_OBJECT

public:
    explicit TDmDados(Session &session, QObject *parent = nullptr);
    ~TDmDados() override;

    // Catalogue, settings and update-control tables.
    Table *TbProdutos = nullptr;
    Table *TbFiltro = nullptr;
    Table *TbParPr = nullptr;
    Table *TbGrupos = nullptr;
    Table *TbSegment = nullptr;
    Table *TbMontadora = nullptr;
    Table *TbNumFab = nullptr;
    Table *TbSimilaridades = nullptr;
    Table *TbSimilaridades2 = nullptr;
    Table *TbSugestoes = nullptr;
    Table *TbLojas = nullptr;
    Table *TbVendedores = nullptr;
    Table *TbUsuarios = nullptr;
    Table *TbLocal = nullptr;
    Table *TbFrases = nullptr;
    Table *TbMens = nullptr;
    Table *TbPrazos = nullptr;
    Table *TbPolPrazos = nullptr;
    Table *TbPolitcom = nullptr;
    Table *TbCDVF = nullptr;
    Table *TbTpEntrega = nullptr;
    Table *TbFormas = nullptr;
    Table *TbTransp = nullptr;
    Table *TbMain = nullptr;
    // Orders, quotations, customers and the other user tables.
    Table *TbItensPE = nullptr;
    Table *TbItensPao = nullptr;
    Table *TbPedVCG = nullptr;
    Table *TbPedPDG = nullptr;
    Table *TbItensVCG = nullptr;
    Table *TbItensPDG = nullptr;
    Table *TbItensOrc = nullptr;
    Table *TbOrcGeral = nullptr;
    Table *TbSimulacao = nullptr;
    Table *TbCliente = nullptr;
    Table *TbLembretes = nullptr;
    Table *TbEtiquetas = nullptr;
    Table *TbContas = nullptr;

    Table *table(const QString &name) const;

    // The program folder holds the catalogue; the documents folder the user's own data.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    void setDocumentsFolder(const QString &folder) { m_documentsFolder = folder; }
    Folders folders(const QString &edition) const;
    Folders folders() const;
    Session &session() const { return m_session; }
    // The session's edition and default store (Session::Sistema, Session::vLojaPadrao).
    QString edition() const;
    QString vLojaPadrao() const;

    SqlEngine &sql() { return m_sql; }

    // Byte images of the catalogue tables in the user data folder make later starts quick.
    void setLoadCacheEnabled(bool enabled) { m_useLoadCache = enabled; }

    // Loads one table; raises Error with the user's message on a missing or damaged file.
    void CarregarTabela(Table *table, const QString &fileName);
    // Loads every table of the session's edition, sets the session's default store from the
    // settings record, sets up the local SQL engine and the browse list, makes the backup.
    void CarregarDados();
    // Rotates the backups and copies the user files; a failure is shown, never raised.
    void Backup();
    // Copies the account identity into the settings record when it differs.
    void AtualizarMain();
    // Writes a user table whole to its file in the user data folder (a catalogue table the
    // program changes, to its file in the catalogue folder).
    void saveUserTable(Table *table);
    // The file a user table is written to (its folder is made when missing). Throws Error for
    // a table that is never written.
    QString userTablePath(const Table *table) const;

    UpdateControl updateControl() const;
    UpdateControl updateControl(const QString &edition) const { return UpdateControl(m_programFolder, edition); }
    std::optional<AccountRecord> principalAccount();

    // Waits until the load images of the last load are written (done on destruction).
    void waitForLoadImages();
    // Every product row in the order of the result list (by description), as loaded.
    const std::vector<quint32> &browseOrder() const { return m_browseOrder; }

    // Loading progress: called once per gauge step with the step's text; a null text
    // advances the gauge and keeps the text.
    std::function<void(const QString &)> onStep;
    // The last product code the similar-items filter accepted.
    QString CodigoSimilaridadesAnterior;

private:
    void step(const QString &text);
    void loadAccounts();

    Session &m_session;
    std::map<QString, std::unique_ptr<Table>> m_tables;
    SqlEngine m_sql;
    QString m_programFolder;
    QString m_documentsFolder;
    std::vector<quint32> m_browseOrder;
    bool m_accountsLoaded = false;
    bool m_useLoadCache = true;
    TablePrefetch *m_prefetch = nullptr; // catalogue files being read ahead, while loading
    // The last load's reader, kept while it writes load images in the background.
    std::unique_ptr<TablePrefetch> m_loader;
};

} // namespace vorpex
