#pragma once

#include <QList>
#include <QString>

// The saved screen settings of the main window: sizes kept in "Config.Ini" of the user data
// folder, the rule that decides when they apply, and the texts the layout shows. The main
// window only moves these values into and out of its controls.
namespace vorpex {

// Sizes in pixels, each starting at its default. The main window owns the one of the run:
// read at start-up, changed by its splitters and grids, written at its close.
struct ScreenSizes
{
    // product list (both product grids, same columns)
    int LARGURA_GRID_PECAS_ESPECIFICACAO = 270;
    int LARGURA_GRID_PECAS_APLICACAO = 300;
    int LARGURA_GRID_PECAS_SALDO_LOJA = 72;
    int LARGURA_GRID_PECAS_SOMA_SALDO = 72; // hidden column; never saved
    int LARGURA_GRID_PECAS_CODIGO = 58;
    int LARGURA_GRID_PECAS_PRECO_BRUTO = 56;
    int LARGURA_GRID_PECAS_NUMERO_FABRICA = 240;
    int LARGURA_GRID_PECAS_NOME_GRUPO = 80;
    // suggested items
    int LARGURA_GRID_SUGERIDOS_CODIGO = 64;
    int LARGURA_GRID_SUGERIDOS_ESPECIFICACAO = 700;
    // similar items
    int LARGURA_GRID_SIMILARIDADES_CODIGO = 58;
    int LARGURA_GRID_SIMILARIDADES_ESPECIFICACAO = 225;
    int LARGURA_GRID_SIMILARIDADES_GRUPO = 140;
    int LARGURA_GRID_SIMILARIDADES_PRECO = 80;
    int LARGURA_GRID_SIMILARIDADES_PRECO_PROMO = 80;
    int LARGURA_GRID_SIMILARIDADES_SALDO = 80;
    int LARGURA_GRID_SIMILARIDADES_NUMEROFABRICA = 176;
    // panels
    int ALTURA_PAINEL_GRIDS_INFERIORES = 245;
    int ALTURA_PAINEL_GRIDS_SIMILARIDADES = 104;
    int LARGURA_PAINEL_FOTOS = 246;
    int ALTURA_PAINEL_FOTOS = 120;

    bool CheckBoxPrecosMarcadoNoIni = true; // initial state of the show-prices check box
    bool ExibirHistorico = false;           // open the version history by itself

    bool operator==(const ScreenSizes &) const = default;
};

inline const QString ConfigIniName = QStringLiteral("Config.Ini");
inline const QString OldGridsIniName = QStringLiteral("Grids.Ini");

// --- the settings file

// Reads "Config.Ini" of the folder, first renaming an old "Grids.Ini" to it when
// "Config.Ini" is missing. A missing file or key gives the default. ExibirHistorico is set
// when the last version whose history was seen differs from runningVersion (VersaoExe()).
ScreenSizes CarregaConfig(const QString &userFolder, const QString &runningVersion);

// Writes the sizes (0 written as the key's default), the check box state and the running
// version into "Config.Ini" of the folder, removing the obsolete keys and keeping every other
// key. False when the file could not be written.
bool SalvaConfig(const QString &userFolder, const ScreenSizes &sizes, bool showPrices,
                 const QString &runningVersion);

// --- columns

enum class Grid { Products, Suggested, Similar };

// A column whose width is saved: its position in the grid, its title (also the key in the
// grid's section of the settings file), its default width and the size that holds it.
struct GridColumn
{
    Grid grid;
    int position;
    QString title;
    int defaultWidth;
    int ScreenSizes::*width;
};

QString iniSection(Grid grid); // "Grid", "Grid Sugeridos", "Grid Similaridades"
const QList<GridColumn> &savedColumns();
QList<GridColumn> savedColumns(Grid grid);

// A mouse release on a grid stores the widths of its saved columns, widths[i] being the
// width of the column at position i; positions missing from the list are left as they are.
// For the product list the hidden balance column becomes -1.
void captureColumnWidths(ScreenSizes &sizes, Grid grid, const QList<int> &widths);

// "Restaurar Tela Padrão": every size back to its default; the two flags stay.
void restoreDefaultSizes(ScreenSizes &sizes);

// --- panels

struct PanelLayout
{
    // Splitters enabled, painted in the edition colour, and the photo-area hint shown.
    bool splittersEnabled = false;
    int photoPanelHeight = 0;
    int similarListHeight = 0;
    int lowerBandHeight = 0;
    int photoPanelWidth = 0;
};

// The saved sizes apply only to a maximized window on a monitor whose width is not exactly
// 1280 pixels; otherwise the fixed default sizes apply and the splitters are off.
PanelLayout panelLayout(const ScreenSizes &sizes, bool maximized, int monitorWidth);

enum class Splitter { ProductList, SimilarItems, PhotoWidth, PhotoHeight };

// The hint of a splitter, naming its colour in the edition ("marrom" for ZL, "azul" for any
// other, as the edition theme paints it); "\n" breaks the line.
QString splitterHint(Splitter splitter, const QString &edition);

} // namespace vorpex
