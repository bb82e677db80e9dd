/*
 * Loads and saves grid column widths, panel sizes and two flags in an INI file in the user folder.
 * Two static tables map INI keys to ScreenSizes members through pointers to members: savedColumns
 * for grid columns, with the section chosen by iniSection, and panelKeys for panels. Loading and
 * saving walk the same tables, so each key stays paired with its member. Loading first renames the
 * file named by OldGridsIniName into place. Saving reloads the file, sets every key, removes keys
 * in no table and writes the file back. The other functions capture widths from a grid, reset
 * sizes, choose panel sizes for a window state and build splitter hints.
 */
#include "shell/screensettings.h"

#include "data/edition.h"
#include "data/numberformat.h"
#include "shell/inifile.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace vorpex {

namespace {

const QString SectionPreco = QStringLiteral("Preco");
const QString KeyExibir = QStringLiteral("Exibir");
const QString SectionHistorico = QStringLiteral("Historico Versao");
const QString KeyUltimaVisualizada = QStringLiteral("Ultima Visualizada");
const QString DefaultUltimaVisualizada = QStringLiteral("1.0.0.58");
const QString SectionPaineis = QStringLiteral("Paineis");

// Pairs an INI key with a ScreenSizes member. The default is read from a newly made ScreenSizes,
// so it follows that struct's initialisers.
struct PanelKey
{
    QString key;
    int ScreenSizes::*size;
    int defaultValue() const { return ScreenSizes().*size; }
};

// Built once, on the first call, and shared by CarregaConfig and SalvaConfig.
const QList<PanelKey> &panelKeys()
{
    static const QList<PanelKey> keys = {
        {QStringLiteral("Altura Painel Grids Inferiores"),
         &ScreenSizes::ALTURA_PAINEL_GRIDS_INFERIORES},
        // The key is spelled so in every file already written.
        {QStringLiteral("Altura Painel Grids Similariddes"),
         &ScreenSizes::ALTURA_PAINEL_GRIDS_SIMILARIDADES},
        {QStringLiteral("Largura Painel Fotos"), &ScreenSizes::LARGURA_PAINEL_FOTOS},
        {QStringLiteral("Altura Painel Fotos"), &ScreenSizes::ALTURA_PAINEL_FOTOS},
    };
    return keys;
}

} // namespace

// The empty result after the switch is reached only for a value outside the three listed.
QString iniSection(Grid grid)
{
    switch (grid) {
    case Grid::Products:
        return QStringLiteral("Grid");
    case Grid::Suggested:
        return QStringLiteral("Grid Sugeridos");
    case Grid::Similar:
        return QStringLiteral("Grid Similaridades");
    }
    return {};
}

// position is the column's index in the grid, not in this list; Products has no entry for 3 or 5.
// The title doubles as the INI key, and each default width is read from a default ScreenSizes when
// the table is first built.
const QList<GridColumn> &savedColumns()
{
    using S = ScreenSizes;
    const auto column = [](Grid grid, int position, const char16_t *title, int S::*width) {
        return GridColumn{grid, position, QString::fromUtf16(title), S().*width, width};
    };
    static const QList<GridColumn> columns = {
        column(Grid::Products, 0, u"Especificação", &S::LARGURA_GRID_PECAS_ESPECIFICACAO),
        column(Grid::Products, 1, u"Aplicação", &S::LARGURA_GRID_PECAS_APLICACAO),
        column(Grid::Products, 2, u"Saldo Lj", &S::LARGURA_GRID_PECAS_SALDO_LOJA),
        column(Grid::Products, 4, u"Código", &S::LARGURA_GRID_PECAS_CODIGO),
        column(Grid::Products, 6, u"Preço", &S::LARGURA_GRID_PECAS_PRECO_BRUTO),
        column(Grid::Products, 7, u"Núm. Fábrica", &S::LARGURA_GRID_PECAS_NUMERO_FABRICA),
        column(Grid::Products, 8, u"Grupo", &S::LARGURA_GRID_PECAS_NOME_GRUPO),
        column(Grid::Suggested, 0, u"Código", &S::LARGURA_GRID_SUGERIDOS_CODIGO),
        column(Grid::Suggested, 1, u"Especificação", &S::LARGURA_GRID_SUGERIDOS_ESPECIFICACAO),
        column(Grid::Similar, 0, u"Código", &S::LARGURA_GRID_SIMILARIDADES_CODIGO),
        column(Grid::Similar, 1, u"Especificação", &S::LARGURA_GRID_SIMILARIDADES_ESPECIFICACAO),
        column(Grid::Similar, 2, u"Marca", &S::LARGURA_GRID_SIMILARIDADES_GRUPO),
        column(Grid::Similar, 3, u"Preço", &S::LARGURA_GRID_SIMILARIDADES_PRECO),
        column(Grid::Similar, 4, u"Preço Promo.", &S::LARGURA_GRID_SIMILARIDADES_PRECO_PROMO),
        column(Grid::Similar, 5, u"Saldo", &S::LARGURA_GRID_SIMILARIDADES_SALDO),
        column(Grid::Similar, 6, u"Núm. Fábrica", &S::LARGURA_GRID_SIMILARIDADES_NUMEROFABRICA),
    };
    return columns;
}

