/*
 * Defines every table of the program as data and hands those definitions out. Small builder
 * helpers fill the FieldDef, IndexDef and CalcFieldDef aggregates in member order. Per-table
 * functions and buildSchemas combine them into TableSchema values, and tableSchemas builds the
 * whole list once on first use and keeps it for the rest of the run. findSchema and
 * findSchemaByFile search that list, so the pointers they return stay valid as long as the program
 * runs. applySchema copies one definition onto a Table and, through the caller's name-to-table
 * callback, wires lookup tables, master links and query sources.
 */
#include "data/tableschema.h"

namespace vorpex {

namespace {

// Text field of the given size with the fourth member false and an empty format.
FieldDef txt(const QString &name, int size)
{
    return {name, FieldType::Text, size, false, {}};
}
// Same as txt except that the fourth member is set to true; the two builders differ only in that
// flag.
FieldDef enc(const QString &name, int size)
{
    return {name, FieldType::Text, size, true, {}};
}
// Real field; the size is always 0 and the format is optional, empty when omitted.
FieldDef real(const QString &name, const QString &format = {})
{
    return {name, FieldType::Real, 0, false, format};
}
// The remaining field builders all use size 0, a false fourth member and no format, so only the
// type differs between them.
FieldDef integer(const QString &name)
{
    return {name, FieldType::Integer, 0, false, {}};
}
FieldDef date(const QString &name)
{
    return {name, FieldType::Date, 0, false, {}};
}
FieldDef dateTime(const QString &name)
{
    return {name, FieldType::DateTime, 0, false, {}};
}
FieldDef boolean(const QString &name)
{
    return {name, FieldType::Boolean, 0, false, {}};
}
FieldDef binary(const QString &name)
{
    return {name, FieldType::Binary, 0, false, {}};
}

// Index over one or more fields under its own name; a call with a name, a list and optionally a
// flag picks this overload, e.g. index("CODIGO_DESC", {"CODIGO"}, true) gives a descending index
// on CODIGO.
IndexDef index(const QString &name, const QStringList &fields, bool descending = false)
{
    return {name, fields, descending};
}
// Ascending single-field index named after its field: index("CODIGO") builds the same definition
// as index("CODIGO", {"CODIGO"}).
IndexDef index(const QString &field)
{
    return {field, {field}, false};
}

// Calculated-field builders fill name, type, size and format with no fourth flag; calcText is the
// only one that sets a size.
CalcFieldDef calcReal(const QString &name, const QString &format)
{
    return {name, FieldType::Real, 0, format};
}
CalcFieldDef calcText(const QString &name, int size)
{
    return {name, FieldType::Text, size, {}};
}
CalcFieldDef calcDate(const QString &name)
{
    return {name, FieldType::Date, 0, {}};
}

// Display formats shared by the money and balance calculated fields in productStoreFields and
// storePrices.
const QString Money = QStringLiteral("###,##0.00");
const QString Balance = QStringLiteral("###,##0.0");

// Per-store values of a product (default store or the order's store).
QVector<CalcFieldDef> productStoreFields()
{
    // Returned by value, so products and browseList each get their own copy of the same calculated
    // columns in the same order.
    return {calcText("InventarioLoja", 1), calcDate("DtEntLoja"),       calcReal("QtdEntLoja", {}),
            calcDate("DtPedLoja"),         calcReal("QtdPedLoja", {}),  calcText("LocalLoja", 2),
            calcText("Exp_OkLoja", 20),    calcReal("PreAta", Money),   calcReal("PreAtaPro", Money),
            calcReal("PreVar", Money),     calcReal("PreVarPro", Money), calcReal("PreBru", Money),
            calcReal("PreBruPro", Money),  calcReal("SaldoLoja", Balance), calcReal("SomaSaldo", Balance),
            calcText("BloqDescLoja", 1),   calcText("BloqVendaLoja", 1)};
}

// Calculated columns shared by both similarity tables, TbSimilaridades and TbSimilaridades2.
QVector<CalcFieldDef> similarStoreFields()
{
    return {calcReal("Preco", "##,##0.00"), calcReal("PreAnt", "##,##0.00"), calcReal("Saldo", "##,##0.0")};
}

// The product catalogue table; browseList copies its field definitions from here, so renaming or
// retyping a field here changes both tables.
TableSchema products()
{
    TableSchema t;
    t.name = "TbProdutos";
    t.fileName = "PRODUTO.FDS";
    t.fields = {txt("CODIGO", 9),     txt("GRUSUB", 6),     txt("GRUPO", 4),      txt("GRUPONOME", 40),
                txt("CODSEG", 3),     txt("MONTADORA", 3),  txt("ESPECIF", 101),  txt("APLICAC", 6000),
                txt("NUMFAB", 120),   txt("LOCAL", 3),      real("QUANT"),        real("QUANT01"),
                real("QUANT04"),      real("QUANT06"),      real("PEDIDO"),       real("MES"),
                real("MES01"),        real("MES02"),        real("MES03"),        real("QUAUC"),
                real("PREVEN"),       real("PREANT"),       txt("CONF", 2),       txt("COMPRA", 2),
                txt("EXP_OK", 9),     dateTime("DTVEN"),    dateTime("DTENT"),    dateTime("DTPEDIDO"),
                real("QTPEDIDO"),     dateTime("DATACAD"),  txt("CLASSIFIC", 9),  txt("CLASSABC", 3),
                txt("INCPISCOF", 2),  txt("TIPOICM", 2),    real("EMBPADRAO"),    real("ORDEM"),
                txt("FRAC", 2),       real("SEGMENTO"),     txt("CSTA", 2),       txt("BLOQDESC", 2)};
    // Both "CODIGO" and "CODIGO_DESC" cover the CODIGO field; the second is descending, so
    // switching index walks the codes the other way.
    t.indexes = {index("CODIGO"), index("ESPECIF"), index("NUMFAB"), index("CODIGO_DESC", {"CODIGO"}, true)};
    t.activeIndex = "CODIGO";
    t.calcFields = productStoreFields();
    return t;
}

// Defines TbFiltro as a query over TbProdutos: it has no file name, uses folder None, and lists
// the rows of the table named in baseTable, which applySchema turns into a query source.
TableSchema browseList()
{
    const TableSchema base = products();
    TableSchema t;
    t.name = "TbFiltro";
    t.folder = TableFolder::None;
    t.baseTable = base.name;
    // Column order of the filtered list; every name must be a field of products(), because
    // fieldDef's result is dereferenced without a check. The search ignores case, and each copied
    // FieldDef keeps the product field's type, size and format.
    const QStringList columns = {
        "CODIGO",  "ESPECIF",  "APLICAC",   "NUMFAB",   "LOCAL",   "CONF",      "COMPRA",   "EXP_OK",
        "DTVEN",   "DTENT",    "CLASSIFIC", "CLASSABC", "INCPISCOF", "TIPOICM", "DATACAD",  "GRUPO",
        "GRUPONOME", "CODSEG", "MONTADORA", "FRAC",     "MES",     "MES01",     "MES02",    "MES03",
        "QUAUC",   "PREVEN",   "PREANT",    "DTPEDIDO", "QTPEDIDO", "EMBPADRAO", "ORDEM",   "CSTA",
        "BLOQDESC", "GRUSUB",  "QUANT",     "QUANT01",  "QUANT04", "QUANT06",   "PEDIDO",   "SEGMENTO"};
    for (const QString &c : columns)
        t.fields << *base.fieldDef(c);
    // TbFiltro gets no indexes, only the copied fields and the same per-store calculated columns
    // as products.
    t.calcFields = productStoreFields();
    return t;
}

// Per-store values of each product, keyed by product code and store.
TableSchema storePrices()
{
    TableSchema t;
    t.name = "TbParPr";
    t.fileName = "PARPR.FDS";
    t.fields = {txt("CODIGO", 9),  txt("LA", 3),       enc("PC_AT", 11), enc("PC_AT_PR", 11),
                enc("PC_VA", 11),  enc("PC_VA_PR", 11), enc("PC_BT", 11), enc("PC_BT_PR", 11),
                enc("EO", 2),      enc("CA", 2),       enc("SD", 11),    enc("SDT", 11),
                enc("LC", 3),      date("DTUENT"),     real("QTUENT"),   date("DTUPED"),
                real("QTUPED"),    txt("INV", 2),      txt("BLDES", 1),  txt("BLVENDA", 1)};
    // Two-field key: rows are found by CODIGO and LA together, and that index is also the active
    // one.
    t.indexes = {index("CODIGO_LA", {"CODIGO", "LA"})};
    t.activeIndex = "CODIGO_LA";
    t.calcFields = {calcReal("PreAta", Money), calcReal("PreAtaPro", Money), calcReal("PreVar", Money),
                    calcReal("PreVarPro", Money), calcReal("PreBru", Money), calcReal("PreBruPro", Money),
                    calcReal("Saldo", Money), calcText("Curva", 20)};
    // NomeLoja is a 50-character text lookup that links LA to TbLojas by CODLOJA and takes
    // NOMELOJA; applySchema resolves it only when the caller can supply TbLojas.
    t.lookups = {{"NomeLoja", FieldType::Text, 50, "LA", "TbLojas", "CODLOJA", "NOMELOJA"}};
    return t;
}

// Shared builder for tables that need only a name, file, folder, fields and optionally indexes and
// an active index; callers add calculated fields, lookups or master links to the returned value
// afterwards.
TableSchema simple(const QString &name, const QString &file, TableFolder folder, QVector<FieldDef> fields,
                   QVector<IndexDef> indexes = {}, const QString &active = {})
{
    TableSchema t;
    t.name = name;
    t.fileName = file;
    t.folder = folder;
    t.fields = std::move(fields);
    t.indexes = std::move(indexes);
    t.activeIndex = active;
    return t;
}

TableSchema customerConditions()
{
    QVector<FieldDef> f = {enc("CDC", 7),   enc("STS", 4),   enc("STSFT", 4), enc("TPC", 2),   enc("ECL", 3),
                           enc("PC1", 7),   enc("PC1C", 2),  enc("PC2", 7),   enc("PC3", 7),   enc("PC4", 7),
                           enc("PC5", 7),   enc("PC6", 7),   enc("PC6G", 7),  enc("PC7", 7),   enc("PC7DD", 7),
                           enc("PC8", 7),   enc("PC9", 7),   enc("PC9C", 7),  enc("PC9G", 7),  enc("PC9CG", 7),
                           enc("VLPC9", 11), enc("VLPC9G", 11), enc("INCPC9", 2), enc("PC10", 7)};
    // Adds CDV1 through CDV10 with no zero padding, so the first is "CDV1" and the last "CDV10".
    for (int i = 1; i <= 10; ++i)
        f << enc(QStringLiteral("CDV%1").arg(i), 4);
    // CTC and TP_PAGAMENTO follow the ten CDV fields and keep that position in the field list.
    f << enc("CTC", 2) << enc("TP_PAGAMENTO", 1);
    return simple("TbCDVF", "CDVF.FDS", TableFolder::Catalogue, f, {index("CDC")}, "CDC");
}

// Settings table kept in the user folder, with no index and no active index.
TableSchema settings()
{
    return simple("TbMain", "MAIN.FDS", TableFolder::User,
                  {txt("CODIGO", 8),       txt("CNPJ", 18),          enc("RAZAO", 100),   enc("TIPOUSU", 1),
                   enc("NOMEVEND", 20),    enc("STATUS", 3),         enc("NOMEUSU", 40),  real("NUMPED"),
                   enc("MODOPRECO", 1),    real("MARGEM"),           real("PISENTRA"),    real("ICMSENTRA"),
                   real("COFINSENTR"),     real("ICMSSAI"),          real("DESPFINANC"),  real("PISCONFSAI"),
                   real("COMISSAO"),       real("DESCONTO"),         txt("FIRSTURLEXE", 80), txt("SECONDURLEXE", 80),
                   txt("LOGOPATH", 80),    enc("NOMETRANSM", 100),   enc("FONETRANSM", 16), enc("EMAILTRANS", 200),
                   real("IDEMPFAT")});
}

// Lives in the program folder; its file name is lowercase, which still matches in findSchemaByFile
// because that search ignores case.
TableSchema updateControl()
{
    return simple("TbAtualizacao", "atualizacao.fds", TableFolder::Program,
                  {boolean("PERGUNTAR_INSTALAR_FOTOS_VR"), boolean("PERGUNTAR_INSTALAR_FOTOS_ZL"),
                   date("DT_INSTALACAO_FOTOS_VR"), date("DT_INSTALACAO_FOTOS_ZL"), date("DT_ULT_ATUALIZACAO_DADOS"),
                   date("DT_ULT_ATUALIZACAO_FOTOS_VR"), date("DT_ULT_ATUALIZACAO_FOTOS_ZL"), date("DT_GERACAO_DADOS")});
}

// Order header table; the two header tables in buildSchemas differ only in name, file and the
// format given to VBRU.
TableSchema orderHeader(const QString &name, const QString &file, const QString &totalFormat)
{
    QVector<FieldDef> f = {txt("NUM", 6),  txt("LOJA", 2), real("CODCLI"), txt("NOME", 40), txt("CNPJ", 18),
                           txt("VEND", 3), real("PC1"),    txt("PC1C", 1), real("PC2"),     real("PC5"),
                           real("PCF"),    real("PCEN"),   real("VBRU", totalFormat), date("DTE"), txt("HORA", 5),
                           real("TPENTREGA"), txt("FORMAPG", 30), txt("OBS", 200), date("DTATRANSM"),
                           txt("USUARIO", 10), real("CODFORMA")};
    // Adds PRE01 through PRE10: arg pads to two digits with '0', so i = 1 gives "PRE01" and i = 10
    // gives "PRE10".
    for (int i = 1; i <= 10; ++i)
        f << real(QStringLiteral("PRE%1").arg(i, 2, 10, QLatin1Char('0')));
    f << txt("TRAN", 4) << txt("FECHADO", 1) << real("CODCONDPG");
    TableSchema t = simple(name, file, TableFolder::User, f, {index("NUM")}, "NUM");
    // Each lookup resolves one code field of the header through another table, e.g. VEND through
    // TbVendedores to its NOME.
    t.lookups = {{"NomeVend", FieldType::Text, 20, "VEND", "TbVendedores", "VEND", "NOME"},
                 {"NomeTpEntrega", FieldType::Text, 30, "TPENTREGA", "TbTpEntrega", "CODIGO", "DESCRICAO"},
                 {"NomeForma", FieldType::Text, 20, "CODFORMA", "TbFormas", "COD", "DESCRICAO"}};
    return t;
}

// Order item table; a non-empty master marks the concluded variant, which is linked to its header
// table, while an empty master gives the open variant with no link.
TableSchema orderItems(const QString &name, const QString &file, const QString &master)
{
    const bool concluded = !master.isEmpty();
    // Both variants share this layout except in two places: QUA gets a format only when concluded,
    // and the fourteenth field is PROMOCAO when concluded and USUARIO otherwise.
    QVector<FieldDef> f = {txt("NUM", 6),      txt("COD", 8),     real("PREBRU"), real("MARGEM"),
                           real("PRE", "##,##0.00"), real("QUA", concluded ? "##,##0.0" : QString()),
                           real("TOTAL", "##,##0.00"), real("QUE"), date("DAT"),  txt("LOCAL", 2),
                           txt("PEDIR", 3),    txt("ESPECIF", 40), txt("NUMFAB", 30),
                           concluded ? txt("PROMOCAO", 1) : txt("USUARIO", 10),
                           txt("PRIORIDADE", 1), real("DEGRAU"), real("PERDEGRAU"), real("DESCFORMA"),
                           real("DESCDIF"), real("DESCNEGOC"), real("DESCESPEC"), real("DESCASSO")};
    // Concluded items are indexed and ordered by the order number NUM, open items by the product
    // code COD.
    const QString key = concluded ? "NUM" : "COD";
    TableSchema t = simple(name, file, TableFolder::User, f, {index(key)}, key);
    // TbItensPao is the only item table without the DescProd lookup; every item table gets
    // Aplicacao, with 40 characters when concluded and 30 when open.
    if (name != "TbItensPao")
        t.lookups << LookupFieldDef{"DescProd", FieldType::Text, 40, "COD", "TbProdutos", "CODIGO", "ESPECIF"};
    t.lookups << LookupFieldDef{"Aplicacao", FieldType::Text, concluded ? 40 : 30, "COD", "TbProdutos", "CODIGO", "APLICAC"};
    // Only concluded items get the MARCAR calculated field and a master link that joins their NUM
    // to the header's NUM.
    if (concluded) {
        t.calcFields = {calcText("MARCAR", 20)};
        t.master = MasterLinkDef{master, "NUM", "NUM"};
    }
    return t;
}

// Builds the full list in the order tableSchemas returns it; links between tables are stored as
// names only and are resolved later through applySchema's callback.
QVector<TableSchema> buildSchemas()
{
    using F = TableFolder;
    QVector<TableSchema> all;
    all << products() << browseList() << storePrices();
    all << simple("TbGrupos", "GRUPOS.FDS", F::Catalogue,
                  {txt("CODIGO", 4), txt("NOME", 68), txt("WEBSITE", 51), txt("GERENTE", 11), txt("FONE", 15)},
                  {index("CODIGO"), index("NOME")}, "CODIGO");
    // Built as a separate value so a master link can be added: each segment row's GRUPO is joined
    // to TbGrupos by CODIGO.
    TableSchema segments = simple("TbSegment", "SEGMENT.FDS", F::Catalogue,
                                  {txt("GRUPO", 4), txt("SEG", 3), txt("DESCRICAO", 21)}, {index("SEG")}, "SEG");
    segments.master = MasterLinkDef{"TbGrupos", "CODIGO", "GRUPO"};
    all << segments;
    all << simple("TbMontadora", "MONTAD.FDS", F::Catalogue, {txt("CODMONTAD", 3), txt("NOMEMONTAD", 21)},
                  {index("CODMONTAD"), index("NOMEMONTAD")}, "CODMONTAD");
    all << simple("TbNumFab", "NUMFAB.FDS", F::Catalogue,
                  {txt("CODIGO", 9), txt("NUMFAB", 21), txt("TIPO", 2), txt("PADRAO", 2)},
                  {index("CODIGO"), index("CODIGO_DESC", {"CODIGO"}, true)}, "CODIGO");
    // The two similarity tables differ in field names and files but share the calculated columns
    // from similarStoreFields.
    TableSchema similar = simple("TbSimilaridades", "CESIMIL.FDS", F::Catalogue,
                                 {txt("CODSIMILA", 30), txt("CODIGO", 9), txt("STATUS", 2), txt("NUMFAB", 120),
                                  txt("CODGRUPO", 4), txt("GRUPO", 68), txt("ESPECIF", 101)},
                                 {index("CODIGO"), index("ESPECIF"), index("CODIGO_DESC", {"CODIGO"}, true)}, "CODIGO");
    similar.calcFields = similarStoreFields();
    all << similar;
    TableSchema similar2 = simple("TbSimilaridades2", "SIMILARIDADES.FDS", F::Catalogue,
                                  {txt("CODORIGINAL", 9), txt("CODSIMILA", 9), txt("STATUS", 2), txt("CODGRUPO", 4),
                                   txt("GRUPO", 68), txt("ESPECIF", 101), txt("NUMFAB", 120)},
                                  {index("CODORIGINAL"), index("ESPECIF"),
                                   index("CODORIGINAL_DESC", {"CODORIGINAL"}, true)},
                                  "CODORIGINAL");
    similar2.calcFields = similarStoreFields();
    all << similar2;
    all << simple("TbSugestoes", "SUGESTOES.FDS", F::Catalogue,
                  {txt("COMPRADO", 9), txt("SUGERIDO", 9), txt("ESPECIF_SUGERIDO", 101), real("SUPORTE"),
                   real("CONFIANCA")},
                  {index("COMPRADO"), index("COMPRADO_DESC", {"COMPRADO"}, true)}, "COMPRADO");
    all << simple("TbLojas", "LOJAS.FDS", F::Catalogue,
                  {txt("CODLOJA", 3), txt("NOMELOJA", 81), txt("CIDADE", 21), txt("UF", 3), txt("MKDG0", 11),
                   txt("MKDG1", 11), txt("MKDG2", 11)},
                  {index("CODLOJA")}, "CODLOJA");
    all << simple("TbVendedores", "VENDEDOR.FDS", F::Catalogue, {txt("CODLOJA", 2), txt("VEND", 4), txt("NOME", 21)},
                  {index("NOME")}, "NOME");
    all << simple("TbUsuarios", "USUARIOS.FDS", F::User,
                  {txt("NOME", 20), txt("EMAIL", 50), txt("SENHA", 20), txt("NIVEL", 3)}, {index("NOME")}, "NOME");
    all << simple("TbLocal", "LOCAL.FDS", F::Catalogue,
                  {txt("LOJA", 3), txt("LOCAL", 3), txt("DESCRICAO", 16), txt("COORDENA", 16), txt("FONE", 14)},
                  {index("LOJA_LOCAL", {"LOJA", "LOCAL"})}, "LOJA_LOCAL");
    // Tables built without indexes, such as TbFrases, TbMens, TbPrazos and TbFormas, have no
    // active index either.
    all << simple("TbFrases", "FRASES.FDS", F::Catalogue, {txt("CODIGO", 3), txt("FRASE", 100)});
    all << simple("TbMens", "MENS.FDS", F::Catalogue,
                  {txt("DDMM", 5), txt("MENS1", 68), txt("MENS2", 68), txt("MENS3", 68), txt("MENS4", 68),
                   txt("MENSAGEM", 126), txt("VERSO", 21)});
    all << simple("TbPrazos", "PRAZOS.FDS", F::Catalogue, {real("DE"), real("ATE"), integer("PRAZOMEDIO")});
    all << simple("TbPolPrazos", "POLPRAZO.FDS", F::Catalogue,
                  {integer("CODIGO"), txt("DESCRICAO", 51), integer("NUMPARC"), integer("DIASPRIMEI"),
                   integer("DIASENTPAR"), integer("PRAZOMEDIO"), txt("DESCFORVORPEX", 21)},
                  {index("DESCRICAO"), index("CODIGO"), index("PRAZOMEDIO"), index("DESCFORVORPEX")}, "DESCRICAO");
    // One composite index over CDC then CDP, which is also the active index.
    all << simple("TbPolitcom", "POLCOM.FDS", F::Catalogue,
                  {enc("CDP", 3), enc("CDC", 11), enc("FXI", 11), enc("FXF", 11), enc("PRD", 11)},
                  {index("CDC_CDP", {"CDC", "CDP"})}, "CDC_CDP");
    all << customerConditions();
    all << simple("TbTpEntrega", "TENTREGA.FDS", F::Catalogue, {real("CODIGO"), txt("DESCRICAO", 30)},
                  {index("DESCRICAO")}, "DESCRICAO");
    all << simple("TbFormas", "FORMAS.FDS", F::Catalogue, {real("COD"), txt("DESCRICAO", 20)});
    all << simple("TbTransp", "TRANSP.FDS", F::Catalogue, {txt("TRAN", 5), txt("FANTASIA", 21), txt("FRETEPESO", 2)},
                  {index("TRAN"), index("FANTASIA")}, "TRAN");
    all << settings() << updateControl();

    // Open item tables come first, then the two headers, then the concluded item tables, which
    // name those headers as their masters.
    all << orderItems("TbItensPE", "ITENSVC.FDS", {}) << orderItems("TbItensPao", "ITENSPD.FDS", {});
    all << orderHeader("TbPedVCG", "PEDVCG.FDS", "###,##0.00") << orderHeader("TbPedPDG", "PEDPDG.FDS", "##,##0.00");
    all << orderItems("TbItensVCG", "ITENSVCG.FDS", "TbPedVCG") << orderItems("TbItensPDG", "ITENSPDG.FDS", "TbPedPDG");

    // Quote items have no index but get a Total calculated field and an Aplicacao lookup into
    // TbProdutos by CODIGO.
    TableSchema quoteItems = simple("TbItensOrc", "ITENSORC.FDS", F::User,
                                    {real("NUMORC"), date("DATA"), txt("CLIENTE", 40), txt("CODIGO", 8),
                                     txt("ESPECIF", 41), real("PRECO", "##,##0.00"), real("QUANT")});
    quoteItems.calcFields = {calcReal("Total", "##,##0.00")};
    quoteItems.lookups = {{"Aplicacao", FieldType::Text, 40, "CODIGO", "TbProdutos", "CODIGO", "APLICAC"}};
    all << quoteItems;
    TableSchema quotes = simple("TbOrcGeral", "ORCGERAL.FDS", F::User,
                                {real("NUMORC"),      date("DATA"),          txt("CLIENTE", 41),   txt("NOMEVEND", 21),
                                 txt("FONEVEND", 16), txt("CODIGO", 9),      txt("ESPECIF", 40),   real("PRECO"),
                                 real("QUANT"),       txt("SERVICO", 2),     txt("ENDERECO", 81),  txt("FONECLIFIX", 16),
                                 txt("FONECLICEL", 16), txt("IDENTIDADE", 16), txt("CPF", 12),    txt("PLACA", 9),
                                 txt("MARCA", 16),    txt("MODELO", 16),     txt("ANO", 5),        txt("COR", 16),
                                 txt("NASCIMENTO", 6), date("VALIDADE"),     txt("EMAIL", 51),     txt("DESCRICAO", 201),
                                 integer("NIVELCOMB")},
                                {index("NUMORC")}, "NUMORC");
    quotes.calcFields = {calcReal("Total", "##,##0.00")};
    all << quotes;
    // Format shared by the simulation's tax, commission, discount and expense fields.
    const QString two = "#,##0.00";
    all << simple("TbSimulacao", "SIMULA.FDS", F::User,
                  {txt("NUM", 6),        real("TIPOCALC"),     real("ICMSSAI", two),  real("PISCOFSAI", two),
                   real("COMISSAO", two), real("DESCONTO", two), real("DESPFIN", two), txt("COD", 8),
                   real("PREBRU", "##,##0.00"), real("PRECOMPRA", "##,##0.00"), real("MARGEM", "##,##0.00"),
                   real("PREINI"),       real("PREVENDA", "##,##0.00"), real("QUA", "##,##0.0"),
                   real("TOTAL", "##,##0.00"), real("QUE"),   date("DAT"),           txt("LOCAL", 2),
                   txt("PEDIR", 3),      txt("ESPECIF", 40),   txt("NUMFAB", 30),     txt("PROMOCAO", 1),
                   real("CUSFINAL"),     real("VMARCONT")});
    all << simple("TbCliente", "CLIENTE.FDS", F::User,
                  {real("CODIGO"), txt("RAZAO", 40), txt("FANTASIA", 20), txt("ENDE", 36), txt("BAIR", 15),
                   txt("FONE", 9), txt("FAX", 13), txt("CGC", 18), txt("CGF", 18), txt("CEP", 9), txt("CIDADE", 15),
                   txt("UF", 2), txt("EMAIL", 50)},
                  {index("CODIGO")}, "CODIGO");
    // Two indexes, the first descending on DTPEDIDO, but no active index is named.
    all << simple("TbLembretes", "LEMBRETES.FDS", F::User,
                  {txt("LOJA", 3), txt("CODIGO", 9), txt("ESPECIF", 101), txt("GRUPO", 4), txt("GRUPONOME", 40),
                   date("DTPEDIDO"), date("DTCHEGADA"), date("DTLEITURA"), integer("ORIGEM"), txt("SALDO_LOJA", 11)},
                  {index("DTPEDIDO", {"DTPEDIDO"}, true), index("LOJA_CODIGO", {"LOJA", "CODIGO"})});
    // The only table here with a binary field.
    all << simple("TbEtiquetas", "ETIQUETAS.FDS", F::User,
                  {txt("OK", 1), txt("CODIGO", 9), txt("DESCRICAO", 101), txt("GRUPO", 4), txt("NUMFAB", 30),
                   txt("APLICAC", 80), binary("CodBarraBin")});
    // Account records issued by the distributor for this installation.
    all << simple("TbContas", "CONTAS.FDS", F::User,
                  {txt("CODIGO", 10), txt("TIPO", 1), enc("RAZAO", 100), txt("TELEFONE", 12), txt("EMAIL", 100),
                   txt("STATUS", 3), txt("CNPJ_CPF", 14), enc("CHAVE", 42), enc("PRINCIPAL", 1)});
    return all;
}

} // namespace

// Linear scan that ignores case and returns the first match; the pointer points into fields and is
// null when no field matches.
const FieldDef *TableSchema::fieldDef(const QString &fieldName) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const QVector<TableSchema> &tableSchemas()
{
    // Function-local static: built on the first call, only once even if threads reach it together,
    // and never modified afterwards, so references and pointers into it stay valid.
    static const QVector<TableSchema> all = buildSchemas();
    return all;
}

// Exact, case-sensitive match on the table name, first match wins; null when there is none.
const TableSchema *findSchema(const QString &tableName)
{
    for (const TableSchema &t : tableSchemas())
        if (t.name == tableName)
            return &t;
    return nullptr;
}

// Skips tables with no file name, such as the query table TbFiltro, and compares file names
// ignoring case, so "ATUALIZACAO.FDS" finds the update table.
const TableSchema *findSchemaByFile(const QString &fileName)
{
    for (const TableSchema &t : tableSchemas())
        if (!t.fileName.isEmpty() && t.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace vorpex

#include "data/table.h"

namespace vorpex {

// Copies a schema onto a table in a fixed order: name, fields, indexes, calculated fields, then
// lookups; activeIndex, fileName and folder are not used here.
void applySchema(Table &table, const TableSchema &schema, const std::function<Table *(const QString &)> &tableByName)
{
    table.setObjectName(schema.name);
    table.setFields(schema.fields);
    for (const IndexDef &index : schema.indexes)
        table.addIndex(index);
    for (const CalcFieldDef &calc : schema.calcFields)
        table.addCalcField(calc);
    // Lookups are added even without a callback, in which case the lookup table passed is null.
    for (const LookupFieldDef &lookup : schema.lookups)
        table.addLookupField(lookup, tableByName ? tableByName(lookup.lookupTable) : nullptr);
    // Without a callback, the master link and the query source are skipped entirely.
    if (!tableByName)
        return;
    if (schema.master) {
        // A master or base table the callback cannot find leaves that link unset without any
        // error.
        if (Table *master = tableByName(schema.master->masterTable))
            table.setMaster(master, schema.master->masterField, schema.master->detailField);
    }
    if (!schema.baseTable.isEmpty()) {
        if (Table *base = tableByName(schema.baseTable))
            table.setQuerySource(base);
    }
}

} // namespace vorpex
