/*
 * Owns one Table per non-program schema and loads them in a fixed sequence of steps, each
 * reporting a splash text. Worker threads in a TablePrefetch read catalogue files ahead while the
 * main thread takes each table in turn. User files are copied from the catalogue when their user
 * copy is missing, and only the user copy is read. After the sequence, selected tables are
 * registered with the SQL engine and the product browse order is read from or written to a cache.
 * Then the user files are backed up and load images are handed on for writing.
 */
#include "data/dmdados.h"

#include "data/column.h"
#include "data/cripto.h"
#include "data/datalog.h"
#include "data/error.h"
#include "data/loadedtablefiles.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablecache.h"
#include "data/tablefile.h"
#include "data/tableprefetch.h"
#include "data/tableschema.h"
#include "data/userbackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <thread>

namespace vorpex {

namespace {

// Files kept in the user data folder (first copies come with the catalogue).
bool isUserFile(const QString &fileName)
{
    // Names compare exactly and case-sensitively. A listed file is read from the user folder;
    // every other file is read from the catalogue folder.
    static const QStringList names = {
        QStringLiteral("USUARIOS.FDS"), QStringLiteral("PEDVCG.FDS"),   QStringLiteral("PEDPDG.FDS"),
        QStringLiteral("SIMULA.FDS"),   QStringLiteral("ProdCli.FDS"),  QStringLiteral("CLIENTE.FDS"),
        QStringLiteral("ITENSORC.FDS"), QStringLiteral("ORCGERAL.FDS"), QStringLiteral("ITENSVC.FDS"),
        QStringLiteral("ITENSPD.FDS"),  QStringLiteral("ITENSPDG.FDS"), QStringLiteral("MAIN.FDS"),
        QStringLiteral("LEMBRETES.FDS"), QStringLiteral("ETIQUETAS.FDS"), QStringLiteral("ITENSVCG.FDS"),
        QStringLiteral("CONTAS.FDS")};
    return names.contains(fileName);
}

// No file should ever need more memory than there is: one that asks for it is damaged.
const QString OutOfMemory = QStringLiteral("memória insuficiente para ler o arquivo");

// One loading step. An empty index means the table gets no active index; CarregarDados tests this
// through its first character.
struct LoadStep
{
    const char *text;
    const char *table;
    const char *file;
    const char *index;
};

// The loading sequence: splash text, table, file and the index made active after loading.
const LoadStep LoadSteps[] = {
    {"Carregando: Configurações Gerais", "TbMain", "MAIN.FDS", ""},
    {"Carregando: Lembretes", "TbLembretes", "LEMBRETES.FDS", ""},
    {"Carregando: Mensagens", "TbMens", "MENS.FDS", ""},
    {"Carregando: Lojas", "TbLojas", "LOJAS.FDS", "CODLOJA"},
    {"Carregando: Vendedores", "TbVendedores", "VENDEDOR.FDS", "NOME"},
    {"Carregando: Usuários", "TbUsuarios", "USUARIOS.FDS", "NOME"},
    {"Carregando: Locais", "TbLocal", "LOCAL.FDS", "LOJA_LOCAL"},
    {"Carregando: Grupos", "TbGrupos", "GRUPOS.FDS", "CODIGO"},
    {"Carregando: Montadoras", "TbMontadora", "MONTAD.FDS", "CODMONTAD"},
    {"Carregando: Simulação", "TbSimulacao", "SIMULA.FDS", ""},
    {"Carregando: Frases", "TbFrases", "FRASES.FDS", ""},
    {"Carregando: Configurações de Clientes", "TbCDVF", "CDVF.FDS", "CDC"},
    {"Carregando: Políticas Comerciais", "TbPolitcom", "POLCOM.FDS", "CDC_CDP"},
    {"Carregando: Clientes", "TbCliente", "CLIENTE.FDS", "CODIGO"},
    {"Carregando: Segmentos", "TbSegment", "SEGMENT.FDS", "SEG"},
    {"Carregando: Preços", "TbParPr", "PARPR.FDS", "CODIGO_LA"},
    {"Carregando: Prazos", "TbPrazos", "PRAZOS.FDS", ""},
    {"Carregando: Políticas de Prazos", "TbPolPrazos", "POLPRAZO.FDS", "DESCRICAO"},
    {"Carregando: Itens de Orçamento", "TbItensOrc", "ITENSORC.FDS", ""},
    {"Carregando: Tipos de Entregas", "TbTpEntrega", "TENTREGA.FDS", "DESCRICAO"},
    {"Carregando: Formas de Pagamento", "TbFormas", "FORMAS.FDS", ""},
    {"Carregando: Itens da venda casada", "TbItensPE", "ITENSVC.FDS", "COD"},
    {"Carregando: Itens do pão diário", "TbItensPao", "ITENSPD.FDS", "COD"},
    {"Carregando: Orçamentos", "TbOrcGeral", "ORCGERAL.FDS", "NUMORC"},
    {"Carregando: Pedidos da Venda Casada", "TbPedVCG", "PEDVCG.FDS", "NUM"},
    {"Carregando: Itens da Venda Casada", "TbItensVCG", "ITENSVCG.FDS", "NUM"},
    {"Carregando: Transportadoras", "TbTransp", "TRANSP.FDS", "TRAN"},
    {"Carregando: Pedidos do Pão Diário", "TbPedPDG", "PEDPDG.FDS", "NUM"},
    {"Carregando: Itens do Pão Diário", "TbItensPDG", "ITENSPDG.FDS", "NUM"},
    {"Carregando: Produtos", "TbProdutos", "PRODUTO.FDS", "CODIGO"},
    {"Carregando: Etiquetas", "TbEtiquetas", "ETIQUETAS.FDS", ""},
    {"Carregando: Sugestões", "TbSugestoes", "SUGESTOES.FDS", "COMPRADO"},
    {"Carregando: Números de Fábrica", "TbNumFab", "NUMFAB.FDS", "CODIGO"},
};

// Tables the local SQL engine sees, each registered with its own step text.
const std::pair<const char *, const char *> SqlTables[] = {
    {"TbProdutos", "Carregando: Produtos"},
    {"TbOrcGeral", "Carregando: Orçamento"},
    {"TbPedVCG", "Carregando: Pedidos Venda Casada"},
    {"TbItensVCG", "Carregando: Itens da Venda Casada"},
    {"TbVendedores", "Carregando: Vendedores"},
    {"TbLocal", "Carregando: Locais"},
    {"TbPedPDG", "Carregando: Pedidos do Pão Diário"},
    {"TbItensPDG", "Carregando: Itens do Pão Diário"},
};

// The products by description as "SELECT rowid FROM TbProdutos ORDER BY ESPECIF" gives
// them (nulls first, then the UTF-8 bytes, equal ones by row id), sorted on two threads.
std::vector<quint32> browseOrderOf(const Table &products)
{
    const Column &description = products.column(products.field(QStringLiteral("ESPECIF")));
    // The ids cover every physical row, from 0 to physicalRowCount() - 1, before sorting.
    std::vector<quint32> ids(std::size_t(products.physicalRowCount()));
    std::iota(ids.begin(), ids.end(), 0u);
    // Nulls sort before any text, and two nulls are equal. Two texts compare bytewise on their
    // common prefix and then shorter first, so "AB" comes before "ABC" and before "AC".
    const auto less = [&description](quint32 a, quint32 b) {
        const bool nullA = description.isNull(a), nullB = description.isNull(b);
        if (nullA || nullB)
            return nullA && !nullB;
        const std::string_view x = description.utf8(a), y = description.utf8(b);
        const int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        return c != 0 ? c < 0 : x.size() < y.size();
    };
    // Each half is sorted stably on its own. std::merge takes from the first range on ties, and
    // the first half holds the lower ids, so equal descriptions stay in row-id order overall.
    const auto middle = ids.begin() + std::ptrdiff_t(ids.size() / 2);
    // The thread captures ids and less by reference; it must be joined before the merge reads the
    // first half.
    std::thread first([&]() { std::stable_sort(ids.begin(), middle, less); });
    std::stable_sort(middle, ids.end(), less);
    first.join();
    std::vector<quint32> order(ids.size());
    std::merge(ids.begin(), middle, middle, ids.end(), order.begin(), less);
    return order;
}

} // namespace

TDmDados::TDmDados(Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    // Create every table first so lookups, links and queries can name each other.
    for (const TableSchema &schema : tableSchemas()) {
        // Program-folder schemas get no Table, so table() returns null for them and the
        // applySchema loop skips them.
        if (schema.folder == TableFolder::Program)
            continue; // the update-control record is read afresh by its routines
        m_tables[schema.name] = std::make_unique<Table>(schema.name, this);
    }
    // applySchema resolves lookup and master tables through this lookup; unknown names give null.
    const auto byName = [this](const QString &name) { return table(name); };
    for (const TableSchema &schema : tableSchemas())
        if (Table *t = table(schema.name))
            applySchema(*t, schema, byName);

    // The two arrays pair by position: members[i] is set from the table named names[i]. An entry
    // must go into both arrays at the same place, since the static_assert checks only that the
    // lengths match.
    Table **members[] = {&TbProdutos,  &TbFiltro,    &TbParPr,     &TbGrupos,    &TbSegment,   &TbMontadora,
                       &TbNumFab,    &TbSimilaridades, &TbSimilaridades2, &TbSugestoes, &TbLojas, &TbVendedores,
                       &TbUsuarios,  &TbLocal,     &TbFrases,    &TbMens,      &TbPrazos,    &TbPolPrazos,
                       &TbPolitcom,  &TbCDVF,      &TbTpEntrega, &TbFormas,    &TbTransp,    &TbMain,
                       &TbItensPE,   &TbItensPao,  &TbPedVCG,    &TbPedPDG,    &TbItensVCG,  &TbItensPDG,
                       &TbItensOrc,  &TbOrcGeral,  &TbSimulacao, &TbCliente,   &TbLembretes, &TbEtiquetas,
                       &TbContas};
    const char *names[] = {"TbProdutos",  "TbFiltro",    "TbParPr",     "TbGrupos",    "TbSegment",   "TbMontadora",
                           "TbNumFab",    "TbSimilaridades", "TbSimilaridades2", "TbSugestoes", "TbLojas", "TbVendedores",
                           "TbUsuarios",  "TbLocal",     "TbFrases",    "TbMens",      "TbPrazos",    "TbPolPrazos",
                           "TbPolitcom",  "TbCDVF",      "TbTpEntrega", "TbFormas",    "TbTransp",    "TbMain",
                           "TbItensPE",   "TbItensPao",  "TbPedVCG",    "TbPedPDG",    "TbItensVCG",  "TbItensPDG",
                           "TbItensOrc",  "TbOrcGeral",  "TbSimulacao", "TbCliente",   "TbLembretes", "TbEtiquetas",
                           "TbContas"};
    static_assert(std::size(members) == std::size(names));
    for (std::size_t i = 0; i < std::size(members); ++i) {
        *members[i] = table(QLatin1String(names[i]));
        // Debug builds stop here when a name has no table; release builds leave that member null.
        Q_ASSERT(*members[i]);
    }
}

TDmDados::~TDmDados()
{
    waitForLoadImages(); // before the tables they are written from go
    m_sql.close();
}

Table *TDmDados::table(const QString &name) const
{
    const auto it = m_tables.find(name);
    // Unknown names give null; no table is created.
    return it == m_tables.end() ? nullptr : it->second.get();
}

Folders TDmDados::folders(const QString &edition) const
{
    return Folders(m_programFolder, m_documentsFolder, edition);
}

QString TDmDados::edition() const
{
    return m_session.Sistema;
}

QString TDmDados::vLojaPadrao() const
{
    return m_session.vLojaPadrao;
}

Folders TDmDados::folders() const
{
    return folders(m_session.Sistema);
}

UpdateControl TDmDados::updateControl() const
{
    return UpdateControl(m_programFolder, m_session.Sistema);
}

void TDmDados::step(const QString &text)
{
    // Without a handler, progress texts are dropped.
    if (onStep)
        onStep(text);
}

void TDmDados::CarregarTabela(Table *table, const QString &fileName)
{
    const Folders f = folders();
    const QString catalogueFile = Folders::file(f.catalogue(), fileName);
    // For a user file, a missing user copy is first made from the catalogue copy. Only the user
    // copy is ever read.
    if (isUserFile(fileName)) {
        const QString userFile = Folders::file(f.user(), fileName);
        if (!QFileInfo(userFile).isFile()) {
            if (!QFileInfo(catalogueFile).isFile())
                throw Error(QStringLiteral("ARQUIVO DA PASTA DO USUÁRIO NÃO LOCALIZADO: ") + Folders::native(catalogueFile));
            // Whether the copy worked is judged by the isFile check that follows.
            QDir().mkpath(f.user());
            QFile::copy(catalogueFile, userFile);
        }
        if (!QFileInfo(userFile).isFile())
            throw Error(QStringLiteral("ARQUIVO DA PASTA DO USUÁRIO NÃO LOCALIZADO: ") + Folders::native(userFile));
        // Load errors are raised again with the path in front and the inner message after a
        // carriage return. Running out of memory is reported as a damaged file.
        try {
            TableFile::load(*table, userFile);
        } catch (const Error &e) {
            throw Error(QStringLiteral("ARQUIVO DA PASTA DO USUÁRIO CORROMPIDO: ") + Folders::native(userFile) + u'\r'
                        + e.message());
        } catch (const std::bad_alloc &) {
            throw Error(QStringLiteral("ARQUIVO DA PASTA DO USUÁRIO CORROMPIDO: ") + Folders::native(userFile) + u'\r'
                        + OutOfMemory);
        }
        return;
    }
    if (!QFileInfo(catalogueFile).isFile())
        throw Error(QStringLiteral("ARQUIVO DA PASTA DADOS NÃO LOCALIZADO: ") + Folders::native(catalogueFile));
    try {
        // m_prefetch is set only while CarregarDados runs. Outside it, or for a file not queued,
        // the file is read directly.
        if (m_prefetch && m_prefetch->has(catalogueFile)) {
            TableFile::removeStaleTemporaries(catalogueFile);
            TableRows rows = m_prefetch->take(catalogueFile);
            // The index name is copied before rows is moved into the table. When it is set, the
            // table is told its rows already stand in that index's order.
            const QString inOrderOf = rows.inOrderOf;
            table->replaceRows(std::move(rows));
            if (!inOrderOf.isEmpty())
                table->assumeIndexOrder(inOrderOf);
        } else {
            TableFile::load(*table, catalogueFile);
        }
    } catch (const Error &e) {
        throw Error(QStringLiteral("ARQUIVO DA PASTA DADOS CORROMPIDO: ") + Folders::native(catalogueFile) + u'\r'
                    + e.message());
    } catch (const std::bad_alloc &) {
        throw Error(QStringLiteral("ARQUIVO DA PASTA DADOS CORROMPIDO: ") + Folders::native(catalogueFile) + u'\r'
                    + OutOfMemory);
    }
}

// Lists every file the loading sequence reads, in step order, then the two similarity files read
// after it; user files are included.
QStringList loadedTableFiles()
{
    QStringList names;
    for (const LoadStep &s : LoadSteps)
        names << QLatin1String(s.file);
    names << QStringLiteral("SIMILARIDADES.FDS") << QStringLiteral("CESIMIL.FDS");
    return names;
}

void TDmDados::CarregarDados()
{
    const QString edition = m_session.Sistema;
    // A reload makes the next principalAccount call read the accounts again.
    m_accountsLoaded = false;
    m_sql.open();

    // Catalogue files are read ahead on worker threads, in step order; each step still
    // takes its table, and reports its error, in the order of the sequence.
    waitForLoadImages();
    const QString cacheFolder = m_useLoadCache ? Folders::file(folders().user(), QStringLiteral("Cache")) : QString();
    // This replacement comes after waitForLoadImages above, so the previous load finishes writing
    // its images before the tables they come from are reloaded. With the load cache off, the cache
    // folder passed here is empty, as are the order file and key below.
    m_loader = std::make_unique<TablePrefetch>(QThread::idealThreadCount(), cacheFolder);
    TablePrefetch &prefetch = *m_loader;
    {
        // In the order the steps take them: the main thread indexes each table while the
        // workers read the next ones.
        QList<Table *> ahead;
        // Only catalogue files are queued, in the order the steps take them; user files are read
        // when their step comes.
        const QString catalogue = folders().catalogue();
        for (const LoadStep &s : LoadSteps)
            if (!isUserFile(QLatin1String(s.file)))
                ahead.append(table(QLatin1String(s.table)));
        // The similarity tables are queued last, matching the order in which they are taken after
        // the sequence.
        ahead << TbSimilaridades2 << TbSimilaridades;
        for (Table *t : ahead)
            prefetch.add(Folders::file(catalogue, findSchema(t->name())->fileName), t->storedFields());
    }
    // Reset puts m_prefetch back to null however this function ends, a thrown Error included, so
    // CarregarTabela called after loading reads files directly.
    m_prefetch = &prefetch;
    struct Reset
    {
        TablePrefetch *&p;
        ~Reset() { p = nullptr; }
    } reset{m_prefetch};

    // The first step loads MAIN.FDS, so the settings record is available right after it.
    bool first = true;
    for (const LoadStep &s : LoadSteps) {
        step(QString::fromUtf8(s.text));
        Table *t = table(QLatin1String(s.table));
        CarregarTabela(t, QLatin1String(s.file));
        // A listed index the table lacks stops the whole load with an Error naming the table and
        // the index.
        if (*s.index && !t->setActiveIndex(QLatin1String(s.index)))
            throw Error(QStringLiteral("%1: índice %2 não encontrado").arg(t->name(), QLatin1String(s.index)));
        if (first) {
            // The default store is needed by every later step and calculated field.
            const int f = TbMain->field(QStringLiteral("IDEMPFAT"));
            // No current row, or a null IDEMPFAT, gives an empty default store. Otherwise the
            // integer is zero-padded to two digits, so 7 becomes "07" and 123 stays "123".
            const int row = TbMain->currentRowId();
            m_session.vLojaPadrao =
                row < 0 || TbMain->isNull(row, f)
                    ? QString()
                    : QStringLiteral("%1").arg(TbMain->integer(row, f), 2, 10, QLatin1Char('0'));
            first = false;
        }
    }

    // The engine's table list is cleared first, so a second load starts from an empty list.
    m_sql.clearTables();
    for (const auto &[name, text] : SqlTables) {
        step(QString::fromUtf8(text));
        m_sql.registerTable(table(QLatin1String(name)));
    }

    // The similarity files, queued last, are taken here, and their indexes are set by name.
    step(QStringLiteral("Carregando: Similaridades Otimizadas"));
    CarregarTabela(TbSimilaridades2, QStringLiteral("SIMILARIDADES.FDS"));
    TbSimilaridades2->setActiveIndex(QStringLiteral("CODORIGINAL"));
    step(QStringLiteral("Carregando: Similaridades"));
    CarregarTabela(TbSimilaridades, QStringLiteral("CESIMIL.FDS"));
    TbSimilaridades->setActiveIndex(QStringLiteral("CODIGO"));

    step(QStringLiteral("Carregando: Lançamentos"));
    // The browse order is kept beside the load images, under the product file's key.
    const QString products = Folders::file(folders().catalogue(), findSchema(TbProdutos->name())->fileName);
    // The order file sits in the cache folder, named after the product file plus ".order". Its key
    // comes from TableCache::key over the product path and stored fields.
    const QString orderFile = cacheFolder.isEmpty() ? QString() : Folders::file(cacheFolder, QFileInfo(products).fileName() + QStringLiteral(".order"));
    const QByteArray orderKey = cacheFolder.isEmpty() ? QByteArray() : TableCache::key(products, TbProdutos->storedFields());
    // The cached order is used only when readOrder returns one for the current physical row count.
    // Otherwise the order is sorted afresh and written back.
    if (auto cached = TableCache::readOrder(orderFile, orderKey, std::size_t(TbProdutos->physicalRowCount()))) {
        m_browseOrder = std::move(*cached);
    } else {
        m_browseOrder = browseOrderOf(*TbProdutos);
        TableCache::writeOrder(orderFile, orderKey, m_browseOrder);
    }
    // TbFiltro is given the product row ids in browse order.
    TbFiltro->setRowIds(m_browseOrder);

    step(QStringLiteral("Realizando Backup de Tabelas do Usuário"));
    Backup();

    // Images of the catalogue tables read from their files, for a quicker next start: written
    // once everything is loaded, so that they take no time from the load itself.
    std::vector<std::pair<const Table *, QString>> loaded;
    // Each catalogue-folder table is paired with the file it was read from. The header says
    // storeImages writes their images in the background and waitForLoadImages waits for them.
    for (const TableSchema &schema : tableSchemas())
        if (schema.folder == TableFolder::Catalogue)
            loaded.emplace_back(table(schema.name), Folders::file(folders().catalogue(), schema.fileName));
    prefetch.storeImages(loaded);
    // A null text advances the gauge a last time and keeps the previous text.
    step(QString());
}

void TDmDados::waitForLoadImages()
{
    m_loader.reset();
}

void TDmDados::Backup()
{
    // Both Error and other standard exceptions are shown to the user and swallowed, so loading
    // goes on after a failed backup.
    try {
        UserBackup::run(folders());
    } catch (const Error &e) {
        m_session.prompts().information(QStringLiteral("Erro no backup: ") + e.message());
    } catch (const std::exception &e) {
        m_session.prompts().information(QStringLiteral("Erro no backup: ") +
                                        QString::fromLocal8Bit(e.what()));
    }
}

QString TDmDados::userTablePath(const Table *table) const
{
    const TableSchema *schema = findSchema(table->name());
    // A table with no schema, or with no file name, is never written; asking for its path throws.
    if (!schema || schema->fileName.isEmpty())
        throw Error(QStringLiteral("%1 não é uma tabela gravada").arg(table->name()));
    const Folders f = folders();
    // The customer conditions are the one catalogue table the program writes (a customer's
    // refresh from the ERP); it stays in the catalogue folder it is read from.
    const QString folder = schema->folder == TableFolder::Catalogue ? f.catalogue() : f.user();
    // The folder is created on every call, before any write.
    QDir().mkpath(folder);
    return Folders::file(folder, schema->fileName);
}

void TDmDados::saveUserTable(Table *table)
{
    const QString path = userTablePath(table);
    // A failed save is logged with the table and path, then raised again unchanged for the caller.
    try {
        TableFile::save(*table, path);
    } catch (const std::exception &e) {
        // The file stays as it was; the caller tells the user.
        qCWarning(lcData).noquote()
            << "save of" << table->name() << "to" << path << "failed:" << e.what();
        throw;
    }
}

void TDmDados::loadAccounts()
{
    // The accounts are read once per load; CarregarDados clears the flag.
    if (m_accountsLoaded)
        return;
    const Folders f = folders();
    const QString name = QStringLiteral("CONTAS.FDS");
    // CONTAS.FDS is a user file, so when only the catalogue copy exists CarregarTabela first
    // copies it to the user folder. With neither file present, the table is emptied instead of
    // failing.
    if (QFileInfo(Folders::file(f.user(), name)).isFile() || QFileInfo(Folders::file(f.catalogue(), name)).isFile())
        CarregarTabela(TbContas, name);
    else
        TbContas->clear();
    m_accountsLoaded = true;
}

std::optional<AccountRecord> TDmDados::principalAccount()
{
    loadAccounts();
    return Accounts::principal(*TbContas, m_session.Sistema);
}

void TDmDados::AtualizarMain()
{
    const std::optional<AccountRecord> account = principalAccount();
    if (!account)
        return; // no identity issued for this installation
    const QString key = ChaveCriptografica(m_session.Sistema);
    Table &main = *TbMain;
    // When there is no current row, first() moves to the first row if one exists. On an empty
    // table, one blank row is appended and posted so the fields below have a row to hold them.
    if (main.currentRowId() < 0 && !main.first()) {
        main.append();
        main.post();
    }
    const auto stored = [&](const char *field, const QString &value) {
        // Compare with what the field would hold: its size cuts longer values.
        const int size = main.fieldSize(main.field(QLatin1String(field)));
        // A size of 0 or less leaves the value whole. With size 10, a 14-character value compares
        // by its first 10 characters.
        return size > 0 ? value.left(size) : value;
    };
    const QString codigo = stored("CODIGO", account->codigo);
    const QString cnpj = stored("CNPJ", account->cnpjCpf);
    const QString razao = stored("RAZAO", CriptoTexto(account->razao, key));
    const QString tipo = stored("TIPOUSU", CriptoTexto(account->tipo, key));
    const QString status = stored("STATUS", CriptoTexto(account->status, key));
    // Phone and e-mail are cut to fixed lengths of 14 and 60, not to their field sizes.
    const QString fone = CriptoTexto(account->telefone, key).left(14);
    const QString email = CriptoTexto(account->email, key).left(60);
    const QString razao20 = razao.left(20);

    // Nothing is written when every value already matches. NOMETRANSM and FONETRANSM compare only
    // on the prefixes written below, so a longer stored text with the same start counts as equal.
    if (main.text(QStringLiteral("CODIGO")) == codigo && main.text(QStringLiteral("CNPJ")) == cnpj
        && main.text(QStringLiteral("RAZAO")) == razao && main.text(QStringLiteral("TIPOUSU")) == tipo
        && main.text(QStringLiteral("STATUS")) == status
        && main.text(QStringLiteral("NOMETRANSM")).left(20) == razao20
        && main.text(QStringLiteral("FONETRANSM")).left(14) == fone)
        return;

    main.edit();
    main.setField(QStringLiteral("CODIGO"), codigo);
    main.setField(QStringLiteral("CNPJ"), cnpj);
    main.setField(QStringLiteral("RAZAO"), razao);
    main.setField(QStringLiteral("TIPOUSU"), tipo);
    main.setField(QStringLiteral("STATUS"), status);
    // NOMEUSU gets the razao only when its text, passed through CriptoTexto with the key, is
    // empty; a name already set is kept.
    if (CriptoTexto(main.text(QStringLiteral("NOMEUSU")), key).isEmpty())
        main.setField(QStringLiteral("NOMEUSU"), razao);
    main.setField(QStringLiteral("NOMETRANSM"), razao20);
    main.setField(QStringLiteral("FONETRANSM"), fone);
    // An e-mail already set is never overwritten.
    if (main.text(QStringLiteral("EMAILTRANS")).isEmpty())
        main.setField(QStringLiteral("EMAILTRANS"), email);
    main.post();
    // The changed record goes straight to its file; a failure throws from saveUserTable.
    saveUserTable(&main);
}

} // namespace vorpex