// Filters the full table and keeps its order; a grid with no entries gives an empty list.
QList<GridColumn> savedColumns(Grid grid)
{
    QList<GridColumn> columns;
    for (const GridColumn &column : savedColumns()) {
        if (column.grid == grid)
            columns.append(column);
    }
    return columns;
}

ScreenSizes CarregaConfig(const QString &userFolder, const QString &runningVersion)
{
    const QDir folder(userFolder);
    const QString configPath = folder.filePath(ConfigIniName);
    const QString oldPath = folder.filePath(OldGridsIniName);
    // The rename happens only when the current file is missing, so an existing one is never
    // overwritten. A failed rename leaves load with no file, and every value then takes its
    // default.
    if (!QFile::exists(configPath) && QFile::exists(oldPath))
        QFile::rename(oldPath, configPath);

    const IniFile ini = IniFile::load(configPath);
    ScreenSizes sizes;
    // A missing key or a value that is not a whole number gives the table's default width.
    for (const GridColumn &column : savedColumns())
        sizes.*column.width =
            ini.intValue(iniSection(column.grid), column.title, column.defaultWidth);
    for (const PanelKey &panel : panelKeys())
        sizes.*panel.size = ini.intValue(SectionPaineis, panel.key, panel.defaultValue());
    // Any stored value other than 1, such as 0 or 2, makes this false; a missing key counts as 1.
    sizes.CheckBoxPrecosMarcadoNoIni = ini.intValue(SectionPreco, KeyExibir, 1) == 1;
    // True when the stored version differs from runningVersion. With the key missing,
    // DefaultUltimaVisualizada is compared instead, so the result is true unless runningVersion
    // equals that string.
    sizes.ExibirHistorico = ini.value(SectionHistorico, KeyUltimaVisualizada,
                                      DefaultUltimaVisualizada) != runningVersion;
    return sizes;
}

bool SalvaConfig(const QString &userFolder, const ScreenSizes &sizes, bool showPrices,
                 const QString &runningVersion)
{
    // The file is loaded before writing, so sections, keys and comment lines that this code does
    // not set survive the save.
    const QString path = QDir(userFolder).filePath(ConfigIniName);
    IniFile ini = IniFile::load(path);
    // Storing runningVersion makes the next CarregaConfig with that same version set
    // ExibirHistorico to false.
    ini.setValue(SectionPreco, KeyExibir, showPrices ? 1 : 0);
    ini.setValue(SectionHistorico, KeyUltimaVisualizada, runningVersion);
    for (const GridColumn &column : savedColumns()) {
        // A width of 0 is saved as the table default, so a column captured at zero width loads at
        // its default width.
        const int width = sizes.*column.width;
        ini.setValue(iniSection(column.grid), column.title,
                     width == 0 ? column.defaultWidth : width);
    }
    const QString productSection = iniSection(Grid::Products);
    // These keys are in neither table; removing them on every save drops them from any file that
    // still holds them.
    ini.removeKey(productSection, QStringLiteral("SaldoGeral"));
    ini.removeKey(productSection, QStringLiteral("Número de Fábrica"));
    ini.removeKey(SectionPaineis, QStringLiteral("Altura Painel Rodape Fotos"));
    for (const PanelKey &panel : panelKeys()) {
        const int size = sizes.*panel.size;
        ini.setValue(SectionPaineis, panel.key, size == 0 ? panel.defaultValue() : size);
    }
    return ini.save(path);
}

// widths is indexed by column position: the Products column at position 6 needs at least 7
// entries, and a shorter list leaves that member unchanged. For Products,
// LARGURA_GRID_PECAS_SOMA_SALDO is also set to -1.
void captureColumnWidths(ScreenSizes &sizes, Grid grid, const QList<int> &widths)
{
    for (const GridColumn &column : savedColumns(grid)) {
        if (column.position < widths.size())
            sizes.*column.width = widths.at(column.position);
    }
    if (grid == Grid::Products)
        sizes.LARGURA_GRID_PECAS_SOMA_SALDO = -1;
}

// Only the two flags survive; every size goes back to its ScreenSizes initialiser.
void restoreDefaultSizes(ScreenSizes &sizes)
{
    ScreenSizes defaults;
    defaults.CheckBoxPrecosMarcadoNoIni = sizes.CheckBoxPrecosMarcadoNoIni;
    defaults.ExibirHistorico = sizes.ExibirHistorico;
    sizes = defaults;
}

// Saved sizes apply only when the window is maximized and monitorWidth is not exactly 1280.
// Otherwise the defaults are returned with the first field false. A maximized window with
// monitorWidth 1920 gets the saved sizes and true.
PanelLayout panelLayout(const ScreenSizes &sizes, bool maximized, int monitorWidth)
{
    if (!maximized || monitorWidth == 1280) {
        const ScreenSizes defaults;
        return {false, defaults.ALTURA_PAINEL_FOTOS, defaults.ALTURA_PAINEL_GRIDS_SIMILARIDADES,
                defaults.ALTURA_PAINEL_GRIDS_INFERIORES, defaults.LARGURA_PAINEL_FOTOS};
    }
    return {true, sizes.ALTURA_PAINEL_FOTOS, sizes.ALTURA_PAINEL_GRIDS_SIMILARIDADES,
            sizes.ALTURA_PAINEL_GRIDS_INFERIORES, sizes.LARGURA_PAINEL_FOTOS};
}

// SisZL gets one colour word and every other edition the other. The hint keeps its "\n" line
// breaks, and an unknown splitter value gets only the opening sentence.
QString splitterHint(Splitter splitter, const QString &edition)
{
    const QString colour = edition == SisZL ? QStringLiteral("marrom") : QStringLiteral("azul");
    QString text = QStringLiteral("Segure o botão do mouse sobre essa linha ") + colour;
    switch (splitter) {
    case Splitter::ProductList:
        return text + QStringLiteral(" e mova o mouse\npara cima ou para baixo para aumentar "
                                     "ou diminuir a lista de itens.");
    case Splitter::SimilarItems:
        return text + QStringLiteral(" e mova o mouse para\ncima ou para baixo para aumentar "
                                     "ou diminuir a lista de itens similares.");
    case Splitter::PhotoWidth:
        return text + QStringLiteral(" e mova o mouse para\npara a esquerda ou a direita para "
                                     "aumentar a largura das fotos dos itens.");
    case Splitter::PhotoHeight:
        return text + QStringLiteral(" e mova o mouse para\ncima ou para baixo para aumentar "
                                     "ou diminuir a altura das fotos dos itens.");
    }
    return text;
}

} // namespace vorpex
