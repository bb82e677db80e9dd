/*
 * Generates a sample catalogue of one edition from a seed. The Generator first builds an in-memory
 * world of groups, stores, customers and products with their stock. It then writes every catalogue
 * and user table of the schema list through a TableBuilder, and finally an advertisement and the
 * enciphered photos and logos. Each table and stage draws from its own Rng stream, derived from
 * the seed and a name, so the same options give the same files. The build order matters: products
 * need the groups by category and the first store's locations, and customers need the store count.
 */
#include "samplecatalogue.h"
#include "samplephotos.h"

#include "catalog/photocipher.h"
#include "data/cripto.h"
#include "data/datevalue.h"
#include "data/edition.h"
#include "data/error.h"
#include "data/folders.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "data/utils.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vorpex {

namespace {

// ------------------------------------------------------------------ random numbers

// splitmix64 with helpers of our own: the standard distributions may differ between
// library versions, and the same options must give the same catalogue everywhere.
// Only integer arithmetic and plain IEEE products are used on the drawn numbers.
class Rng
{
public:
    // The seed is the whole state, so two generators with the same seed give the same sequence.
    explicit Rng(quint64 seed)
        : m_state(seed)
    {
    }

    // Performs one splitmix64 step: the state moves on by a fixed increment and the result is a
    // mix of the new state, so every call changes the state.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < n, for 0 < n <= 2^32
    quint32 below(std::size_t n) { return quint32(((next() >> 32) * quint64(n)) >> 32); }
    // lo <= result <= hi
    int range(int lo, int hi) { return lo + int(below(std::size_t(hi - lo) + 1)); }
    // 0 <= result < 1
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // unit() keeps the top 53 bits of a draw and scales them into [0, 1), so chance(1.0) is always
    // true and chance(0.0) never is. below(n) multiplies the top 32 bits by n and keeps the high
    // half: a top half of 2^31 with n = 10 gives 5, without a division.
    bool chance(double p) { return unit() < p; }

    // The vector must not be empty, since the element at below(size) is returned.
    template<typename T>
    const T &pick(const std::vector<T> &v)
    {
        return v[below(v.size())];
    }
    template<typename T, std::size_t N>
    const T &pick(const T (&a)[N])
    {
        return a[below(N)];
    }

private:
    quint64 m_state;
};

// Every table draws from a stream of its own, so changing one table leaves the others alone.
Rng stream(quint64 seed, std::string_view name)
{
    // Combines the FNV-1a hash of the name with the seed, and one mixing step turns the pair into
    // the stream's seed. Two callers using the same name get the same stream; writePolicies and
    // writeCustomerConditions rely on this to agree on each customer's conditions.
    quint64 h = 0xCBF29CE484222325ULL; // FNV-1a of the name
    for (char c : name) {
        h ^= quint8(c);
        h *= 0x100000001B3ULL;
    }
    Rng mixer(seed ^ h);
    return Rng(mixer.next());
}

// ------------------------------------------------------------------ sample data

// Dates are relative to a fixed day so that the catalogue does not change with the clock.
QDate referenceDate()
{
    // Every relative date of the catalogue, such as a registration, a last sale or an order,
    // counts back from this one day.
    return QDate(2026, 12, 1);
}
// The year written as the end of the range for models still made (last 0).
constexpr int CurrentModelYear = 2026;
// application() stops adding vehicles before the text would pass this many bytes.
constexpr std::size_t MaxApplicationBytes = 6000; // the field holds 6000 characters
// A product's NUMFAB text holds at most this many bytes; factoryNumbers stops at the first number
// that would pass this limit.
constexpr int NumfabFieldSize = 120;
// writeAccounts uses the first two customers and writeUsers uses the first one's mail domain, so
// this must stay at least two.
constexpr int CustomerCount = 40;

// Indexes Categories and m_groupsByCategory, and bit c of a brand's mask stands for category c.
// The segment code is the index plus one, so Freios gives "002".
enum CategoryId : quint8 {
    Suspensao, Freios, Motor, Arrefecimento, Filtros, Ignicao, Embreagem, Direcao, Eletrica,
    Iluminacao, Juntas, Correias, Rolamentos, Injecao, Transmissao, Escapamento, Carroceria,
    CategoryCount
};

struct Category
{
    const char *name;       // segment description (21 characters at most)
    const char *qualifiers; // "|"-separated, added to some descriptions
};

// Listed in CategoryId order. The qualifiers are split at '|' once, in the constructor, into
// m_qualifiers.
const Category Categories[CategoryCount] = {
    {"SUSPENSÃO", "(PAR)|C/ BUCHA|C/ PIVÔ|C/ ROLAMENTO|S/ ROLAMENTO|LINHA PESADA"},
    {"FREIOS", "C/ ABS|S/ ABS|C/ SENSOR|S/ SENSOR|(JOGO)|(PAR)|SISTEMA TRW|SISTEMA BOSCH|SISTEMA TEVES"},
    {"MOTOR", "8V|16V|FLEX|TURBO|DIESEL|STD|0,25MM|0,50MM|1,00MM"},
    {"ARREFECIMENTO", "C/ AR|S/ AR|C/ JUNTA|C/ SENSOR|C/ CARCAÇA|FLEX|8V|16V"},
    {"FILTROS", "FLEX|DIESEL|GNV|TURBO|BLINDADO|C/ CARVÃO ATIVADO|ELEMENTO"},
    {"IGNIÇÃO", "(JOGO)|FLEX|GNV|8V|16V|IRIDIUM|PLATINA"},
    {"EMBREAGEM", "C/ ROLAMENTO|S/ ROLAMENTO|(KIT)|FLEX|DIESEL|CÂMBIO MANUAL|200MM|215MM|228MM"},
    {"DIREÇÃO", "C/ DIREÇÃO HIDRÁULICA|S/ DIREÇÃO HIDRÁULICA|DIREÇÃO MECÂNICA|C/ DIREÇÃO ELÉTRICA|(PAR)"},
    {"ELÉTRICA", "12V|24V|70A|90A|120A|C/ POLIA|C/ REGULADOR|C/ SENSOR"},
    {"ILUMINAÇÃO", "12V|24V|H4|H7|H1|C/ LED|S/ LÂMPADA|MÁSCARA NEGRA"},
    {"JUNTAS E RETENTORES", "C/ RETENTOR|STD|AÇO MULTICAMADAS|FLEX|DIESEL|8V|16V|C/ VEDANTE"},
    {"CORREIAS E TENSORES", "FLEX|C/ AR|S/ AR|C/ DIREÇÃO HIDRÁULICA|8V|16V|(KIT)|137 DENTES|148 DENTES"},
    {"ROLAMENTOS E CUBOS", "C/ ABS|S/ ABS|C/ CUBO|(PAR)|C/ PORCA"},
    {"INJEÇÃO ELETRÔNICA", "FLEX|GNV|DIESEL|TURBO|C/ BOIA|S/ BOIA|REFIL|8V|16V"},
    {"TRANSMISSÃO", "LADO RODA|LADO CÂMBIO|C/ ABS|S/ ABS|(KIT)|CÂMBIO MANUAL|CÂMBIO AUTOMÁTICO"},
    {"ESCAPAMENTO", "C/ ABRAÇADEIRA|C/ SONDA|S/ SONDA|FLEX"},
    {"CARROCERIA", "C/ CONTROLE ELÉTRICO|MANUAL|C/ PISCA|S/ PISCA|(PAR)"},
};

// Bit flags, so a kind can combine them, as in FrontRear | Side.
enum Position : quint8 { NoPosition = 0, FrontRear = 1, Side = 2, UpperLower = 4 };

struct Kind
{
    const char *name;
    bool feminine; // agreement of the position words
    // Position bits that describe() turns into words, in the order front/rear, upper/lower, side.
    quint8 positions;
    CategoryId category;
    // Price range in whole reais; buildProducts draws a price between the two before applying the
    // group's factor.
    int minPrice; // reais
    int maxPrice;
    const char *ncm;
    // Multiplies the quantities drawn for purchases and orders, and is written as EMBPADRAO.
    quint8 pack; // standard package
};

// Product.kind indexes this table; a kind's category selects the brands and qualifiers the product
// can get.
const Kind Kinds[] = {
    {"AMORTECEDOR", false, FrontRear, Suspensao, 110, 780, "87088000", 1},
    {"KIT BATENTE E COIFA DO AMORTECEDOR", false, FrontRear, Suspensao, 25, 140, "87088000", 1},
    {"COXIM DO AMORTECEDOR", false, FrontRear, Suspensao, 30, 260, "87088000", 1},
    {"MOLA HELICOIDAL", true, FrontRear, Suspensao, 90, 420, "73202010", 1},
    {"BANDEJA DA SUSPENSÃO", true, FrontRear | Side, Suspensao, 120, 690, "87088000", 1},
    {"PIVÔ", false, UpperLower | Side, Suspensao, 35, 180, "87088000", 1},
    {"BIELETA", true, FrontRear | Side, Suspensao, 28, 150, "87088000", 1},
    {"BUCHA DA BANDEJA", true, FrontRear, Suspensao, 8, 70, "40169990", 2},
    {"BARRA ESTABILIZADORA", true, FrontRear, Suspensao, 180, 650, "87088000", 1},
    {"BUCHA DA BARRA ESTABILIZADORA", true, FrontRear, Suspensao, 6, 45, "40169990", 2},
    {"PASTILHA DE FREIO", true, FrontRear, Freios, 45, 320, "87083090", 1},
    {"DISCO DE FREIO", false, FrontRear, Freios, 90, 620, "87083090", 2},
    {"TAMBOR DE FREIO", false, NoPosition, Freios, 110, 480, "87083090", 1},
    {"SAPATA DE FREIO", true, NoPosition, Freios, 60, 240, "87083090", 1},
    {"CILINDRO DE RODA", false, Side, Freios, 35, 160, "87083090", 1},
    {"CILINDRO MESTRE DE FREIO", false, NoPosition, Freios, 150, 720, "87083090", 1},
    {"FLEXÍVEL DE FREIO", false, FrontRear | Side, Freios, 22, 95, "87083090", 1},
    {"CABO DO FREIO DE MÃO", false, Side, Freios, 30, 120, "87083090", 1},
    {"SENSOR DE DESGASTE DA PASTILHA", false, NoPosition, Freios, 25, 110, "87083090", 1},
    {"FLUIDO DE FREIO DOT 4 500ML", false, NoPosition, Freios, 18, 45, "38190000", 12},
    {"JOGO DE ANÉIS DE SEGMENTO", false, NoPosition, Motor, 120, 520, "84099190", 1},
    {"PISTÃO C/ ANÉIS", false, NoPosition, Motor, 90, 380, "84099190", 4},
    {"BRONZINA DE BIELA", true, NoPosition, Motor, 60, 260, "84833029", 1},
    {"BRONZINA DE MANCAL", true, NoPosition, Motor, 70, 290, "84833029", 1},
    {"BOMBA DE ÓLEO", true, NoPosition, Motor, 140, 690, "84133000", 1},
    {"VÁLVULA DE ADMISSÃO", true, NoPosition, Motor, 25, 110, "84099190", 4},
    {"VÁLVULA DE ESCAPE", true, NoPosition, Motor, 28, 130, "84099190", 4},
    {"TUCHO HIDRÁULICO", false, NoPosition, Motor, 35, 140, "84099190", 8},
    {"COMANDO DE VÁLVULAS", false, NoPosition, Motor, 380, 1500, "84831019", 1},
    {"COXIM DO MOTOR", false, Side, Motor, 70, 420, "40169990", 1},
    {"BOMBA D'ÁGUA", true, NoPosition, Arrefecimento, 95, 520, "84133090", 1},
    {"VÁLVULA TERMOSTÁTICA", true, NoPosition, Arrefecimento, 45, 260, "84818099", 1},
    {"RADIADOR", false, NoPosition, Arrefecimento, 320, 1450, "87089100", 1},
    {"RESERVATÓRIO DE EXPANSÃO", false, NoPosition, Arrefecimento, 60, 240, "87089100", 1},
    {"MANGUEIRA DO RADIADOR", true, UpperLower, Arrefecimento, 30, 140, "40093100", 1},
    {"ELETROVENTILADOR", false, NoPosition, Arrefecimento, 280, 980, "84145990", 1},
    {"SENSOR DE TEMPERATURA", false, NoPosition, Arrefecimento, 25, 120, "90251990", 1},
    {"TAMPA DO RESERVATÓRIO", true, NoPosition, Arrefecimento, 15, 60, "87089100", 1},
    {"FILTRO DE ÓLEO", false, NoPosition, Filtros, 15, 80, "84212300", 1},
    {"FILTRO DE AR DO MOTOR", false, NoPosition, Filtros, 25, 120, "84213100", 1},
    {"FILTRO DE COMBUSTÍVEL", false, NoPosition, Filtros, 20, 150, "84212300", 1},
    {"FILTRO DE CABINE", false, NoPosition, Filtros, 22, 95, "84213990", 1},
    {"VELA DE IGNIÇÃO", true, NoPosition, Ignicao, 18, 95, "85111000", 4},
    {"BOBINA DE IGNIÇÃO", true, NoPosition, Ignicao, 120, 520, "85113019", 1},
    {"JOGO DE CABOS DE VELA", false, NoPosition, Ignicao, 70, 280, "85443000", 1},
    {"SENSOR DE ROTAÇÃO", false, NoPosition, Ignicao, 60, 260, "90292010", 1},
    {"MÓDULO DE IGNIÇÃO", false, NoPosition, Ignicao, 180, 760, "85113020", 1},
    {"KIT DE EMBREAGEM", false, NoPosition, Embreagem, 380, 1650, "87089300", 1},
    {"PLATÔ DE EMBREAGEM", false, NoPosition, Embreagem, 220, 890, "87089300", 1},
    {"DISCO DE EMBREAGEM", false, NoPosition, Embreagem, 150, 620, "87089300", 1},
    {"ROLAMENTO DE EMBREAGEM", false, NoPosition, Embreagem, 60, 260, "84821010", 1},
    {"CABO DE EMBREAGEM", false, NoPosition, Embreagem, 35, 140, "87089300", 1},
    {"CILINDRO AUXILIAR DE EMBREAGEM", false, NoPosition, Embreagem, 90, 380, "87089300", 1},
    {"TERMINAL DE DIREÇÃO", false, Side, Direcao, 35, 160, "87089490", 1},
    {"BARRA AXIAL", true, Side, Direcao, 40, 180, "87089490", 1},
    {"CAIXA DE DIREÇÃO", true, NoPosition, Direcao, 650, 2400, "87089490", 1},
    {"BOMBA DE DIREÇÃO HIDRÁULICA", true, NoPosition, Direcao, 480, 1650, "84136019", 1},
    {"COIFA DA CAIXA DE DIREÇÃO", true, Side, Direcao, 18, 70, "40169990", 1},
    {"ALTERNADOR", false, NoPosition, Eletrica, 520, 1900, "85115010", 1},
    {"MOTOR DE PARTIDA", false, NoPosition, Eletrica, 450, 1700, "85114000", 1},
    {"REGULADOR DE VOLTAGEM", false, NoPosition, Eletrica, 60, 260, "85119000", 1},
    {"SENSOR DE ABS", false, FrontRear | Side, Eletrica, 70, 320, "90318099", 1},
    {"SONDA LAMBDA", true, NoPosition, Eletrica, 160, 620, "90271000", 1},
    {"PALHETA DO LIMPADOR", true, FrontRear, Eletrica, 25, 95, "85129000", 2},
    {"INTERRUPTOR DE PRESSÃO DO ÓLEO", false, NoPosition, Eletrica, 15, 60, "90262090", 1},
    {"FAROL", false, Side, Iluminacao, 240, 1200, "85122011", 1},
    {"LANTERNA TRASEIRA", true, Side, Iluminacao, 160, 780, "85122029", 1},
    {"FAROL DE NEBLINA", false, Side, Iluminacao, 90, 380, "85122011", 1},
    {"LÂMPADA HALÓGENA", true, NoPosition, Iluminacao, 12, 80, "85392110", 10},
    {"JUNTA DO CABEÇOTE", true, NoPosition, Juntas, 45, 280, "84841000", 1},
    {"JUNTA DA TAMPA DE VÁLVULAS", true, NoPosition, Juntas, 20, 95, "84841000", 1},
    {"JUNTA DO CÁRTER", true, NoPosition, Juntas, 18, 80, "84841000", 1},
    {"JOGO DE JUNTAS DO MOTOR", false, NoPosition, Juntas, 160, 620, "84842000", 1},
    {"RETENTOR DO VIRABREQUIM", false, FrontRear, Juntas, 15, 70, "40169300", 1},
    {"RETENTOR DO COMANDO DE VÁLVULAS", false, NoPosition, Juntas, 12, 55, "40169300", 1},
    {"RETENTOR DE RODA", false, FrontRear, Juntas, 15, 60, "40169300", 2},
    {"CORREIA DENTADA", true, NoPosition, Correias, 45, 240, "40103100", 1},
    {"CORREIA POLY V", true, NoPosition, Correias, 35, 160, "40103200", 1},
    {"TENSOR DA CORREIA DENTADA", false, NoPosition, Correias, 70, 320, "84834090", 1},
    {"POLIA TENSORA", true, NoPosition, Correias, 60, 260, "84835090", 1},
    {"KIT DE CORREIA DENTADA", false, NoPosition, Correias, 160, 640, "40103100", 1},
    {"ROLAMENTO DA RODA", true, FrontRear, Rolamentos, 45, 320, "84821010", 1},
    {"CUBO DE RODA", false, FrontRear, Rolamentos, 140, 690, "87087090", 1},
    {"KIT ROLAMENTO DA RODA", true, FrontRear, Rolamentos, 90, 420, "84821010", 1},
    {"BOMBA DE COMBUSTÍVEL", true, NoPosition, Injecao, 140, 620, "84133020", 1},
    {"BICO INJETOR", false, NoPosition, Injecao, 110, 480, "84099114", 1},
    {"CORPO DE BORBOLETA", false, NoPosition, Injecao, 380, 1450, "84099114", 1},
    {"SENSOR MAP", false, NoPosition, Injecao, 90, 360, "90262090", 1},
    {"VÁLVULA DE MARCHA LENTA", true, NoPosition, Injecao, 110, 420, "84818099", 1},
    {"REGULADOR DE PRESSÃO DE COMBUSTÍVEL", false, NoPosition, Injecao, 60, 260, "84811000", 1},
    {"JUNTA HOMOCINÉTICA", true, NoPosition, Transmissao, 160, 620, "87085099", 1},
    {"COIFA DA HOMOCINÉTICA", true, NoPosition, Transmissao, 25, 95, "40169990", 1},
    {"SEMIEIXO", false, Side, Transmissao, 380, 1300, "87085099", 1},
    {"CRUZETA DO CARDAN", true, NoPosition, Transmissao, 60, 260, "87085099", 1},
    {"TRIZETA", true, NoPosition, Transmissao, 70, 260, "87085099", 1},
    {"COXIM DO CÂMBIO", false, NoPosition, Transmissao, 60, 280, "40169990", 1},
    {"SILENCIOSO TRASEIRO", false, NoPosition, Escapamento, 160, 520, "87089200", 1},
    {"SILENCIOSO INTERMEDIÁRIO", false, NoPosition, Escapamento, 140, 460, "87089200", 1},
    {"CATALISADOR", false, NoPosition, Escapamento, 520, 1800, "87089200", 1},
    {"TUBO DO ESCAPAMENTO", false, NoPosition, Escapamento, 70, 260, "87089200", 1},
    {"ESPELHO RETROVISOR", false, Side, Carroceria, 120, 620, "70091000", 1},
    {"MÁQUINA DE VIDRO ELÉTRICA", true, FrontRear | Side, Carroceria, 140, 520, "87082999", 1},
    {"FECHADURA DA PORTA", true, FrontRear | Side, Carroceria, 70, 320, "83012000", 1},
    {"MAÇANETA EXTERNA", true, FrontRear | Side, Carroceria, 25, 120, "87082999", 1},
    {"AMORTECEDOR DA TAMPA TRASEIRA", false, NoPosition, Carroceria, 40, 160, "87082999", 1},
};
constexpr std::size_t KindCount = std::size(Kinds);

// Builds a category bit mask: cats({Suspensao, Direcao}) sets bits 0 and 7, giving 129.
constexpr quint32 cats(std::initializer_list<CategoryId> list)
{
    quint32 bits = 0;
    for (CategoryId c : list)
        bits |= 1u << c;
    return bits;
}

// A brand (product group). Patterns: "#" a digit, "@" a letter, anything else as written.
struct Brand
{
    const char *name;
    // Mask of the categories the brand covers; buildProducts and factoryNumbers only pick groups
    // from the product's category.
    quint32 categories;
    int priceFactor; // percent
    const char *refPattern;
};

// Each brand becomes one group, in this order, with a code derived from its index in buildGroups.
// Every category is covered by at least one brand, which the picks in buildProducts and
// factoryNumbers need.
const Brand Brands[] = {
    {"COFAP", cats({Suspensao}), 105, "GB#####"},
    {"MONROE", cats({Suspensao}), 115, "SP####"},
    {"NAKATA", cats({Suspensao, Direcao, Transmissao}), 100, "N####"},
    {"KAYABA", cats({Suspensao}), 110, "KB####"},
    {"SACHS", cats({Suspensao, Embreagem}), 115, "3000######"},
    {"AXIOS", cats({Suspensao, Direcao}), 85, "AX####"},
    {"VIEMAR", cats({Suspensao, Direcao, Transmissao}), 85, "VM#####"},
    {"VETORE", cats({Suspensao, Direcao}), 85, "VT####"},
    {"BOSCH", cats({Freios, Filtros, Ignicao, Eletrica, Injecao}), 115, "0986######"},
    {"FRAS-LE", cats({Freios}), 105, "PD###"},
    {"COBREQ", cats({Freios}), 95, "N-###"},
    {"TRW", cats({Freios, Direcao}), 110, "GDB####"},
    {"FREMAX", cats({Freios}), 100, "BD####"},
    {"HIPPER FREIOS", cats({Freios}), 85, "HF####"},
    {"SYL", cats({Freios}), 90, "SYL####"},
    {"SKF", cats({Correias, Rolamentos}), 115, "VKBA####"},
    {"FAG", cats({Rolamentos}), 110, "713######"},
    {"INA", cats({Correias, Rolamentos}), 110, "53#######"},
    {"GATES", cats({Correias, Arrefecimento}), 110, "####XS"},
    {"DAYCO", cats({Correias}), 100, "DT####"},
    {"CONTITECH", cats({Correias}), 105, "CT####"},
    {"MAHLE", cats({Motor, Arrefecimento, Filtros}), 115, "OC####"},
    {"METAL LEVE", cats({Motor}), 110, "ML####"},
    {"KOLBENSCHMIDT", cats({Motor}), 105, "9#####"},
    {"TECFIL", cats({Filtros}), 95, "PSL###"},
    {"WEGA", cats({Filtros}), 85, "WO###"},
    {"FRAM", cats({Filtros}), 100, "PH####"},
    {"SABÓ", cats({Juntas}), 105, "#####BR"},
    {"VICTOR REINZ", cats({Juntas}), 105, "##-#####-##"},
    {"TARANTO", cats({Juntas}), 90, "######"},
    {"NGK", cats({Ignicao}), 110, "BKR#@-##"},
    {"MAGNETI MARELLI", cats({Ignicao, Iluminacao, Injecao}), 105, "MM#####"},
    {"DELPHI", cats({Injecao, Ignicao}), 105, "FG####"},
    {"VALEO", cats({Embreagem, Eletrica, Iluminacao}), 110, "######"},
    {"LUK", cats({Embreagem}), 115, "62#######"},
    {"URBA", cats({Arrefecimento}), 95, "UB####"},
    {"VALCLEI", cats({Arrefecimento}), 90, "VC####"},
    {"ARTEB", cats({Iluminacao, Carroceria}), 100, "########"},
    {"OSRAM", cats({Iluminacao}), 105, "64###"},
    {"PHILIPS", cats({Iluminacao}), 105, "12###@"},
    {"METAGAL", cats({Carroceria}), 95, "MG####"},
    {"MTE-THOMSON", cats({Ignicao, Eletrica, Injecao, Arrefecimento}), 100, "####"},
    {"DS", cats({Eletrica, Injecao}), 95, "DS####"},
    {"ALBARUS", cats({Transmissao}), 100, "AL####"},
    {"SPICER", cats({Transmissao}), 110, "SP#####"},
    {"MASTRA", cats({Escapamento}), 95, "MS####"},
    {"TUPER", cats({Escapamento}), 95, "TP####"},
    {"PERFECT", cats({Direcao, Suspensao}), 85, "PF####"},
};

// Items of this group are shown but never sold through orders.
const char *const ThirdPartyGroupCode = "800";
// The third-party group is built last, has every category bit set and is kept out of
// m_groupsByCategory. A product therefore gets this group only through the 1 % draw in
// buildProducts.
const char *const ThirdPartyGroupName = "LINHA DE TERCEIROS";

struct Maker
{
    const char *name;
    // Relative share in pickMaker. The weights here add up to 104, so a weight of 20 gets about a
    // fifth of the draws.
    int weight;       // share of the applications
    // Patterns for the original numbers in factoryNumbers; the two are chosen with equal odds.
    const char *oem1; // factory-number patterns
    const char *oem2;
};

// A maker's index plus one is its CODMONTAD code, and ModelDef.maker refers to this index.
const Maker Makers[] = {
    {"VW", 20, "#@#######@", "#########@"},
    {"FIAT", 20, "#######", "5#######"},
    {"GM", 18, "93######", "52######"},
    {"FORD", 8, "@@##-#@###-@@", "@@##-####-@@"},
    {"RENAULT", 8, "82########", "77########"},
    {"TOYOTA", 5, "#####-#####", "#####-0####"},
    {"HONDA", 5, "#####-@@@-###", "#####-@@@-@##"},
    {"HYUNDAI", 5, "#####-#@@##", "#####-##@##"},
    {"NISSAN", 3, "@####-#@@#@", "#####-#@@#@"},
    {"PEUGEOT", 3, "####.@#", "96########"},
    {"CITROËN", 2, "####.@#", "96########"},
    {"MITSUBISHI", 1, "MR######", "####@###"},
    {"JEEP", 1, "68######@@", "5#######@@"},
    {"KIA", 1, "#####-#@@##", "#####-##@##"},
    {"MERCEDES-BENZ", 1, "A##########", "###-###-##-##"},
    {"CHERY", 1, "@##-#######", "@##-####"},
    {"AUDI", 1, "#@#######@", "#########@"},
    {"VOLVO", 1, "########", "3#######"},
};
constexpr std::size_t MakerCount = std::size(Makers);

struct ModelDef
{
    int maker;
    const char *name;
    const char *engines; // "|"-separated
    // Year range of the model; appendVehicle draws a starting year inside it.
    int first;
    int last; // 0: still made
};

// Each maker index from 0 to 17 has at least one model here, as pickModelOf picks from that
// maker's list.
const ModelDef Models[] = {
    {0, "GOL", "1.0 8V|1.6 8V|1.0 12V|1.0 16V", 1995, 2023},
    {0, "FOX", "1.0 8V|1.6 8V", 2003, 2021},
    {0, "POLO", "1.0 TSI|1.6 16V|2.0 8V", 2002, 0},
    {0, "VOYAGE", "1.0 8V|1.6 8V", 2008, 2023},
    {0, "SAVEIRO", "1.6 8V|1.6 16V", 1998, 0},
    {0, "UP!", "1.0 12V|1.0 TSI", 2014, 2021},
    {0, "GOLF", "1.6 8V|2.0 8V|1.4 TSI", 1999, 2019},
    {0, "JETTA", "2.0 TSI|1.4 TSI", 2011, 0},
    {0, "AMAROK", "2.0 TDI|3.0 V6", 2010, 0},
    {0, "T-CROSS", "1.0 TSI|1.4 TSI", 2019, 0},
    {0, "VIRTUS", "1.0 TSI|1.6 16V", 2018, 0},
    {0, "KOMBI", "1.4 8V", 2006, 2014},
    {0, "PARATI", "1.0 16V|1.6 8V|1.8 8V", 1996, 2012},
    {0, "NIVUS", "1.0 TSI", 2020, 0},
    {1, "PALIO", "1.0 FIRE|1.4 FIRE|1.6 16V", 1996, 2017},
    {1, "PALIO FIRE", "1.0|1.0 8V", 2001, 2016},
    {1, "UNO", "1.0 FIRE|1.0 EVO|1.4 EVO", 2004, 2021},
    {1, "SIENA", "1.0 FIRE|1.4 FIRE|1.6 E.TORQ", 1997, 2021},
    {1, "STRADA", "1.4 FIRE|1.3 FIREFLY|1.8 E.TORQ", 1999, 0},
    {1, "MOBI", "1.0 FIRE|1.0 FIREFLY", 2016, 0},
    {1, "ARGO", "1.0 FIREFLY|1.3 FIREFLY|1.8 E.TORQ", 2017, 0},
    {1, "CRONOS", "1.3 FIREFLY|1.8 E.TORQ", 2018, 0},
    {1, "TORO", "1.8 E.TORQ|2.0 DIESEL|1.3 TURBO", 2016, 0},
    {1, "PUNTO", "1.4 FIRE|1.6 E.TORQ|1.8 16V", 2008, 2017},
    {1, "DOBLÒ", "1.8 8V|1.4 FIRE", 2002, 2021},
    {1, "IDEA", "1.4 FIRE|1.8 E.TORQ", 2006, 2016},
    {1, "FIORINO", "1.3 FIRE|1.4 EVO", 2005, 0},
    {1, "GRAND SIENA", "1.4 EVO|1.6 E.TORQ", 2012, 2021},
    {2, "ONIX", "1.0 8V|1.4 8V|1.0 TURBO", 2013, 0},
    {2, "PRISMA", "1.0 8V|1.4 8V", 2013, 2019},
    {2, "CELTA", "1.0 VHC|1.4 8V", 2001, 2015},
    {2, "CORSA", "1.0 8V|1.4 8V|1.8 8V", 1994, 2012},
    {2, "CLASSIC", "1.0 VHC", 2003, 2016},
    {2, "COBALT", "1.4 8V|1.8 8V", 2011, 2019},
    {2, "CRUZE", "1.8 16V|1.4 TURBO", 2011, 0},
    {2, "S10", "2.4 FLEX|2.8 DIESEL", 1996, 0},
    {2, "SPIN", "1.8 8V", 2012, 0},
    {2, "TRACKER", "1.0 TURBO|1.2 TURBO|1.4 TURBO", 2013, 0},
    {2, "MONTANA", "1.4 8V|1.2 TURBO", 2004, 0},
    {2, "ASTRA", "2.0 8V|1.8 8V", 1998, 2011},
    {2, "VECTRA", "2.0 8V|2.2 16V", 1996, 2011},
    {2, "AGILE", "1.4 8V", 2009, 2014},
    {3, "KA", "1.0 8V|1.5 12V|1.0 12V", 1997, 2021},
    {3, "FIESTA", "1.0 8V|1.6 8V|1.6 16V", 1996, 2019},
    {3, "ECOSPORT", "1.6 8V|2.0 16V|1.5 12V", 2003, 2021},
    {3, "FOCUS", "1.6 16V|2.0 16V", 2000, 2019},
    {3, "RANGER", "3.2 DIESEL|2.2 DIESEL|2.5 FLEX", 1998, 0},
    {3, "COURIER", "1.6 8V", 1997, 2013},
    {4, "SANDERO", "1.0 16V|1.6 8V|1.6 16V", 2008, 0},
    {4, "LOGAN", "1.0 16V|1.6 8V", 2008, 0},
    {4, "CLIO", "1.0 16V|1.6 16V", 1999, 2016},
    {4, "DUSTER", "1.6 16V|2.0 16V|1.3 TURBO", 2012, 0},
    {4, "KWID", "1.0 12V", 2018, 0},
    {4, "CAPTUR", "1.6 16V|2.0 16V", 2017, 0},
    {4, "MASTER", "2.3 DIESEL|2.5 DIESEL", 2002, 0},
    {4, "OROCH", "1.6 16V|2.0 16V", 2016, 0},
    {5, "COROLLA", "1.8 16V|2.0 16V", 1998, 0},
    {5, "ETIOS", "1.3 16V|1.5 16V", 2012, 2021},
    {5, "HILUX", "2.8 DIESEL|3.0 DIESEL|2.7 FLEX", 2005, 0},
    {5, "YARIS", "1.3 16V|1.5 16V", 2018, 0},
    {5, "SW4", "2.8 DIESEL|3.0 DIESEL", 2005, 0},
    {6, "CIVIC", "1.8 16V|2.0 16V|1.5 TURBO", 2001, 2021},
    {6, "FIT", "1.4 16V|1.5 16V", 2003, 2021},
    {6, "CITY", "1.5 16V", 2009, 0},
    {6, "HR-V", "1.8 16V|1.5 TURBO", 2015, 0},
    {6, "WR-V", "1.5 16V", 2017, 2022},
    {7, "HB20", "1.0 12V|1.6 16V|1.0 TURBO", 2012, 0},
    {7, "CRETA", "1.6 16V|2.0 16V|1.0 TURBO", 2017, 0},
    {7, "TUCSON", "2.0 16V|1.6 TURBO", 2006, 0},
    {7, "IX35", "2.0 16V", 2010, 2021},
    {7, "HR", "2.5 DIESEL", 2005, 0},
    {8, "MARCH", "1.0 12V|1.6 16V", 2011, 2020},
    {8, "VERSA", "1.6 16V", 2011, 0},
    {8, "KICKS", "1.6 16V", 2016, 0},
    {8, "FRONTIER", "2.3 DIESEL|2.5 DIESEL", 2007, 0},
    {8, "SENTRA", "2.0 16V", 2007, 0},
    {9, "206", "1.0 16V|1.4 8V|1.6 16V", 1999, 2010},
    {9, "207", "1.4 8V|1.6 16V", 2008, 2015},
    {9, "208", "1.2 12V|1.5 8V|1.6 16V", 2013, 0},
    {9, "2008", "1.6 16V|1.6 THP", 2015, 0},
    {9, "PARTNER", "1.6 16V|1.8 8V", 2000, 2019},
    {10, "C3", "1.4 8V|1.6 16V|1.2 12V", 2003, 0},
    {10, "C4", "2.0 16V|1.6 THP", 2007, 2020},
    {10, "AIRCROSS", "1.6 16V", 2010, 2020},
    {10, "BERLINGO", "1.6 16V", 2000, 2012},
    {10, "JUMPER", "2.3 DIESEL", 2006, 0},
    {11, "L200 TRITON", "3.2 DIESEL|2.4 DIESEL|3.5 V6", 2008, 0},
    {11, "PAJERO", "3.2 DIESEL|2.0 16V", 2000, 2021},
    {11, "ASX", "2.0 16V", 2010, 2021},
    {11, "LANCER", "2.0 16V", 2011, 2019},
    {12, "RENEGADE", "1.8 16V|2.0 DIESEL|1.3 TURBO", 2015, 0},
    {12, "COMPASS", "2.0 16V|2.0 DIESEL|1.3 TURBO", 2016, 0},
    {13, "SPORTAGE", "2.0 16V", 2005, 0},
    {13, "CERATO", "1.6 16V|2.0 16V", 2009, 0},
    {13, "PICANTO", "1.0 12V", 2011, 0},
    {13, "SOUL", "1.6 16V", 2009, 2019},
    {14, "SPRINTER", "2.2 CDI|2.1 CDI", 2002, 0},
    {14, "ACCELO", "4.8 DIESEL", 2003, 0},
    {14, "CLASSE A", "1.6 8V|1.9 8V", 1999, 2005},
    {15, "TIGGO", "2.0 16V|1.5 TURBO", 2010, 0},
    {15, "QQ", "1.0 12V", 2011, 2020},
    {15, "CELER", "1.5 16V", 2013, 2017},
    {16, "A3", "1.8 TURBO|1.4 TFSI|2.0 TFSI", 1999, 0},
    {16, "A4", "2.0 TFSI", 2008, 0},
    {17, "XC60", "2.0 TURBO|3.0 TURBO", 2010, 0},
};
// Model indexes are kept in Product.model as quint16.
constexpr std::size_t ModelCount = std::size(Models);

// One of these notes follows 12 % of the vehicles in an application text.
const char *const VehicleNotes[] = {"(C/ AR)", "(S/ AR)", "(C/ ABS)", "(S/ ABS)", "(FLEX)", "(GNV)", "(TODOS)",
                                    "(C/ DIREÇÃO HIDRÁULICA)", "(CÂMBIO AUTOMÁTICO)", "(CÂMBIO MANUAL)"};

struct City
{
    const char *name;
    const char *uf;
    int ddd;
    // The first five digits of the CEP, before the offset added in buildCustomers. The result is
    // zero-padded: 1010 plus 5 gives "01015".
    int cep; // first five digits
};

// Stores take these in order; customers pick among those with short names.
const City Cities[] = {
    {"FORTALEZA", "CE", 85, 60010},
    {"RECIFE", "PE", 81, 50010},
    {"SALVADOR", "BA", 71, 40010},
    {"NATAL", "RN", 84, 59010},
    {"JOÃO PESSOA", "PB", 83, 58010},
    {"TERESINA", "PI", 86, 64000},
    {"SÃO LUÍS", "MA", 98, 65010},
    {"MACEIÓ", "AL", 82, 57010},
    {"ARACAJU", "SE", 79, 49010},
    {"JUAZEIRO DO NORTE", "CE", 88, 63010},
    {"CAMPINA GRANDE", "PB", 83, 58400},
    {"PETROLINA", "PE", 87, 56300},
    {"FEIRA DE SANTANA", "BA", 75, 44001},
    {"MOSSORÓ", "RN", 84, 59600},
    {"SOBRAL", "CE", 88, 62010},
    {"IMPERATRIZ", "MA", 99, 65900},
    {"BELÉM", "PA", 91, 66010},
    {"MANAUS", "AM", 92, 69005},
    {"SÃO PAULO", "SP", 11, 1010},
    {"BELO HORIZONTE", "MG", 31, 30110},
    {"GOIÂNIA", "GO", 62, 74010},
    {"BRASÍLIA", "DF", 61, 70040},
    {"CURITIBA", "PR", 41, 80010},
    {"PORTO ALEGRE", "RS", 51, 90010},
    {"RIO DE JANEIRO", "RJ", 21, 20010},
    {"CAMPINAS", "SP", 19, 13010},
    {"RIBEIRÃO PRETO", "SP", 16, 14010},
    {"UBERLÂNDIA", "MG", 34, 38400},
    {"VITÓRIA", "ES", 27, 29010},
    {"FLORIANÓPOLIS", "SC", 48, 88010},
    {"JOINVILLE", "SC", 47, 89201},
    {"LONDRINA", "PR", 43, 86010},
    {"CAXIAS DO SUL", "RS", 54, 95010},
    {"CUIABÁ", "MT", 65, 78005},
    {"CAMPO GRANDE", "MS", 67, 79002},
    {"PALMAS", "TO", 63, 77001},
    {"PORTO VELHO", "RO", 69, 76801},
    {"CARUARU", "PE", 81, 55002},
    {"CRATO", "CE", 88, 63100},
    {"IGUATU", "CE", 88, 63500},
    {"PARNAÍBA", "PI", 86, 64200},
};
// There are 41 cities. buildStores takes store s from Cities[s % 41], so store 42 (index 41) falls
// back on the first city with the suffix " II".
constexpr std::size_t CityCount = std::size(Cities);

const char *const FirstNames[] = {
    "JOSÉ",    "JOÃO",     "ANTÔNIO", "FRANCISCO", "CARLOS",  "PAULO",    "PEDRO",   "LUCAS",   "LUIZ",
    "MARCOS",  "RAIMUNDO", "SEBASTIÃO", "GERALDO", "FÁBIO",   "RAFAEL",   "ANDRÉ",   "RICARDO", "EDSON",
    "MARIA",   "ANA",      "FRANCISCA", "ANTÔNIA", "ADRIANA", "JULIANA",  "MÁRCIA",  "FERNANDA", "PATRÍCIA",
    "ALINE",   "SANDRA",   "CLÁUDIA", "LÚCIA",     "DÉBORA",  "CONCEIÇÃO", "VÂNIA",  "RENATA",  "CÍCERO"};
const char *const LastNames[] = {
    "SILVA",    "SANTOS",    "OLIVEIRA", "SOUZA",   "RODRIGUES", "FERREIRA",  "ALVES",    "PEREIRA",
    "LIMA",     "GOMES",     "COSTA",    "RIBEIRO", "MARTINS",   "CARVALHO",  "ARAÚJO",   "MELO",
    "BARBOSA",  "ROCHA",     "DIAS",     "NASCIMENTO", "ANDRADE", "MOREIRA",  "NUNES",    "MARQUES",
    "MACHADO",  "MENDES",    "FREITAS",  "CAVALCANTE", "BEZERRA", "GONÇALVES", "FALCÃO",  "BRAGA",
    "MAGALHÃES", "LOUREIRO", "PINHEIRO", "SAMPAIO", "CORDEIRO"};

const char *const StreetNames[] = {
    "DOM PEDRO II",   "SANTOS DUMONT",     "TIRADENTES",     "JOSÉ DE ALENCAR", "BARÃO DE STUDART",
    "DAS FLORES",     "SÃO JOÃO",          "GETÚLIO VARGAS", "DA INDEPENDÊNCIA", "SETE DE SETEMBRO",
    "PRES. KENNEDY",  "DOS IMIGRANTES",    "BEIRA MAR",      "CASTELO BRANCO",  "DUQUE DE CAXIAS",
    "RUI BARBOSA",    "FLORIANO PEIXOTO",  "DA CONCEIÇÃO",   "JOAQUIM NABUCO",  "MARECHAL DEODORO",
    "PADRE CÍCERO",   "DR. JOSÉ LOURENÇO", "DOS EXPEDICIONÁRIOS", "TREZE DE MAIO", "BOA VISTA"};
// "RUA" is listed twice, so it is drawn half of the time.
const char *const StreetKinds[] = {"RUA", "RUA", "AV.", "TRAV."};
const char *const Districts[] = {"CENTRO",   "ALDEOTA",  "MEIRELES",  "BOA VIAGEM",   "JARDIM AMÉRICA",
                                 "VILA NOVA", "SÃO JOÃO", "MONTESE",  "PARQUELÂNDIA", "DISTRITO IND.",
                                 "PIRAJÁ",   "SANTA CRUZ", "CAJAZEIRAS", "PARANGABA", "MESSEJANA",
                                 "BENFICA",  "FÁTIMA",   "JACARECANGA", "SÃO CRISTÓVÃO", "CRUZEIRO"};

const char *const CompanyPrefixes[] = {"AUTO PEÇAS",         "CENTRO AUTOMOTIVO", "MECÂNICA",
                                       "DISTRIBUIDORA DE PEÇAS", "RETÍFICA DE MOTORES", "AUTO ELÉTRICA",
                                       "COMERCIAL DE PEÇAS", "OFICINA",           "AUTO CENTER"};
// There are 45 cores; buildCustomers shuffles their indexes, so its 40 customers get different
// cores.
const char *const CompanyCores[] = {
    "SÃO JORGE",   "IRMÃOS ARAÚJO", "SANTA LUZIA", "BOA VIAGEM",  "NORDESTE",   "DO JOÃO",      "ESTRELA",
    "PIONEIRA",    "CONFIANÇA",     "TRÊS IRMÃOS", "GAÚCHA",      "PAULISTA",   "CEARENSE",     "DO ZÉ",
    "SÃO FRANCISCO", "BOM JESUS",   "PADRE CÍCERO", "SERTÃO",     "AVENIDA",    "CENTRAL",      "SÃO CRISTÓVÃO",
    "RODOVIA",     "MOTOR FORTE",   "PISTÃO DE OURO", "RODA VIVA", "VOLANTE",   "MACEDO",       "FALCÃO",
    "CAVALCANTE",  "BEZERRA",       "NOGUEIRA",    "MONTENEGRO",  "ALENCAR",    "BRASIL",       "AMÉRICA",
    "PRIMAVERA",   "UNIÃO",         "VITÓRIA",     "CARIRI",      "LITORAL",    "SOL NASCENTE", "JANGADEIRO",
    "ASA BRANCA",  "PONTO CERTO",   "BOA ESPERANÇA"};
// Repeats weight the draw: "LTDA" is taken half of the time.
const char *const CompanySuffixes[] = {"LTDA", "LTDA", "LTDA", "EIRELI", "ME", "LTDA ME"};

// Written in this order with codes "0001" onwards.
const char *const Transporters[] = {"TRANSNORDESTE",    "EXPRESSO SERTANEJO", "RODOVIÁRIO CEARÁ",
                                    "TRANSLITORAL",     "VELOZ CARGAS",       "RÁPIDO PARAIBANO",
                                    "TRANSPORTES ALENCAR", "CARGA CERTA",     "ROTA DO SOL EXPRESS",
                                    "AÉREO NORDESTE CARGAS"};

struct DeliveryType
{
    // Written as CODIGO; the codes run from 1 to 6.
    int code;
    const char *description;
};
// "Transportadora" and "Aereo" are the two types that need a transporter.
const DeliveryType DeliveryTypes[] = {{1, "Retira no Balcão"}, {2, "Entrega Própria"}, {3, "Transportadora"},
                                      {4, "Aereo"},            {5, "Motoboy"},         {6, "Correios"}};

// Written in this order with COD 1 to 4.
const char *const PaymentForms[] = {"A VISTA", "A PRAZO", "A FATURAR", "CONTRA APRESENTACAO"};

struct PaymentTerm
{
    const char *description;
    // 0 for terms paid at once, which get an average term of 0. Otherwise the first due day is
    // firstDay and each later one comes interval days after it.
    int instalments;
    int firstDay;
    int interval;
    const char *form; // legacy payment-form text
};
// Written in this order with CODIGO 1 to 18.
const PaymentTerm PaymentTerms[] = {
    {"A VISTA", 0, 0, 0, "A VISTA"},
    {"CONTRA APRESENTACAO", 0, 0, 0, "CONTRA APRESENTACAO"},
    {"7 DIAS", 1, 7, 0, "A PRAZO"},
    {"14 DIAS", 1, 14, 0, "A PRAZO"},
    {"21 DIAS", 1, 21, 0, "A PRAZO"},
    {"28 DIAS", 1, 28, 0, "A PRAZO"},
    {"30 DIAS", 1, 30, 0, "A PRAZO"},
    {"28/42 DIAS", 2, 28, 14, "A PRAZO"},
    {"28/56 DIAS", 2, 28, 28, "A PRAZO"},
    {"30/60 DIAS", 2, 30, 30, "A PRAZO"},
    {"28/42/56 DIAS", 3, 28, 14, "A PRAZO"},
    {"30/45/60 DIAS", 3, 30, 15, "A PRAZO"},
    {"28/56/84 DIAS", 3, 28, 28, "A PRAZO"},
    {"30/60/90 DIAS", 3, 30, 30, "A PRAZO"},
    {"30/60/90/120 DIAS", 4, 30, 30, "A PRAZO"},
    {"A FATURAR 30 DIAS", 1, 30, 0, "A FATURAR"},
    {"A FATURAR 28/56 DIAS", 2, 28, 28, "A FATURAR"},
    {"A FATURAR 30/60/90 DIAS", 3, 30, 30, "A FATURAR"},
};

struct TermBand
{
    // Both bounds are in cents and inclusive: 19999 ends the first band at 199,99 and 20000 starts
    // the next.
    qint64 fromCents;
    qint64 toCents;
    int averageDays;
};
// Ascending and contiguous: the order closing walks them in table order.
const TermBand TermBands[] = {{0, 19999, 14},          {20000, 49999, 28},     {50000, 99999, 42},
                              {100000, 299999, 56},    {300000, 999999, 60},   {1000000, 9999999999, 75}};

struct Message
{
    const char *text;
    const char *source;
};
// writeMessages gives day i the message Messages[i % 17].
const Message Messages[] = {
    {"CONSAGRE AO SENHOR TUDO O QUE VOCÊ FAZ, E OS SEUS PLANOS SERÃO BEM-SUCEDIDOS.", "PROVÉRBIOS 16:3"},
    {"TUDO POSSO NAQUELE QUE ME FORTALECE.", "FILIPENSES 4:13"},
    {"O SENHOR É O MEU PASTOR; NADA ME FALTARÁ.", "SALMOS 23:1"},
    {"ENTREGUE O SEU CAMINHO AO SENHOR; CONFIE NELE, E ELE AGIRÁ.", "SALMOS 37:5"},
    {"O CORAÇÃO ALEGRE AFORMOSEIA O ROSTO.", "PROVÉRBIOS 15:13"},
    {"A RESPOSTA BRANDA DESVIA O FUROR.", "PROVÉRBIOS 15:1"},
    {"SEJA FORTE E CORAJOSO.", "JOSUÉ 1:9"},
    {"ALEGREM-SE NA ESPERANÇA, SEJAM PACIENTES NA TRIBULAÇÃO.", "ROMANOS 12:12"},
    {"OS PLANOS DO DILIGENTE TENDEM À ABUNDÂNCIA.", "PROVÉRBIOS 21:5"},
    {"DEVAGAR SE VAI AO LONGE.", "DITO POPULAR"},
    {"A PRESSA É INIMIGA DA PERFEIÇÃO.", "DITO POPULAR"},
    {"CLIENTE BEM ATENDIDO SEMPRE VOLTA.", "DITO POPULAR"},
    {"ÁGUA MOLE EM PEDRA DURA TANTO BATE ATÉ QUE FURA.", "DITO POPULAR"},
    {"QUEM NÃO É VISTO NÃO É LEMBRADO.", "DITO POPULAR"},
    {"DE GRÃO EM GRÃO A GALINHA ENCHE O PAPO.", "DITO POPULAR"},
    {"A UNIÃO FAZ A FORÇA.", "DITO POPULAR"},
    {"QUEM PLANTA COLHE.", "DITO POPULAR"},
};

// writeMessages gives day i the tip Tips[i % 7].
const char *const Tips[] = {"CONFIRA AS PROMOÇÕES DO DIA.",           "REVISE OS FREIOS ANTES DE VIAJAR.",
                            "TROQUE O FILTRO DE ÓLEO A CADA TROCA DE ÓLEO.", "CONSULTE O ESTOQUE DAS OUTRAS LOJAS.",
                            "OFEREÇA OS ITENS SUGERIDOS AO CLIENTE.", "VERIFIQUE OS LANÇAMENTOS DA SEMANA.",
                            "ATUALIZE O CATÁLOGO DIARIAMENTE."};

struct Holiday
{
    int day;
    int month;
    const char *name;
};
// Day and month only; writeMessages puts the name in MENS2 on that day and leaves MENS2 empty on
// other days.
const Holiday Holidays[] = {{1, 1, "CONFRATERNIZAÇÃO UNIVERSAL"}, {21, 4, "TIRADENTES"},
                            {1, 5, "DIA DO TRABALHO"},            {25, 7, "DIA DO MOTORISTA"},
                            {7, 9, "INDEPENDÊNCIA DO BRASIL"},    {12, 10, "NOSSA SENHORA APARECIDA"},
                            {2, 11, "FINADOS"},                   {15, 11, "PROCLAMAÇÃO DA REPÚBLICA"},
                            {20, 11, "DIA DA CONSCIÊNCIA NEGRA"}, {20, 12, "DIA DO MECÂNICO"},
                            {25, 12, "NATAL"}};

// Written in this order with CODIGO "001" onwards.
const char *const Phrases[] = {
    "CONFIRA SEMPRE A APLICAÇÃO ANTES DE MONTAR A PEÇA.",
    "PEÇA DE QUALIDADE É SEGURANÇA PARA O SEU CLIENTE.",
    "TROQUE A CORREIA DENTADA NO PRAZO INDICADO PELO FABRICANTE DO VEÍCULO.",
    "AMORTECEDOR SE TROCA EM PAR: MAIS SEGURANÇA E ESTABILIDADE.",
    "VERIFIQUE O NÍVEL DO FLUIDO DE FREIO A CADA REVISÃO.",
    "NA DÚVIDA, CONSULTE O NÚMERO DE FÁBRICA DA PEÇA ORIGINAL.",
    "FILTRO DE ÓLEO NOVO A CADA TROCA DE ÓLEO.",
    "DISCO E PASTILHA: TROQUE O CONJUNTO PARA UMA FRENAGEM MELHOR.",
    "BOMBA D'ÁGUA E CORREIA DENTADA: TROQUE JUNTAS E GANHE TEMPO NA OFICINA.",
    "GUARDE A NOTA FISCAL PARA A GARANTIA DA PEÇA.",
    "USE O TORQUE CORRETO NOS PARAFUSOS DA RODA.",
    "O SISTEMA DE ARREFECIMENTO PEDE ADITIVO NA PROPORÇÃO CERTA.",
    "VELAS DE IGNIÇÃO EM BOM ESTADO ECONOMIZAM COMBUSTÍVEL.",
    "ALINHAMENTO E BALANCEAMENTO PROLONGAM A VIDA DOS PNEUS E DA SUSPENSÃO.",
    "CONSULTE NOSSO VENDEDOR PARA CONDIÇÕES ESPECIAIS DE PAGAMENTO.",
};

// ------------------------------------------------------------------ text helpers

QString qs(const char *utf8)
{
    // The tables' literals are UTF-8 text with accents, hence fromUtf8.
    return QString::fromUtf8(utf8);
}

QString qs(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// Lower-case letters and digits only: for web and e-mail addresses.
QString slug(const QString &text)
{
    // Canonical decomposition splits an accented letter into its base letter and a combining mark;
    // the filter then drops the mark along with blanks and punctuation. "SÃO JORGE" becomes
    // "saojorge".
    QString out;
    for (QChar c : text.normalized(QString::NormalizationForm_D).toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out += c;
    return out;
}

// "8V|16V" gives {"8V", "16V"}. An empty text gives no parts, and a trailing '|' adds no empty
// part.
std::vector<std::string> split(const char *text)
{
    std::vector<std::string> parts;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        parts.emplace_back(rest.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        rest.remove_prefix(bar + 1);
    }
    return parts;
}

// Stored numbers use "," as the decimal separator.
std::string money(qint64 cents)
{
    // Works on non-negative cents: 12345 gives "123,45" and 5 gives "0,05".
    std::string s = std::to_string(cents / 100);
    s += ',';
    s += char('0' + cents / 10 % 10);
    s += char('0' + cents % 10);
    return s;
}

// "12" or "3,5"
std::string tenths(qint64 value)
{
    // The value is in tenths: 35 gives "3,5", and 120 gives "12" with no decimal part.
    std::string s = std::to_string(value / 10);
    if (value % 10 != 0) {
        s += ',';
        s += char('0' + value % 10);
    }
    return s;
}

// "01234.01"
std::string productCode(quint32 code)
{
    char buf[16];
    // 1234501 gives "12345.01" and 100001 gives "01000.01"; productCodes keeps stems at five
    // digits, so the text fits the buffer.
    std::snprintf(buf, sizeof buf, "%05u.%02u", code / 100, code % 100);
    return buf;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString threeDigits(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// True when a word of the qualifier is already in the name ("C/ ROLAMENTO" after
// "ROLAMENTO DE EMBREAGEM").
bool repeatsName(std::string_view name, std::string_view qualifier)
{
    // Splits the qualifier at blanks, strips parentheses from each word and looks for words of
    // three or more characters anywhere in the name. "C/" is too short and is ignored; "ROLAMENTO"
    // is found in "ROLAMENTO DE EMBREAGEM". The search is by substring, so a word also matches
    // inside a longer word.
    std::size_t start = 0;
    while (start < qualifier.size()) {
        std::size_t end = qualifier.find(' ', start);
        if (end == std::string_view::npos)
            end = qualifier.size();
        std::string_view word = qualifier.substr(start, end - start);
        while (!word.empty() && (word.front() == '(' || word.front() == ')'))
            word.remove_prefix(1);
        while (!word.empty() && (word.back() == '(' || word.back() == ')'))
            word.remove_suffix(1);
        if (word.size() >= 3 && name.find(word) != std::string_view::npos)
            return true;
        start = end + 1;
    }
    return false;
}

void expandPattern(std::string &out, const char *pattern, Rng &rng)
{
    // '#' becomes a digit, '@' a letter from Letters, and anything else is copied: "N-###" can
    // give "N-472". Each '#' or '@' takes one draw.
    static const char Letters[] = "ABCDEFGHJKLMNPRSTUVWXYZ"; // no I, O, Q: they read as digits
    for (const char *p = pattern; *p; ++p) {
        if (*p == '#')
            out += char('0' + rng.below(10));
        else if (*p == '@')
            out += Letters[rng.below(sizeof Letters - 1)];
        else
            out += *p;
    }
}

QString digits(Rng &rng, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + rng.below(10));
    return s;
}

// Eight digits of the company, branch "0001" and the two check digits.
QString makeCnpj(Rng &rng)
{
    // Eight company digits, drawn again while all eight are the same digit, followed by branch
    // "0001".
    QString base;
    do {
        base = digits(rng, 8);
    } while (base.count(base.at(0)) == base.size());
    base += QStringLiteral("0001");
    // Computes a modulo-11 check digit: weights 2 to 9 from the right, cycling; a remainder under
    // 2 gives 0, any other remainder r gives 11 - r. For "123456780001" the sum is 222, the
    // remainder 2 and the digit 9. For "1234567800019" the sum is 237, the remainder 6 and the
    // digit 5, so the result is "12345678000195".
    const auto check = [](const QString &d) {
        int sum = 0, weight = 2;
        for (qsizetype i = d.size() - 1; i >= 0; --i) {
            sum += (d.at(i).unicode() - u'0') * weight;
            weight = weight == 9 ? 2 : weight + 1;
        }
        const int r = sum % 11;
        return QChar(u'0' + (r < 2 ? 0 : 11 - r));
    };
    base += check(base);
    base += check(base);
    return base;
}

QString formatCnpj(const QString &d)
{
    // "12345678000195" becomes "12.345.678/0001-95".
    return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

// Draws are taken one statement at a time: the order in which the operands of one
// expression are evaluated is not fixed, and the catalogue must not depend on it.
QString personName(Rng &rng)
{
    const QString first = qs(rng.pick(FirstNames));
    const QString last = qs(rng.pick(LastNames));
    return first + u' ' + last;
}

// "3256-1234"
QString phoneNumber(Rng &rng)
{
    const QString exchange = digits(rng, 3);
    const QString line = digits(rng, 4);
    return QStringLiteral("3%1-%2").arg(exchange, line);
}

// ------------------------------------------------------------------ table building

// Fills a table column by column through the bulk interface; fields a row leaves unset
// are null. Enciphered fields go through the edition's text cipher.
class TableBuilder
{
public:
    // The schema is held by reference and must outlive the builder. applySchema gives the table
    // its fields before any value is appended.
    TableBuilder(const TableSchema &schema, const QString &edition)
        : m_schema(schema)
        , m_edition(edition)
        , m_table(schema.name)
    {
        applySchema(m_table, schema);
    }

    const TableSchema &schema() const { return m_schema; }
    void reserve(qint64 rows)
    {
        // Row counts past the int range are refused before reserving, since the table takes an
        // int.
        if (rows > std::numeric_limits<int>::max())
            throw Error(QStringLiteral("%1: registros demais").arg(m_schema.fileName));
        m_table.reserveRows(int(rows));
    }
    int field(const char *name) const
    {
        // Returns the index the bulk columns use. A field at or beyond the stored count, which
        // would not be written to the file, is refused with an Error naming it.
        const int f = m_table.field(QLatin1String(name));
        if (f >= m_table.storedFieldCount())
            throw Error(QStringLiteral("%1: %2 não é um campo gravado").arg(m_schema.name, QLatin1String(name)));
        return f;
    }

    void text(int f, std::string_view utf8) { column(f).appendUtf8(utf8); }
    void cipher(int f, std::string_view plain)
    {
        // An empty value is stored as empty text without going through encipher. Any other value
        // is enciphered for the edition and stored as its UTF-8 bytes.
        if (plain.empty()) {
            column(f).appendUtf8(plain);
            return;
        }
        const QByteArray stored = encipher(QString::fromUtf8(plain.data(), qsizetype(plain.size())), m_edition).toUtf8();
        column(f).appendUtf8(std::string_view(stored.constData(), std::size_t(stored.size())));
    }
    void real(int f, double v) { column(f).appendReal(v); }
    void integer(int f, qint64 v) { column(f).appendInteger(v); }
    void date(int f, const QDate &d)
    {
        // An invalid date is stored as null instead of a day number. dateTime below does the same
        // and takes the date and time as UTC.
        if (d.isValid())
            column(f).appendJulianDay(d.toJulianDay());
        else
            column(f).appendNull();
    }
    void dateTime(int f, const QDate &d, const QTime &t)
    {
        if (d.isValid())
            column(f).appendDateTimeMs(dateTimeToMs(QDateTime(d, t, Qt::UTC)));
        else
            column(f).appendNull();
    }

    // By field name, for the small tables.
    void set(const char *name, const QString &v)
    {
        // Looks the field up by name on every call. The large tables fetch their indexes once and
        // use text() and real() instead.
        const QByteArray b = v.toUtf8();
        text(field(name), std::string_view(b.constData(), std::size_t(b.size())));
    }
    void setCipher(const char *name, const QString &plain)
    {
        const QByteArray b = plain.toUtf8();
        cipher(field(name), std::string_view(b.constData(), std::size_t(b.size())));
    }
    void setReal(const char *name, double v) { real(field(name), v); }
    void setInteger(const char *name, qint64 v) { integer(field(name), v); }

    // Closes a row: every stored column must then hold exactly m_rows values. A column one short,
    // because the row did not set it, gets a null; any other count means the field was written
    // twice in this row, and raises an Error. For row 3, a column with 2 values gets a null and a
    // column with 4 is refused.
    void endRow()
    {
        ++m_rows;
        for (int f = 0; f < m_table.storedFieldCount(); ++f) {
            Column &c = column(f);
            if (c.rowCount() + 1 == std::size_t(m_rows))
                c.appendNull();
            else if (c.rowCount() != std::size_t(m_rows))
                throw Error(QStringLiteral("%1: campo %2 gravado duas vezes no registro %3")
                                .arg(m_schema.name, m_schema.fields.value(f).name)
                                .arg(m_rows));
        }
    }

    Table &finish()
    {
        // Hands the row count to the table; the returned reference belongs to this builder.
        m_table.finishBulkLoad(int(m_rows));
        return m_table;
    }

private:
    Column &column(int f) { return m_table.bulkColumn(f); }

    const TableSchema &m_schema;
    QString m_edition;
    Table m_table;
    // Rows closed so far; endRow keeps every column at this length.
    qint64 m_rows = 0;
};

// ------------------------------------------------------------------ the catalogue

struct Group
{
    std::string code;
    std::string name;
    quint32 categories = 0;
    int priceFactor = 100;
    // Pattern of the group's reference numbers, expanded by expandPattern.
    const char *refPattern = "";
};

struct Store
{
    std::string code; // "01"
    QString name;
    QString city;
    QString uf;
    QString phone;
    // 10000 leaves a price as it is; 10600 raises it by 6 %.
    int priceFactor = 10000; // basis points
    // Shelf codes such as "D2", sorted; Product.local indexes the first store's list.
    std::vector<std::string> locations;
};

struct Seller
{
    // Two-digit code of the store. Seller codes run on across stores as "001", "002" and so on.
    QString store;
    QString code;
    QString name;
};

struct Customer
{
    // The first customer's code lies between 1000 and 1499, and later codes only grow, so no two
    // are equal.
    qint64 code = 0;
    QString razao;
    QString fantasia;
    QString address;
    QString district;
    QString city;
    QString uf;
    QString cep;
    QString phone; // "3256-1234"
    int ddd = 85;
    QString cnpj; // digits
    QString stateRegistration;
    QString email;
};

struct Product
{
    quint32 code = 0;  // 1234501 is "12345.01"
    quint16 kind = 0;
    // Index into Models; this model's maker also gives the product's first original number.
    quint16 model = 0; // first vehicle of the applications
    quint16 group = 0;
    quint8 rows = 1;   // rows in the product file, each with its own application text
    // Index into the first store's locations.
    quint8 local = 0;  // location in the first store
    quint8 curve = 2;  // 0 A, 1 B, 2 C
    bool fractional = false;
    // Cents, at least 100; writePrices applies each store's factor and a jitter to this price.
    qint64 priceCents = 0; // gross price before the store's own factor
    std::string description;
    // '1' marks an original number and '2' a brand reference; writeFactoryNumbers splits the text
    // at the newlines.
    std::string numbers; // factory numbers, each "<type><number>\n"
    std::string numfab;  // the product's own NUMFAB text
};

// Holds the world built by the build methods and the table writers that run() dispatches to by
// table name. The build methods must run before any writer, in the order run() uses.
class Generator
{
public:
    explicit Generator(const SampleOptions &options);
    SampleSummary run();

private:
    using Writer = void (Generator::*)(TableBuilder &);

    void buildGroups();
    void buildStores();
    void buildCustomers();
    void buildProducts();
    std::vector<quint32> productCodes(Rng &rng) const;
    std::string describe(Rng &rng, const Kind &kind, int model) const;
    void factoryNumbers(Rng &rng, Product &product) const;
    int pickMaker(Rng &rng) const;
    int pickModel(Rng &rng) const;
    int pickModelOf(Rng &rng, int maker) const;
    void appendVehicle(std::string &out, Rng &rng, int model) const;
    void application(std::string &out, Rng &rng, int firstModel) const;
    void similarItems(std::vector<quint32> &out, Rng &rng, quint32 product) const;
    void suggestedItems(std::vector<quint32> &out, Rng &rng, quint32 product) const;
    void save(TableBuilder &builder);
    void writeAdvertisement();
    void writePhotos();
    void writePicture(const QString &folder, const QString &name, const QImage &image);
    QImage drawAdvertisement() const;

    void writeProducts(TableBuilder &b);
    void writePrices(TableBuilder &b);
    void writeGroups(TableBuilder &b);
    void writeSegments(TableBuilder &b);
    void writeMakers(TableBuilder &b);
    void writeFactoryNumbers(TableBuilder &b);
    void writeSimilarPairs(TableBuilder &b, const char *productField);
    void writeSimilar(TableBuilder &b);
    void writeSimilarOptimised(TableBuilder &b);
    void writeSuggestions(TableBuilder &b);
    void writeStores(TableBuilder &b);
    void writeSellers(TableBuilder &b);
    void writeUsers(TableBuilder &b);
    void writeLocations(TableBuilder &b);
    void writePhrases(TableBuilder &b);
    void writeMessages(TableBuilder &b);
    void writeTermBands(TableBuilder &b);
    void writePaymentTerms(TableBuilder &b);
    void writePolicies(TableBuilder &b);
    void writeCustomerConditions(TableBuilder &b);
    void writeDeliveryTypes(TableBuilder &b);
    void writePaymentForms(TableBuilder &b);
    void writeTransporters(TableBuilder &b);
    void writeSettings(TableBuilder &b);
    void writeCustomers(TableBuilder &b);
    void writeAccounts(TableBuilder &b);

    // Held by reference, so the options must outlive the generator.
    const SampleOptions &m_options;
    QString m_folder;
    SampleSummary m_summary;

    std::vector<Group> m_groups;
    std::vector<std::vector<quint16>> m_groupsByCategory;
    quint16 m_thirdPartyGroup = 0;
    std::vector<Store> m_stores;
    std::vector<Seller> m_sellers;
    std::vector<Customer> m_customers;
    std::vector<Product> m_products;
    // Product i at store s is at i * stores + s: with 3 stores, product 2 at store 1 is element 7.
    std::vector<qint32> m_stock; // tenths, product * stores + store
    // Indexes into m_products, grouped by kind here and by category below; similarItems and
    // suggestedItems draw from these lists.
    std::vector<std::vector<quint32>> m_productsByKind;
    std::vector<std::vector<quint32>> m_productsByCategory;
    std::vector<std::vector<std::string>> m_qualifiers;
    std::vector<std::vector<std::string>> m_engines;
    std::vector<std::vector<int>> m_modelsByMaker;
    // Sum of the Makers weights, the range pickMaker draws in.
    int m_makerWeightTotal = 0;
};

Generator::Generator(const SampleOptions &options)
    : m_options(options)
{
    // Options are checked before any folder is made: products from 1 to 2000000, and stores from 1
    // to 99 because store codes have two digits.
    if (!isEdition(options.edition))
        throw Error(QStringLiteral("Edição inválida: '%1' (use VR ou ZL)").arg(options.edition));
    if (options.products < 1 || options.products > 2000000)
        throw Error(QStringLiteral("Número de produtos inválido: %1 (de 1 a 2000000)").arg(options.products));
    if (options.stores < 1 || options.stores > 99)
        throw Error(QStringLiteral("Número de lojas inválido: %1 (de 1 a 99)").arg(options.stores));
    if (options.outDir.isEmpty())
        throw Error(QStringLiteral("Pasta de destino não informada"));
    // The edition's catalogue folder below outDir; every table file goes into it.
    m_folder = Folders(options.outDir, QString(), options.edition).catalogue();
    if (!QDir().mkpath(m_folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(m_folder)));

    // The '|' lists are split once here and later indexed by category and by model.
    for (const Category &c : Categories)
        m_qualifiers.push_back(split(c.qualifiers));
    m_modelsByMaker.resize(MakerCount);
    for (std::size_t m = 0; m < ModelCount; ++m) {
        m_engines.push_back(split(Models[m].engines));
        m_modelsByMaker[std::size_t(Models[m].maker)].push_back(int(m));
    }
    for (const Maker &m : Makers)
        m_makerWeightTotal += m.weight;
}

SampleSummary Generator::run()
{
    // Groups come before products, which pick groups by category. Stores come before customers,
    // whose cities depend on the store count, and before products, which index the first store's
    // locations.
    buildGroups();
    buildStores();
    buildCustomers();
    buildProducts();

    // Writers by table name; a schema whose name is not listed gets no rows.
    const QHash<QString, Writer> writers = {
        {QStringLiteral("TbProdutos"), &Generator::writeProducts},
        {QStringLiteral("TbParPr"), &Generator::writePrices},
        {QStringLiteral("TbGrupos"), &Generator::writeGroups},
        {QStringLiteral("TbSegment"), &Generator::writeSegments},
        {QStringLiteral("TbMontadora"), &Generator::writeMakers},
        {QStringLiteral("TbNumFab"), &Generator::writeFactoryNumbers},
        {QStringLiteral("TbSimilaridades"), &Generator::writeSimilar},
        {QStringLiteral("TbSimilaridades2"), &Generator::writeSimilarOptimised},
        {QStringLiteral("TbSugestoes"), &Generator::writeSuggestions},
        {QStringLiteral("TbLojas"), &Generator::writeStores},
        {QStringLiteral("TbVendedores"), &Generator::writeSellers},
        {QStringLiteral("TbUsuarios"), &Generator::writeUsers},
        {QStringLiteral("TbLocal"), &Generator::writeLocations},
        {QStringLiteral("TbFrases"), &Generator::writePhrases},
        {QStringLiteral("TbMens"), &Generator::writeMessages},
        {QStringLiteral("TbPrazos"), &Generator::writeTermBands},
        {QStringLiteral("TbPolPrazos"), &Generator::writePaymentTerms},
        {QStringLiteral("TbPolitcom"), &Generator::writePolicies},
        {QStringLiteral("TbCDVF"), &Generator::writeCustomerConditions},
        {QStringLiteral("TbTpEntrega"), &Generator::writeDeliveryTypes},
        {QStringLiteral("TbFormas"), &Generator::writePaymentForms},
        {QStringLiteral("TbTransp"), &Generator::writeTransporters},
        {QStringLiteral("TbMain"), &Generator::writeSettings},
        {QStringLiteral("TbCliente"), &Generator::writeCustomers},
        {QStringLiteral("TbContas"), &Generator::writeAccounts},
    };

    // Every file of the loading sequence; the user tables without a writer start empty.
    for (const TableSchema &schema : tableSchemas()) {
        // Only tables that have a file and belong to the catalogue or user folder are written.
        // Each one is saved even without a writer, so it exists as an empty file.
        if (schema.fileName.isEmpty()
            || (schema.folder != TableFolder::Catalogue && schema.folder != TableFolder::User))
            continue;
        TableBuilder builder(schema, m_options.edition);
        // The member pointer is called on this generator.
        if (const auto it = writers.constFind(schema.name); it != writers.constEnd())
            (this->*it.value())(builder);
        save(builder);
    }
    writeAdvertisement();
    writePhotos();
    return m_summary;
}

void Generator::save(TableBuilder &builder)
{
    const TableSchema &schema = builder.schema();
    Table &table = builder.finish();
    const QString path = Folders::file(m_folder, schema.fileName);
    // The loader checks the order of the active index and sorts only when it is wrong.
    if (schema.activeIndex.isEmpty())
        TableFile::save(table, path);
    else
        TableFile::save(table, path, &table.indexOrder(schema.activeIndex));
    // The row count, taken after finish, goes into the summary under the file name.
    const qint64 rows = table.physicalRowCount();
    m_summary.rowsPerFile.insert(schema.fileName, rows);
    if (m_options.progress)
        m_options.progress(QStringLiteral("%1: %2 registros").arg(schema.fileName).arg(rows));
}

// ------------------------------------------------------------------ building the world

void Generator::buildGroups()
{
    for (std::size_t i = 0; i < std::size(Brands); ++i) {
        // Codes step by 25 from 100. The 29th brand would get 800, the third-party code, and takes
        // 810 instead; no step of 25 reaches 810, so codes stay unique.
        int code = 100 + 25 * int(i); // three and four digits
        if (code == 800)
            code = 810; // "800" is the third-party group
        m_groups.push_back({std::to_string(code), Brands[i].name, Brands[i].categories, Brands[i].priceFactor,
                            Brands[i].refPattern});
    }
    // The third-party group sits after every brand, with all category bits set.
    m_thirdPartyGroup = quint16(m_groups.size());
    m_groups.push_back({ThirdPartyGroupCode, ThirdPartyGroupName, (1u << CategoryCount) - 1, 100, "TR#####"});

    m_groupsByCategory.resize(CategoryCount);
    // The third-party group is skipped, so each category's list holds brands only.
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        for (int c = 0; c < CategoryCount; ++c)
            if (g != m_thirdPartyGroup && (m_groups[g].categories & (1u << c)))
                m_groupsByCategory[std::size_t(c)].push_back(quint16(g));
}

void Generator::buildStores()
{
    Rng rng = stream(m_options.seed, "lojas");
    static const char *const Rounds[] = {"", " II", " III", " IV"};
    int sellerCode = 0;
    for (int s = 0; s < m_options.stores; ++s) {
        const City &city = Cities[std::size_t(s) % CityCount];
        Store store;
        store.code = twoDigits(s + 1).toStdString();
        store.city = qs(city.name);
        store.uf = qs(city.uf);
        // Store 0 is the main store and later ones are branches. The suffix marks a second or
        // third round through the cities: with 99 stores the last one is in round three (98 / 41 =
        // 2).
        store.name = (s == 0 ? QStringLiteral("MATRIZ ") : QStringLiteral("FILIAL ")) + store.city
                     + qs(Rounds[std::size_t(s) / CityCount]);
        store.phone = QStringLiteral("(%1) %2").arg(city.ddd).arg(phoneNumber(rng));
        // The main store's factor is exactly 100 %; the others lie between 97 % and 106 %.
        store.priceFactor = s == 0 ? 10000 : rng.range(9700, 10600);

        // A subset of the aisles A..H with shelves 1..4, in order.
        std::vector<int> shelves(32);
        // Fisher–Yates shuffle of the 32 slots, 8 aisles by 4 shelves. The first 8 to 16 slots are
        // kept and sorted; slot 13 becomes aisle 'A' + 3 and shelf '1' + 1, that is "D2".
        for (int i = 0; i < 32; ++i)
            shelves[std::size_t(i)] = i;
        for (int i = 31; i > 0; --i)
            std::swap(shelves[std::size_t(i)], shelves[rng.below(std::size_t(i) + 1)]);
        shelves.resize(std::size_t(rng.range(8, 16)));
        std::sort(shelves.begin(), shelves.end());
        for (int slot : shelves)
            store.locations.push_back(std::string(1, char('A' + slot / 4)) + char('1' + slot % 4));
        m_stores.push_back(std::move(store));

        // Each store gets three to six sellers, drawn after the store's own values.
        const int sellers = rng.range(3, 6);
        for (int i = 0; i < sellers; ++i)
            m_sellers.push_back({twoDigits(s + 1), threeDigits(++sellerCode), personName(rng)});
    }
}

void Generator::buildCustomers()
{
    Rng rng = stream(m_options.seed, "clientes");
    // Shuffles the core indexes so the 40 customers take different cores out of the 45; the modulo
    // would repeat cores only past 45 customers.
    std::vector<int> cores(std::size(CompanyCores));
    for (std::size_t i = 0; i < cores.size(); ++i)
        cores[i] = int(i);
    for (std::size_t i = cores.size() - 1; i > 0; --i)
        std::swap(cores[i], cores[rng.below(i + 1)]);

    // The first code lies between 1000 and 1499, and each step adds 13 to 912, so codes strictly
    // increase.
    qint64 code = 1000 + rng.below(500);
    for (int i = 0; i < CustomerCount; ++i) {
        Customer c;
        c.code = code;
        code += 13 + rng.below(900);
        const QString core = qs(CompanyCores[std::size_t(cores[std::size_t(i) % cores.size()])]);
        const QString prefix = qs(rng.pick(CompanyPrefixes));
        const QString suffix = qs(rng.pick(CompanySuffixes));
        c.razao = prefix + u' ' + core + u' ' + suffix;
        // The trade name gets " PEÇAS" only when the result stays within 20 characters: "SÃO
        // JORGE" (9 characters) becomes "SÃO JORGE PEÇAS" (15).
        c.fantasia = core.size() + 6 <= 20 ? core + QStringLiteral(" PEÇAS") : core;
        // Mostly in the stores' cities; only names that fit the customer register.
        const City *city = nullptr;
        // 60 % of the draws come from the stores' cities, the first min(41, stores) of the table,
        // and the rest from all cities. Names over 15 characters, such as "JUAZEIRO DO NORTE", are
        // drawn again.
        while (!city || QString::fromUtf8(city->name).size() > 15) {
            city = rng.chance(0.6) ? &Cities[rng.below(std::min<std::size_t>(CityCount, std::size_t(m_options.stores)))]
                                   : &Cities[rng.below(CityCount)];
        }
        c.city = qs(city->name);
        c.uf = qs(city->uf);
        c.ddd = city->ddd;
        // The city's five digits plus 0 to 799, zero-padded, then a dash and three drawn digits:
        // 1010 plus 5 gives "01015-" and three digits.
        const int cepStart = city->cep + int(rng.below(800));
        c.cep = QStringLiteral("%1-%2").arg(cepStart, 5, 10, QLatin1Char('0')).arg(digits(rng, 3));
        const QString streetKind = qs(rng.pick(StreetKinds));
        const QString street = qs(rng.pick(StreetNames));
        c.address = QStringLiteral("%1 %2, %3").arg(streetKind, street).arg(rng.range(10, 3500));
        c.district = qs(rng.pick(Districts));
        c.phone = phoneNumber(rng);
        c.cnpj = makeCnpj(rng);
        c.stateRegistration = digits(rng, 9);
        // Nine digits become "12.345678-9". The dash goes in first, at index 8, so inserting the
        // dot at index 2 does not move it.
        c.stateRegistration.insert(8, u'-').insert(2, u'.');
        c.email = QStringLiteral("compras@%1.com.br").arg(slug(core));
        m_customers.push_back(c);
    }
}

std::vector<quint32> Generator::productCodes(Rng &rng) const
{
    // Codes run from 01000.01 upwards; some five-digit stems carry several variants (.02,
    // .03, ...), more of them in big catalogues so that every code fits in five digits.
    const int n = m_options.products;
    // perStem is the mean number of codes per stem, at least 1.18; variant is the chance of one
    // more suffix, which gives that mean; maxStep bounds the gap between stems. For 1000 products:
    // perStem 1.18, variant about 0.15, maxStep 200 after clamping. For 2000000 products: perStem
    // about 28.9, variant about 0.965, maxStep 1, so roughly 69000 consecutive stems from 1000
    // stay under 99999.
    const double perStem = std::max(1.18, 1.3 * n / 90000.0);
    const double variant = 1.0 - 1.0 / perStem;
    const int maxStep = std::clamp(int(2.0 * 90000.0 * perStem / n) - 1, 1, 200);
    std::vector<quint32> codes;
    codes.reserve(std::size_t(n));
    quint32 stem = 1000 + rng.below(std::size_t(maxStep));
    quint32 suffix = 1;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // A stem holds at most 99 suffixes; after that a new stem starts without drawing.
            if (suffix < 99 && rng.chance(variant)) {
                ++suffix;
            } else {
                stem += 1 + rng.below(std::size_t(maxStep));
                suffix = 1;
            }
        }
        // Checked for every code, so an exhausted range raises an Error before a sixth stem digit
        // is written.
        if (stem > 99999)
            throw Error(QStringLiteral("Códigos de produto esgotados"));
        codes.push_back(stem * 100 + suffix);
    }
    return codes;
}

int Generator::pickMaker(Rng &rng) const
{
    // Walks the cumulative weights. Out of 104, r = 45 passes the first two makers (20 each) and
    // stops at the third, where r = 5 is below 18.
    int r = int(rng.below(std::size_t(m_makerWeightTotal)));
    for (std::size_t m = 0; m < MakerCount; ++m) {
        if (r < Makers[m].weight)
            return int(m);
        r -= Makers[m].weight;
    }
    return 0;
}

int Generator::pickModelOf(Rng &rng, int maker) const
{
    // Uniform among the maker's models, so a model's share comes only from its maker's weight.
    return rng.pick(m_modelsByMaker[std::size_t(maker)]);
}

int Generator::pickModel(Rng &rng) const
{
    return pickModelOf(rng, pickMaker(rng));
}

std::string Generator::describe(Rng &rng, const Kind &kind, int model) const
{
    // Words follow the kind name in a fixed order: front (60 %) or rear; upper or lower; left or
    // right on 70 %; a qualifier on 45 % unless repeatsName finds it in the name; the model name
    // on 55 %. Position words agree with kind.feminine, as in "PASTILHA DE FREIO DIANTEIRA".
    std::string d = kind.name;
    const auto word = [&](const char *masculine, const char *feminine) {
        d += ' ';
        d += kind.feminine ? feminine : masculine;
    };
    if (kind.positions & FrontRear) {
        if (rng.chance(0.6))
            word("DIANTEIRO", "DIANTEIRA");
        else
            word("TRASEIRO", "TRASEIRA");
    }
    if (kind.positions & UpperLower)
        d += rng.chance(0.5) ? " SUPERIOR" : " INFERIOR";
    if ((kind.positions & Side) && rng.chance(0.7)) {
        if (rng.chance(0.5))
            word("ESQUERDO", "ESQUERDA");
        else
            word("DIREITO", "DIREITA");
    }
    if (rng.chance(0.45)) {
        // A qualifier that is then rejected has still taken its draw.
        const std::string &qualifier = rng.pick(m_qualifiers[kind.category]);
        if (!repeatsName(kind.name, qualifier)) {
            d += ' ';
            d += qualifier;
        }
    }
    if (rng.chance(0.55)) {
        d += ' ';
        d += Models[model].name;
    }
    return d;
}

void Generator::factoryNumbers(Rng &rng, Product &p) const
{
    const Kind &kind = Kinds[p.kind];
    // Two to eight numbers. The first one to three are originals ('1') and the rest brand
    // references ('2'); the first original follows the product's own maker, later originals do so
    // 60 % of the time.
    const int count = rng.range(2, 8);
    const int oem = std::min(count, rng.range(1, 3));
    std::vector<std::string> list;
    std::string number;
    for (int i = 0; i < count; ++i) {
        const bool original = i < oem;
        bool fresh = false;
        // Up to four tries for a number not yet listed. After four repeats the entry is dropped,
        // so a product can end up with fewer numbers than count.
        for (int attempt = 0; attempt < 4 && !fresh; ++attempt) {
            number.clear();
            if (original) {
                const int maker = (i == 0 || rng.chance(0.6)) ? Models[p.model].maker : pickMaker(rng);
                expandPattern(number, rng.chance(0.5) ? Makers[maker].oem1 : Makers[maker].oem2, rng);
            } else {
                // A reference number comes from any brand of the product's category, not only from
                // the product's own group.
                const Group &g = m_groups[rng.pick(m_groupsByCategory[kind.category])];
                expandPattern(number, g.refPattern, rng);
            }
            fresh = std::find(list.begin(), list.end(), number) == list.end();
        }
        if (!fresh)
            continue;
        list.push_back(number);
        p.numbers += original ? '1' : '2';
        p.numbers += number;
        p.numbers += '\n';
    }
    // The product's own field holds as many as fit, separated by blanks or "/".
    const char *separator = rng.chance(0.5) ? " " : " / ";
    // NUMFAB takes the numbers in list order while they fit in 120 bytes and stops at the first
    // one that does not, even if a later one would fit. Eight ten-byte numbers joined by " / "
    // take 10 + 7 × 13 = 101 bytes, so all eight fit.
    for (const std::string &n : list) {
        const std::size_t extra = (p.numfab.empty() ? 0 : std::strlen(separator)) + n.size();
        if (p.numfab.size() + extra > std::size_t(NumfabFieldSize))
            break;
        if (!p.numfab.empty())
            p.numfab += separator;
        p.numfab += n;
    }
}

void Generator::buildProducts()
{
    // Product values are drawn from "produtos" and stock from "estoque", and each product takes
    // its draws in a fixed order of statements.
    Rng rng = stream(m_options.seed, "produtos");
    const std::vector<quint32> codes = productCodes(rng);
    const std::size_t n = codes.size();
    m_products.resize(n);
    m_productsByKind.assign(KindCount, {});
    m_productsByCategory.assign(CategoryCount, {});
    for (std::size_t i = 0; i < n; ++i) {
        Product &p = m_products[i];
        p.code = codes[i];
        // The kind is uniform over Kinds. The group is the third-party one for 1 % of products and
        // otherwise a brand of the kind's category. The model is weighted through pickMaker.
        p.kind = quint16(rng.below(KindCount));
        const Kind &kind = Kinds[p.kind];
        p.group = rng.chance(0.01) ? m_thirdPartyGroup : rng.pick(m_groupsByCategory[kind.category]);
        p.model = quint16(pickModel(rng));
        // About one product in six is spread over two or three rows.
        if (rng.chance(1.0 / 6.0))
            p.rows = rng.chance(0.7) ? 2 : 3;
        const double c = rng.unit();
        // Curve A for 15 % of products, B for 30 %, C for 55 %.
        p.curve = c < 0.15 ? 0 : (c < 0.45 ? 1 : 2);
        p.fractional = rng.chance(0.03);
        p.local = quint8(rng.below(m_stores.front().locations.size()));
        // Cheap items are the common ones.
        const double u = rng.unit();
        // Squaring a uniform draw leans toward the minimum, so cheap items are more common. A kind
        // priced 110 to 780 reais with u = 0.5 gives 11000 + 67000 × 0.25 = 27750 cents; a group
        // factor of 105 % makes it 29137. No price goes below 100 cents.
        const qint64 cents = qint64(kind.minPrice) * 100 + qint64((kind.maxPrice - kind.minPrice) * 100.0 * u * u);
        p.priceCents = std::max<qint64>(100, cents * m_groups[p.group].priceFactor / 100);
        p.description = describe(rng, kind, p.model);
        factoryNumbers(rng, p);
        m_productsByKind[p.kind].push_back(quint32(i));
        m_productsByCategory[kind.category].push_back(quint32(i));
    }

    Rng srng = stream(m_options.seed, "estoque");
    const std::size_t stores = m_stores.size();
    m_stock.resize(n * stores);
    for (std::size_t i = 0; i < n; ++i) {
        const Product &p = m_products[i];
        // Stock is kept in tenths, and 18 % of product–store pairs have none. Fractional items get
        // 0.5 to 40.4 units. Other items get 1 + u³ × scale whole units: curve A with u = 0.5
        // gives 1 + 50 = 51 units, that is 510 tenths.
        const int scale = p.curve == 0 ? 400 : (p.curve == 1 ? 120 : 40);
        for (std::size_t s = 0; s < stores; ++s) {
            qint32 t = 0;
            if (!srng.chance(0.18)) {
                if (p.fractional) {
                    t = qint32(5 + srng.below(400));
                } else {
                    const double u = srng.unit();
                    t = 10 * (1 + qint32(u * u * u * scale));
                }
            }
            m_stock[i * stores + s] = t;
        }
    }
}

void Generator::appendVehicle(std::string &out, Rng &rng, int model) const
{
    const ModelDef &m = Models[model];
    // A model still made (last 0) runs to CurrentModelYear.
    const int last = m.last ? m.last : CurrentModelYear;
    // The start year lies between first and last − 1 (just first when they are equal), and the end
    // is one to ten years later.
    const int from = m.first + int(rng.below(std::size_t(std::max(1, last - m.first))));
    const int to = from + 1 + int(rng.below(10));
    out += m.name;
    out += ' ';
    out += rng.pick(m_engines[std::size_t(model)]);
    out += ' ';
    out += std::to_string(from);
    out += '/';
    // An end before the last year is written as drawn; otherwise the model's last year is written,
    // or "..." for a model still made. A start of 2016 with an end of 2022, on a model made from
    // 2013 to 2019, gives "2016/2019".
    if (to < last)
        out += std::to_string(to);
    else if (m.last)
        out += std::to_string(m.last);
    else
        out += "...";
    if (rng.chance(0.12)) {
        out += ' ';
        out += rng.pick(VehicleNotes);
    }
}

void Generator::application(std::string &out, Rng &rng, int firstModel) const
{
    out.clear();
    const double r = rng.unit();
    // Three quarters of the texts list 1 to 6 vehicles, a fifth list 7 to 25, and the rest 26 to
    // 260.
    const int entries = r < 0.75 ? rng.range(1, 6) : (r < 0.95 ? rng.range(7, 25) : rng.range(26, 260));
    const int maker = Models[firstModel].maker;
    std::string piece;
    for (int i = 0; i < entries; ++i) {
        // Mostly one maker's vehicles; shared platforms bring in a few others.
        const int model = i == 0 ? firstModel : (rng.chance(0.9) ? pickModelOf(rng, maker) : pickModel(rng));
        piece.clear();
        appendVehicle(piece, rng, model);
        // A vehicle that would take the text, with its "; ", past 6000 bytes ends the list and is
        // not written.
        if (out.size() + piece.size() + 2 > MaxApplicationBytes)
            break;
        if (!out.empty())
            out += "; ";
        out += piece;
    }
}

void Generator::similarItems(std::vector<quint32> &out, Rng &rng, quint32 product) const
{
    // Items of the same kind that can replace it, 2.5 on average.
    out.clear();
    const std::vector<quint32> &pool = m_productsByKind[m_products[product].kind];
    // 0 to 5 items are wanted, 2.5 on average. The count is drawn before the size check, so it is
    // taken even for a kind with a single product, which then gets none.
    const int wanted = int(rng.below(6));
    if (pool.size() < 2)
        return;
    // At most three tries per wanted item. Repeats and the product itself are skipped, so the list
    // can come out shorter.
    for (int attempt = 0; attempt < 3 * wanted && int(out.size()) < wanted; ++attempt) {
        const quint32 q = rng.pick(pool);
        if (q != product && std::find(out.begin(), out.end(), q) == out.end())
            out.push_back(q);
    }
}

void Generator::suggestedItems(std::vector<quint32> &out, Rng &rng, quint32 product) const
{
    // Items of the same system bought together with it, 1.5 on average.
    out.clear();
    const Product &p = m_products[product];
    const std::vector<quint32> &pool = m_productsByCategory[Kinds[p.kind].category];
    // 0 to 3 items are wanted, with at most four tries each. The pool is the whole category; items
    // of the product's own kind, the product included, are skipped.
    const int wanted = int(rng.below(4));
    for (int attempt = 0; attempt < 4 * wanted && int(out.size()) < wanted; ++attempt) {
        const quint32 q = rng.pick(pool);
        if (m_products[q].kind != p.kind && std::find(out.begin(), out.end(), q) == out.end())
            out.push_back(q);
    }
}

// ------------------------------------------------------------------ catalogue tables

void Generator::writeProducts(TableBuilder &b)
{
    qint64 rows = 0;
    for (const Product &p : m_products)
        rows += p.rows;
    // Rows are reserved for every product's row count, and the field indexes are looked up once
    // and used for all rows.
    b.reserve(rows);
    const int fCodigo = b.field("CODIGO"), fGrusub = b.field("GRUSUB"), fGrupo = b.field("GRUPO"),
              fGrupoNome = b.field("GRUPONOME"), fCodSeg = b.field("CODSEG"), fMontadora = b.field("MONTADORA"),
              fEspecif = b.field("ESPECIF"), fAplicac = b.field("APLICAC"), fNumfab = b.field("NUMFAB"),
              fLocal = b.field("LOCAL"), fQuant = b.field("QUANT"), fQuant01 = b.field("QUANT01"),
              fQuant04 = b.field("QUANT04"), fQuant06 = b.field("QUANT06"), fPedido = b.field("PEDIDO"),
              fMes = b.field("MES"), fMes01 = b.field("MES01"), fMes02 = b.field("MES02"), fMes03 = b.field("MES03"),
              fQuauc = b.field("QUAUC"), fPreven = b.field("PREVEN"), fPreant = b.field("PREANT"),
              fConf = b.field("CONF"), fCompra = b.field("COMPRA"), fExpOk = b.field("EXP_OK"),
              fDtven = b.field("DTVEN"), fDtent = b.field("DTENT"), fDtpedido = b.field("DTPEDIDO"),
              fQtpedido = b.field("QTPEDIDO"), fDatacad = b.field("DATACAD"), fClassific = b.field("CLASSIFIC"),
              fClassabc = b.field("CLASSABC"), fIncpiscof = b.field("INCPISCOF"), fTipoicm = b.field("TIPOICM"),
              fEmbpadrao = b.field("EMBPADRAO"), fOrdem = b.field("ORDEM"), fFrac = b.field("FRAC"),
              fSegmento = b.field("SEGMENTO"), fCsta = b.field("CSTA"), fBloqdesc = b.field("BLOQDESC");

    // Per-product values come from "produto" and application texts from "aplicacao". The variable
    // number of draws the texts take therefore leaves the other fields' draws unchanged.
    Rng rng = stream(m_options.seed, "produto");
    Rng apl = stream(m_options.seed, "aplicacao");
    const QDate today = referenceDate();
    const std::size_t stores = m_stores.size();
    std::string applicationText;
    static const char *const CurveLetters[] = {"A", "B", "C"};
    for (std::size_t i = 0; i < m_products.size(); ++i) {
        const Product &p = m_products[i];
        const Kind &kind = Kinds[p.kind];
        const Group &group = m_groups[p.group];
        const std::string code = productCode(p.code);
        // The segment is the category index plus one, as three digits. GRUSUB is the group code
        // followed by the segment's last two digits: group "125" in segment "002" gives "12502".
        const std::string segment = threeDigits(kind.category + 1).toStdString();
        const std::string grusub = group.code + segment.substr(1);
        const std::string maker = threeDigits(Models[p.model].maker + 1).toStdString();

        qint64 total = 0;
        for (std::size_t s = 0; s < stores; ++s)
            total += m_stock[i * stores + s];
        // Stock of one store in units. A store that does not exist counts as 0, as for QUANT04 and
        // QUANT06 in a catalogue with fewer stores.
        const auto storeStock = [&](std::size_t s) {
            return s < stores ? m_stock[i * stores + s] / 10.0 : 0.0;
        };
        // Monthly sales by curve: 20 to 200 units for A, 5 to 40 for B, 0 to 8 for C.
        const int monthly = p.curve == 0 ? rng.range(20, 200) : (p.curve == 1 ? rng.range(5, 40) : rng.range(0, 8));
        double sales[4];
        // Four months of sales, each the monthly figure times 50 % to 150 %, in whole units by
        // integer division: 7 at 83 % gives 5.
        for (double &v : sales)
            v = double(monthly * rng.range(50, 150) / 100);
        // Registered up to 1094 days before the reference day, between 07:00 and 18:59.
        const QDate registered = today.addDays(-qint64(rng.below(1095)));
        const int registeredHour = rng.range(7, 18);
        const QTime registeredAt(registeredHour, rng.range(0, 59));
        // A last sale exists only for items that sell (monthly > 0), and then for 90 % of them;
        // the chance is drawn only in that case. Otherwise the date is invalid and is written as
        // null.
        const QDate lastSale = monthly > 0 && rng.chance(0.9) ? today.addDays(-qint64(rng.below(60))) : QDate();
        const int saleHour = rng.range(8, 17);
        const QTime lastSaleAt(saleHour, rng.range(0, 59));
        const QDate lastEntry = rng.chance(0.9) ? today.addDays(-qint64(rng.below(180))) : QDate();
        const bool onOrder = rng.chance(0.3);
        const QDate orderDate = onOrder ? today.addDays(-qint64(rng.below(30))) : QDate();
        const double orderQty = onOrder ? double(rng.range(1, 20) * kind.pack) : 0.0;
        const double lastPurchase = double(rng.range(1, 30) * kind.pack);
        // The result is "0" on 90 %, otherwise "1" or "2" with equal odds; the second chance is
        // drawn only when the first fails, as for icmsType.
        const char *taxOrigin = rng.chance(0.9) ? "0" : (rng.chance(0.5) ? "1" : "2");
        const char *incPisCofins = rng.chance(0.3) ? "S" : "N";
        const char *icmsType = rng.chance(0.8) ? "0" : (rng.chance(0.5) ? "1" : "2");
        const char *discountBlock = rng.chance(0.01) ? "S" : "N";
        const char *buying = rng.chance(0.8) ? "S" : "N";

        // Every row repeats the product's values and differs only in APLICAC. The first row starts
        // from the product's model, each further row from a newly drawn one.
        for (int r = 0; r < p.rows; ++r) {
            application(applicationText, apl, r == 0 ? p.model : pickModel(apl));
            b.text(fCodigo, code);
            b.text(fGrusub, grusub);
            b.text(fGrupo, group.code);
            b.text(fGrupoNome, group.name);
            b.text(fCodSeg, segment);
            b.text(fMontadora, maker);
            b.text(fEspecif, p.description);
            b.text(fAplicac, applicationText);
            b.text(fNumfab, p.numfab);
            b.text(fLocal, m_stores.front().locations[p.local]);
            b.real(fQuant, total / 10.0);
            b.real(fQuant01, storeStock(0));
            b.real(fQuant04, storeStock(3));
            b.real(fQuant06, storeStock(5));
            b.real(fPedido, orderQty);
            b.real(fMes, sales[0]);
            b.real(fMes01, sales[1]);
            b.real(fMes02, sales[2]);
            b.real(fMes03, sales[3]);
            b.real(fQuauc, lastPurchase);
            b.real(fPreven, p.priceCents / 100.0);
            // PREANT is 93 % of the price, truncated to cents: 29137 gives 27097, that is 270,97.
            b.real(fPreant, (p.priceCents * 93 / 100) / 100.0);
            b.text(fConf, "S");
            b.text(fCompra, buying);
            b.text(fExpOk, "");
            b.dateTime(fDtven, lastSale, lastSaleAt);
            b.dateTime(fDtent, lastEntry, QTime(0, 0));
            b.dateTime(fDtpedido, orderDate, QTime(0, 0));
            b.real(fQtpedido, orderQty);
            b.dateTime(fDatacad, registered, registeredAt);
            b.text(fClassific, kind.ncm);
            b.text(fClassabc, CurveLetters[p.curve]);
            b.text(fIncpiscof, incPisCofins);
            b.text(fTipoicm, icmsType);
            b.real(fEmbpadrao, kind.pack);
            // ORDEM is the product's position, the same on each of its rows.
            b.real(fOrdem, double(i + 1));
            b.text(fFrac, p.fractional ? "S" : "N");
            b.real(fSegmento, kind.category + 1);
            b.text(fCsta, taxOrigin);
            b.text(fBloqdesc, discountBlock);
            b.endRow();
        }
    }
}

void Generator::writePrices(TableBuilder &b)
{
    const std::size_t stores = m_stores.size();
    // One row per product and store, in that order.
    b.reserve(qint64(m_products.size() * stores));
    const int fCodigo = b.field("CODIGO"), fLa = b.field("LA"), fAt = b.field("PC_AT"), fAtPr = b.field("PC_AT_PR"),
              fVa = b.field("PC_VA"), fVaPr = b.field("PC_VA_PR"), fBt = b.field("PC_BT"), fBtPr = b.field("PC_BT_PR"),
              fEo = b.field("EO"), fCa = b.field("CA"), fSd = b.field("SD"), fSdt = b.field("SDT"), fLc = b.field("LC"),
              fDtuent = b.field("DTUENT"), fQtuent = b.field("QTUENT"), fDtuped = b.field("DTUPED"),
              fQtuped = b.field("QTUPED"), fInv = b.field("INV"), fBldes = b.field("BLDES"),
              fBlvenda = b.field("BLVENDA");

    Rng rng = stream(m_options.seed, "precos");
    const QDate today = referenceDate();
    static const char *const CurveLetters[] = {"A", "B", "C"};
    for (std::size_t i = 0; i < m_products.size(); ++i) {
        const Product &p = m_products[i];
        const int pack = Kinds[p.kind].pack;
        const std::string code = productCode(p.code);
        qint64 total = 0;
        for (std::size_t s = 0; s < stores; ++s)
            total += m_stock[i * stores + s];
        // The product's total stock in tenths, written as the same SDT text on each store row.
        const std::string totalText = tenths(total);
        for (std::size_t s = 0; s < stores; ++s) {
            const Store &store = m_stores[s];
            // The gross price is the product price times the store's basis points, then a jitter
            // of ±1 %, with at least 100 cents. 29137 at 10300 gives 30011, and a jitter of +50
            // adds 150, giving 30161. Wholesale is 80 % to 85 % of the gross price, retail 90 % to
            // 95 %.
            qint64 gross = p.priceCents * store.priceFactor / 10000;
            gross = std::max<qint64>(100, gross + gross * rng.range(-100, 100) / 10000);
            const qint64 wholesale = gross * rng.range(8000, 8500) / 10000;
            const qint64 retail = gross * rng.range(9000, 9500) / 10000;
            // "*" promotion, "!" curve item: both are priced from the promotional columns.
            const char *mark = "";
            // 5 % of rows get "*" at 80 % to 95 % and the next 3 % get "!" at 95 % to 100 %. The
            // other rows leave the promotional columns empty, and cipher() stores those as they
            // are.
            int promo = 0;
            const double r = rng.unit();
            if (r < 0.05) {
                mark = "*";
                promo = rng.range(80, 95);
            } else if (r < 0.08) {
                mark = "!";
                promo = rng.range(95, 100);
            }
            b.text(fCodigo, code);
            b.text(fLa, store.code);
            b.cipher(fAt, money(wholesale));
            b.cipher(fAtPr, promo ? money(wholesale * promo / 100) : std::string());
            b.cipher(fVa, money(retail));
            b.cipher(fVaPr, promo ? money(retail * promo / 100) : std::string());
            b.cipher(fBt, money(gross));
            b.cipher(fBtPr, promo ? money(gross * promo / 100) : std::string());
            b.cipher(fEo, mark);
            // The curve letter is the product's own on 70 % of rows, otherwise any of the three.
            b.cipher(fCa, CurveLetters[rng.chance(0.7) ? p.curve : rng.below(3)]);
            b.cipher(fSd, tenths(m_stock[i * stores + s]));
            b.cipher(fSdt, totalText);
            // The first store keeps the product's own LOCAL; other stores draw one of their own
            // shelves.
            b.cipher(fLc, s == 0 ? store.locations[p.local] : rng.pick(store.locations));
            const bool received = rng.chance(0.9);
            // A last entry on 90 % of rows, 1 to 365 days back; a last order on 60 %, 1 to 120
            // days back. A missing date is null and its quantity 0.
            b.date(fDtuent, received ? today.addDays(-rng.range(1, 365)) : QDate());
            b.real(fQtuent, received ? double(rng.range(1, 30) * pack) : 0.0);
            const bool ordered = rng.chance(0.6);
            b.date(fDtuped, ordered ? today.addDays(-rng.range(1, 120)) : QDate());
            b.real(fQtuped, ordered ? double(rng.range(1, 30) * pack) : 0.0);
            b.text(fInv, rng.chance(0.01) ? "S" : "N");
            b.text(fBldes, rng.chance(0.01) ? "S" : "N");
            b.text(fBlvenda, rng.chance(0.02) ? "S" : "N");
            b.endRow();
        }
    }
}

void Generator::writeGroups(TableBuilder &b)
{
    Rng rng = stream(m_options.seed, "grupos");
    for (const Group &g : m_groups) {
        b.set("CODIGO", qs(g.code));
        b.set("NOME", qs(g.name));
        const QString site = slug(qs(g.name));
        b.set("WEBSITE", g.code == ThirdPartyGroupCode ? QString() : QStringLiteral("www.%1.com.br").arg(site));
        b.set("GERENTE", qs(rng.pick(FirstNames)));
        b.set("FONE", QStringLiteral("(85) ") + phoneNumber(rng));
        b.endRow();
    }
}

void Generator::writeSegments(TableBuilder &b)
{
    // One row per group and category bit, in category order; the third-party group has every bit
    // set and gets 17 rows.
    for (const Group &g : m_groups) {
        for (int c = 0; c < CategoryCount; ++c) {
            if (!(g.categories & (1u << c)))
                continue;
            b.set("GRUPO", qs(g.code));
            b.set("SEG", threeDigits(c + 1));
            b.set("DESCRICAO", qs(Categories[c].name));
            b.endRow();
        }
    }
}

void Generator::writeMakers(TableBuilder &b)
{
    for (std::size_t m = 0; m < MakerCount; ++m) {
        b.set("CODMONTAD", threeDigits(int(m) + 1));
        b.set("NOMEMONTAD", qs(Makers[m].name));
        b.endRow();
    }
}

void Generator::writeFactoryNumbers(TableBuilder &b)
{
    qint64 rows = 0;
    for (const Product &p : m_products)
        rows += std::count(p.numbers.begin(), p.numbers.end(), '\n');
    b.reserve(rows);
    const int fCodigo = b.field("CODIGO"), fNumfab = b.field("NUMFAB"), fTipo = b.field("TIPO"),
              fPadrao = b.field("PADRAO");
    for (const Product &p : m_products) {
        const std::string code = productCode(p.code);
        std::string_view rest(p.numbers);
        bool first = true;
        // Each entry ends with a newline, so find always succeeds. The first character is the TIPO
        // and the rest is the number; only the product's first entry gets PADRAO "S".
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view entry = rest.substr(0, end);
            b.text(fCodigo, code);
            b.text(fNumfab, entry.substr(1));
            b.text(fTipo, entry.substr(0, 1));
            b.text(fPadrao, first ? "S" : "N");
            b.endRow();
            first = false;
            rest.remove_prefix(end + 1);
        }
    }
}

// Both similar-item tables list the same pairs (the same stream gives them again); they
// differ only in the name of the product's field.
void Generator::writeSimilarPairs(TableBuilder &b, const char *productField)
{
    // Reserved for 2.5 pairs per product, the mean of similarItems.
    b.reserve(qint64(m_products.size()) * 5 / 2);
    const int fProduct = b.field(productField), fCodsimila = b.field("CODSIMILA"), fStatus = b.field("STATUS"),
              fNumfab = b.field("NUMFAB"), fCodgrupo = b.field("CODGRUPO"), fGrupo = b.field("GRUPO"),
              fEspecif = b.field("ESPECIF");
    Rng rng = stream(m_options.seed, "similares");
    std::vector<quint32> similar;
    for (std::size_t i = 0; i < m_products.size(); ++i) {
        similarItems(similar, rng, quint32(i));
        const std::string code = productCode(m_products[i].code);
        // The product field holds the item being looked at; CODSIMILA, NUMFAB, the group fields
        // and ESPECIF describe the substitute.
        for (quint32 q : similar) {
            const Product &s = m_products[q];
            const Group &g = m_groups[s.group];
            b.text(fCodsimila, productCode(s.code));
            b.text(fProduct, code);
            b.text(fStatus, "A");
            b.text(fNumfab, s.numfab);
            b.text(fCodgrupo, g.code);
            b.text(fGrupo, g.name);
            b.text(fEspecif, s.description);
            b.endRow();
        }
    }
}

void Generator::writeSimilar(TableBuilder &b)
{
    writeSimilarPairs(b, "CODIGO");
}

void Generator::writeSimilarOptimised(TableBuilder &b)
{
    writeSimilarPairs(b, "CODORIGINAL");
}

void Generator::writeSuggestions(TableBuilder &b)
{
    // Reserved for 1.5 rows per product, the mean of suggestedItems.
    b.reserve(qint64(m_products.size()) * 3 / 2);
    const int fComprado = b.field("COMPRADO"), fSugerido = b.field("SUGERIDO"),
              fEspecif = b.field("ESPECIF_SUGERIDO"), fSuporte = b.field("SUPORTE"),
              fConfianca = b.field("CONFIANCA");
    Rng rng = stream(m_options.seed, "sugestoes");
    std::vector<quint32> suggested;
    struct Rule
    {
        quint32 item;
        // Support is drawn as 50 to 4000 millionths and confidence as 500 to 9000 ten-thousandths,
        // and both are written as fractions: 0.00005 to 0.004 and 0.05 to 0.9.
        int support;    // millionths
        int confidence; // ten-thousandths
    };
    std::vector<Rule> rules;
    for (std::size_t i = 0; i < m_products.size(); ++i) {
        suggestedItems(suggested, rng, quint32(i));
        rules.clear();
        for (quint32 q : suggested)
            rules.push_back({q, rng.range(50, 4000), rng.range(500, 9000)});
        // Highest confidence first; the sort is stable, so equal confidences keep the order they
        // were drawn in.
        std::stable_sort(rules.begin(), rules.end(),
                         [](const Rule &a, const Rule &c) { return a.confidence > c.confidence; });
        const std::string code = productCode(m_products[i].code);
        for (const Rule &rule : rules) {
            b.text(fComprado, code);
            b.text(fSugerido, productCode(m_products[rule.item].code));
            b.text(fEspecif, m_products[rule.item].description);
            b.real(fSuporte, rule.support / 1000000.0);
            b.real(fConfianca, rule.confidence / 10000.0);
            b.endRow();
        }
    }
}

void Generator::writeStores(TableBuilder &b)
{
    for (const Store &s : m_stores) {
        b.set("CODLOJA", qs(s.code));
        b.set("NOMELOJA", s.name);
        b.set("CIDADE", s.city);
        b.set("UF", s.uf);
        // Zero margins, written as money text with a decimal comma.
        b.set("MKDG0", QStringLiteral("0,00"));
        b.set("MKDG1", QStringLiteral("0,00"));
        b.set("MKDG2", QStringLiteral("0,00"));
        b.endRow();
    }
}

void Generator::writeSellers(TableBuilder &b)
{
    for (const Seller &s : m_sellers) {
        b.set("CODLOJA", s.store);
        b.set("VEND", s.code);
        b.set("NOME", s.name);
        b.endRow();
    }
}

void Generator::writeUsers(TableBuilder &b)
{
    // Passwords are the user's own business: never in sample data.
    const QString domain = m_customers.front().email.section(u'@', 1);
    const struct
    {
        const char *name;
        const char *mailbox;
        const char *level;
    } users[] = {{"ADMINISTRADOR", "admin", "1"}, {"BALCÃO", "balcao", "2"}, {"VENDAS", "vendas", "2"}};
    for (const auto &u : users) {
        b.set("NOME", qs(u.name));
        b.set("EMAIL", QStringLiteral("%1@%2").arg(qs(u.mailbox), domain));
        b.set("SENHA", QString());
        b.set("NIVEL", qs(u.level));
        b.endRow();
    }
}

void Generator::writeLocations(TableBuilder &b)
{
    Rng rng = stream(m_options.seed, "locais");
    for (const Store &s : m_stores) {
        for (const std::string &location : s.locations) {
            b.set("LOJA", qs(s.code));
            b.set("LOCAL", qs(location));
            // "D2" becomes "CORREDOR D - P2"; each location also gets a drawn coordinator name.
            b.set("DESCRICAO", QStringLiteral("CORREDOR %1 - P%2").arg(QChar(location[0])).arg(QChar(location[1])));
            b.set("COORDENA", personName(rng));
            b.set("FONE", s.phone);
            b.endRow();
        }
    }
}

void Generator::writePhrases(TableBuilder &b)
{
    for (std::size_t i = 0; i < std::size(Phrases); ++i) {
        b.set("CODIGO", threeDigits(int(i) + 1));
        b.set("FRASE", qs(Phrases[i]));
        b.endRow();
    }
}

void Generator::writeMessages(TableBuilder &b)
{
    // One message for each day of a leap year, keyed by day and month ("0503").
    int i = 0;
    // A leap year gives 366 rows, so 29 February ("2902") has a message too. Day i gets Messages[i
    // % 17] and Tips[i % 7].
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1), ++i) {
        QString holiday;
        for (const Holiday &h : Holidays)
            if (h.day == d.day() && h.month == d.month())
                holiday = qs(h.name);
        const Message &m = Messages[std::size_t(i) % std::size(Messages)];
        // DDMM is day then month: 5 March gives "0503".
        b.set("DDMM", twoDigits(d.day()) + twoDigits(d.month()));
        b.set("MENS1", QStringLiteral("HOJE É %1 DE %2").arg(twoDigits(d.day()), NomeMes(d.month()).toUpper()));
        b.set("MENS2", holiday);
        b.set("MENS3", qs(Tips[std::size_t(i) % std::size(Tips)]));
        b.set("MENS4", QStringLiteral("BOAS VENDAS!"));
        b.set("MENSAGEM", qs(m.text));
        b.set("VERSO", qs(m.source));
        b.endRow();
    }
}

void Generator::writeTermBands(TableBuilder &b)
{
    for (const TermBand &band : TermBands) {
        // Cents are converted to reais: 19999 is written as 199.99.
        b.setReal("DE", band.fromCents / 100.0);
        b.setReal("ATE", band.toCents / 100.0);
        b.setInteger("PRAZOMEDIO", band.averageDays);
        b.endRow();
    }
}

void Generator::writePaymentTerms(TableBuilder &b)
{
    int code = 0;
    for (const PaymentTerm &t : PaymentTerms) {
        // Average of the instalment days: first + (n - 1) * interval / 2.
        const int average = t.instalments > 0 ? t.firstDay + (t.instalments - 1) * t.interval / 2 : 0;
        b.setInteger("CODIGO", ++code);
        b.set("DESCRICAO", qs(t.description));
        b.setInteger("NUMPARC", t.instalments);
        b.setInteger("DIASPRIMEI", t.firstDay);
        b.setInteger("DIASENTPAR", t.interval);
        b.setInteger("PRAZOMEDIO", average);
        b.set("DESCFORVORPEX", qs(t.form));
        b.endRow();
    }
}

// Each customer's percentages, shared by the conditions and the policy rows.
struct Conditions
{
    QString special, cash, presentation, icms, negotiated, negotiatedAll, term, termDays, extraordinary, invoiced;
};

Conditions customerConditions(Rng &rng)
{
    // Each percentage is "0" unless its chance comes up, and then one of the values with equal
    // odds. The value is drawn only on success, so both callers must make the same calls in the
    // same order to stay in step. termDays has chance 1.0 and is never "0".
    const auto pct = [&rng](double p, std::initializer_list<const char *> values) {
        if (!rng.chance(p))
            return QStringLiteral("0");
        const int i = int(rng.below(values.size()));
        return qs(values.begin()[i]);
    };
    Conditions c;
    c.special = pct(0.3, {"1", "2", "2,5", "3", "5"});
    c.cash = pct(0.7, {"2", "3", "5"});
    c.presentation = pct(0.4, {"1", "1,5", "2"});
    c.icms = pct(0.25, {"3", "4", "5", "7"});
    c.negotiated = pct(0.4, {"1", "2", "2,5", "3"});
    c.negotiatedAll = pct(0.15, {"1", "1,5"});
    c.term = pct(0.5, {"1", "1,5", "2"});
    c.termDays = pct(1.0, {"28", "35", "42", "56"});
    c.extraordinary = pct(0.1, {"3", "5"});
    c.invoiced = pct(0.3, {"1", "2"});
    return c;
}

void Generator::writePolicies(TableBuilder &b)
{
    // Uses the same stream name as writeCustomerConditions. Called once per customer in the same
    // order, it gives each customer the same conditions in both tables.
    Rng crng = stream(m_options.seed, "condicoes");
    Rng rng = stream(m_options.seed, "politicas");
    const auto row = [&](const QString &kind, qint64 customer, const QString &from, const QString &to,
                         const QString &percent) {
        b.setCipher("CDP", kind);
        b.setCipher("CDC", QString::number(customer));
        b.setCipher("FXI", from);
        b.setCipher("FXF", to);
        b.setCipher("PRD", percent);
        b.endRow();
    };
    static const int TermLimits[] = {28, 42, 56, 90};
    static const char *const TermDiscounts[] = {"3", "2", "1,5", "1"};
    for (const Customer &customer : m_customers) {
        const Conditions c = customerConditions(crng);
        // Only non-zero percentages get a row, under kinds "01", "02", "03" and "11".
        if (c.cash != u"0")
            row(QStringLiteral("01"), customer.code, QStringLiteral("0"), QStringLiteral("0"), c.cash);
        if (c.presentation != u"0")
            row(QStringLiteral("02"), customer.code, QStringLiteral("0"), QStringLiteral("0"), c.presentation);
        if (c.icms != u"0")
            row(QStringLiteral("03"), customer.code, QStringLiteral("0"), QStringLiteral("0"), c.icms);
        // Credit-term bands, longest first: the last band that still covers the average term
        // is the one that counts, so the shortest fitting band gives its discount.
        if (rng.chance(0.85)) {
            // Band 0 is always taken, the others on 70 % each. They are written in reverse, each
            // band starting one day after the previous limit. Bands {0, 2} give 43 to 56 at "1,5",
            // then 0 to 28 at "3", leaving 29 to 42 uncovered.
            std::vector<int> bands;
            for (int i = 0; i < 4; ++i)
                if (i == 0 || rng.chance(0.7))
                    bands.push_back(i);
            for (auto it = bands.rbegin(); it != bands.rend(); ++it) {
                const int from = *it == 0 ? 0 : TermLimits[*it - 1] + 1;
                row(QStringLiteral("06"), customer.code, QString::number(from), QString::number(TermLimits[*it]),
                    qs(TermDiscounts[*it]));
            }
        }
        if (c.invoiced != u"0")
            row(QStringLiteral("11"), customer.code, QStringLiteral("0"), QStringLiteral("0"), c.invoiced);
    }
}

void Generator::writeCustomerConditions(TableBuilder &b)
{
    // Shares the "condicoes" stream with writePolicies; this writer's own draws come from "cdvf".
    Rng crng = stream(m_options.seed, "condicoes");
    Rng rng = stream(m_options.seed, "cdvf");
    const auto storeSeller = [this, &rng]() {
        return rng.chance(0.2) ? rng.pick(m_sellers).code : QString();
    };
    bool blocked = false;
    for (std::size_t i = 0; i < m_customers.size(); ++i) {
        const Customer &customer = m_customers[i];
        const Conditions c = customerConditions(crng);
        // A few customers see no prices ("003"); never the account's own customer.
        QString status = QStringLiteral("001");
        // The first customer is never "003". Each later customer is on 7 %, and if none has been
        // by the last customer, the last one is, so with two or more customers at least one is
        // always blocked.
        if (i > 0 && (rng.chance(0.07) || (!blocked && i + 1 == m_customers.size()))) {
            status = QStringLiteral("003");
            blocked = true;
        }
        // Used below for TP_PAGAMENTO: under 0.3 gives "V", under 0.8 gives "P", anything else
        // "F", that is 30 %, 50 % and 20 %.
        const double payment = rng.unit();
        b.setCipher("CDC", QString::number(customer.code));
        b.setCipher("STS", status);
        // The account's own customer is in good standing: the sample can always close an order.
        const bool goodStanding = rng.chance(0.85) || i == 0;
        b.setCipher("STSFT", goodStanding ? QStringLiteral("S") : QStringLiteral("N"));
        b.setCipher("TPC", rng.chance(0.6) ? QStringLiteral("A") : QStringLiteral("V"));
        b.setCipher("ECL", customer.uf);
        b.setCipher("PC1", QStringLiteral("0"));
        b.setCipher("PC1C", rng.chance(0.2) ? QStringLiteral("S") : QStringLiteral("N"));
        b.setCipher("PC2", c.special);
        b.setCipher("PC3", c.cash);
        b.setCipher("PC4", c.presentation);
        b.setCipher("PC5", c.icms);
        b.setCipher("PC6", c.negotiated);
        b.setCipher("PC6G", c.negotiatedAll);
        b.setCipher("PC7", c.term);
        b.setCipher("PC7DD", c.termDays);
        b.setCipher("PC8", c.extraordinary);
        b.setCipher("PC9", QStringLiteral("0"));
        b.setCipher("PC9C", QStringLiteral("0"));
        b.setCipher("PC9G", QStringLiteral("0"));
        b.setCipher("PC9CG", QStringLiteral("0"));
        b.setCipher("VLPC9", QStringLiteral("0,00"));
        b.setCipher("VLPC9G", QStringLiteral("0,00"));
        b.setCipher("INCPC9", QStringLiteral("N"));
        b.setCipher("PC10", c.invoiced);
        // CDV1 to CDV10: CDV9 stays empty, and each of the others names a random seller on 20 % of
        // rows.
        for (int d = 1; d <= 10; ++d) {
            const QByteArray name = "CDV" + QByteArray::number(d);
            b.setCipher(name.constData(), d == 9 ? QString() : storeSeller());
        }
        b.setCipher("CTC", QStringLiteral("01"));
        b.setCipher("TP_PAGAMENTO", payment < 0.3 ? QStringLiteral("V")
                                                  : (payment < 0.8 ? QStringLiteral("P") : QStringLiteral("F")));
        b.endRow();
    }
}

void Generator::writeDeliveryTypes(TableBuilder &b)
{
    for (const DeliveryType &t : DeliveryTypes) {
        b.setReal("CODIGO", t.code);
        b.set("DESCRICAO", qs(t.description));
        b.endRow();
    }
}

void Generator::writePaymentForms(TableBuilder &b)
{
    int code = 0;
    for (const char *form : PaymentForms) {
        b.setReal("COD", ++code);
        b.set("DESCRICAO", qs(form));
        b.endRow();
    }
}

void Generator::writeTransporters(TableBuilder &b)
{
    Rng rng = stream(m_options.seed, "transportadoras");
    int code = 0;
    for (const char *name : Transporters) {
        // Codes "0001" to "0010" in table order; FRETEPESO is "S" on 60 % of rows.
        b.set("TRAN", QStringLiteral("%1").arg(++code, 4, 10, QLatin1Char('0')));
        b.set("FANTASIA", qs(name));
        b.set("FRETEPESO", rng.chance(0.6) ? QStringLiteral("S") : QStringLiteral("N"));
        b.endRow();
    }
}

// ------------------------------------------------------------------ advertisement

// The distributor's weekly offers over the edition's colours, with a few products of the
// catalogue. Text needs the font database, which only a GUI application has: without one
// the lines are drawn as bars, so tools and tests on a plain core application still work.
QImage Generator::drawAdvertisement() const
{
    constexpr int Width = 800, Height = 450, Lines = 4;
    const bool zl = m_options.edition == SisZL;
    // The ZL colours are used for ZL, the other set for any other edition.
    const QColor base = zl ? QColor(105, 91, 84) : QColor(40, 101, 156); // the windows' panels
    const QColor light = zl ? QColor(228, 224, 215) : QColor(204, 230, 255);
    const QColor tag = zl ? QColor(201, 132, 48) : QColor(242, 178, 0);
    const bool text = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;

    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, Width, Height);
    background.setColorAt(0, base.lighter(135));
    background.setColorAt(1, base.darker(165));
    p.fillRect(image.rect(), background);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(light.red(), light.green(), light.blue(), 70));
    // Four translucent stripes leaning right, 34 pixels apart, starting 170 pixels from the right
    // edge and 112 pixels tall.
    for (int i = 0; i < 4; ++i) {
        const qreal x = Width - 170 + i * 34;
        QPainterPath stripe;
        stripe.moveTo(x, 112);
        stripe.lineTo(x + 16, 112);
        stripe.lineTo(x + 76, 0);
        stripe.lineTo(x + 60, 0);
        stripe.closeSubpath();
        p.drawPath(stripe);
    }

    const auto bar = [&p](const QRectF &r, const QColor &colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    };
    const auto write = [&p](const QRectF &r, int pixels, bool bold, const QColor &colour,
                            const QString &line, Qt::Alignment align = Qt::AlignLeft) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        font.setBold(bold);
        p.setFont(font);
        p.setPen(colour);
        // Text too wide for its rectangle is cut short with an ellipsis.
        const QString fitted = QFontMetrics(font).elidedText(line, Qt::ElideRight, int(r.width()));
        p.drawText(r, int(align | Qt::AlignVCenter), fitted);
    };

    const QRectF headline(40, 26, 560, 52), subline(40, 80, 600, 28);
    const QRectF footer(40, 404, 720, 28);
    if (text) {
        write(headline, 44, true, Qt::white, QStringLiteral("OFERTAS DA SEMANA"));
        write(subline, 19, false, light,
              QStringLiteral("Preços especiais do seu distribuidor em peças selecionadas"));
        write(footer, 15, false, light,
              QStringLiteral("Peça já ao seu representante. Ofertas válidas enquanto durarem os "
                             "estoques."));
    } else {
        bar(QRectF(40, 34, 470, 36), Qt::white);
        bar(QRectF(40, 86, 520, 16), light);
        bar(QRectF(40, 412, 560, 12), light);
    }

    const QRectF panel(40, 124, 720, 266);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // A shadow offset by 4 pixels is drawn first, then the white panel over it.
    p.drawRoundedRect(panel.translated(4, 4), 12, 12);
    p.setBrush(Qt::white);
    p.drawRoundedRect(panel, 12, 12);

    // A few products of this catalogue, the same ones for the same options.
    Rng rng = stream(m_options.seed, "anuncio");
    std::vector<std::size_t> chosen;
    // Up to four distinct products, drawing again on repeats; a catalogue with fewer products gets
    // all of them. They are sorted by index, so they appear in catalogue order.
    while (chosen.size() < std::min<std::size_t>(Lines, m_products.size())) {
        const std::size_t i = rng.below(m_products.size());
        if (std::find(chosen.begin(), chosen.end(), i) == chosen.end())
            chosen.push_back(i);
    }
    std::sort(chosen.begin(), chosen.end());
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        const Product &product = m_products[chosen[n]];
        // Rows are 61 pixels apart, starting 13 pixels below the panel's top. The fourth row
        // starts at 124 + 13 + 183 = 320 and ends at 374, inside the panel's bottom at 390. Even
        // rows get a light band.
        const QRectF row(panel.left() + 14, panel.top() + 13 + qreal(n) * 61, panel.width() - 28,
                         54);
        if (n % 2 == 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(light.lighter(108));
            p.drawRoundedRect(row, 8, 8);
        }
        const QRectF badge(row.left() + 10, row.top() + 14, 86, 26);
        bar(badge, tag);
        const QRectF code(row.left() + 112, row.top() + 4, 110, 24);
        const QRectF brand(row.right() - 190, row.top() + 4, 180, 24);
        const QRectF description(row.left() + 112, row.top() + 28, row.width() - 124, 22);
        if (text) {
            write(badge, 14, true, Qt::white, QStringLiteral("OFERTA"), Qt::AlignHCenter);
            write(code, 17, true, base, qs(productCode(product.code)));
            write(brand, 14, true, base.darker(120), qs(m_groups[product.group].name),
                  Qt::AlignRight);
            write(description, 14, false, QColor(45, 45, 45), qs(product.description));
        } else {
            bar(code.adjusted(0, 6, -10, -6), base);
            bar(brand.adjusted(80, 6, 0, -6), base.darker(120));
            bar(description.adjusted(0, 6, -200, -4), QColor(120, 120, 120));
        }
    }
    return image;
}

void Generator::writeAdvertisement()
{
    const QString folder = Folders(m_options.outDir, QString(), m_options.edition).ads();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1")
                        .arg(QDir::toNativeSeparators(folder)));
    QByteArray jpeg;
    {
        // The block ends the writer and the buffer, which write into jpeg, before jpeg is moved
        // out below.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(88);
        if (!writer.write(drawAdvertisement()))
            throw Error(
                QStringLiteral("Não foi possível gerar o anúncio: %1").arg(writer.errorString()));
    }
    // The bytes DecryptImage gives for the edition are what is stored, and QSaveFile writes them
    // whole or not at all.
    const QByteArray enciphered = DecryptImage(std::move(jpeg), m_options.edition);
    const QString path = Folders::file(folder, QStringLiteral("ANUNCIO.ms"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(enciphered) != enciphered.size() ||
        !file.commit())
        throw Error(
            QStringLiteral("Não foi possível gravar %1").arg(QDir::toNativeSeparators(path)));
    if (m_options.progress)
        m_options.progress(
            QStringLiteral("ANUNCIO.ms: anúncio de %1 bytes").arg(enciphered.size()));
}

// ------------------------------------------------------------------ photos and logos

// Photo files of a share of the products (some with several photos, with gaps in the
// letters as the distributor leaves them) and the logo of every group, enciphered.
// A large catalogue gets photos for a bounded number of products only, so that generating
// it stays quick; those products are spread over the whole catalogue.
void Generator::writePhotos()
{
    constexpr double PhotoShare = 0.35;
    constexpr double MaxPhotoProducts = 600;
    // The edition's photos folder; the group logos go there too.
    const QString folder = Folders(m_options.outDir, QString(), m_options.edition).photos(m_options.edition);
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder)));
    const bool text = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;

    Rng rng = stream(m_options.seed, "fotos");
    // Photos go to 35 % of products, but to no more than about 600 in all: 1000 products give
    // 0.35, 100000 give 0.006, which is again about 600.
    const double share = std::min(PhotoShare, MaxPhotoProducts / double(m_products.size()));
    int files = 0;
    for (const Product &product : m_products) {
        if (!rng.chance(share))
            continue;
        const double u = rng.unit();
        // One view on 60 %, two on 25 %, three on 15 %.
        const int count = u < 0.6 ? 1 : (u < 0.85 ? 2 : 3);
        // The first photo is usually the plain code; the next letters may skip "a".
        const bool plainFirst = rng.chance(0.9);
        // With a plain first file the letters start at 'a' or 'b', otherwise at 'a'. A plain first
        // file, letter 'b' and three views give "01234.01.ms", "01234.01.b.ms" and
        // "01234.01.c.ms".
        char letter = plainFirst ? (rng.chance(0.5) ? 'a' : 'b') : 'a';
        const QString code = qs(productCode(product.code));
        PartPhoto photo;
        photo.code = code;
        // The shape follows the category; categories not listed get Gear.
        switch (Kinds[product.kind].category) {
        case Freios: photo.shape = PartShape::Disc; break;
        case Suspensao: case Direcao: photo.shape = PartShape::Shock; break;
        case Filtros: case Arrefecimento: case Injecao: photo.shape = PartShape::Canister; break;
        case Correias: case Juntas: photo.shape = PartShape::Belt; break;
        case Ignicao: case Eletrica: case Iluminacao: photo.shape = PartShape::Plug; break;
        default: photo.shape = PartShape::Gear; break;
        }
        for (int view = 0; view < count; ++view) {
            QString name;
            if (view == 0 && plainFirst) {
                name = code + QStringLiteral(".ms");
            } else {
                name = code + u'.' + QChar(letter) + QStringLiteral(".ms");
                ++letter;
            }
            photo.view = view;
            // Each view gets its own seed from the stream.
            photo.seed = quint32(rng.next());
            writePicture(folder, name, drawPartPhoto(photo, text));
            ++files;
        }
    }
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        // Group "125" gets "FOR0125.MS"; g × 47 gives each group a different second argument to
        // drawBrandLogo.
        const QString name = QStringLiteral("FOR0") + qs(m_groups[g].code) + QStringLiteral(".MS");
        writePicture(folder, name, drawBrandLogo(qs(m_groups[g].name), int(g) * 47, text));
    }
    if (m_options.progress)
        m_options.progress(QStringLiteral("Fotos: %1 fotos e %2 logotipos").arg(files).arg(m_groups.size()));
}

void Generator::writePicture(const QString &folder, const QString &name, const QImage &image)
{
    // Encodes at quality 85. An empty result means the image could not be encoded, and raises an
    // Error naming the file.
    const QByteArray jpeg = jpegBytes(image, 85);
    if (jpeg.isEmpty())
        throw Error(QStringLiteral("Não foi possível gerar a imagem %1").arg(name));
    const QByteArray enciphered = DecryptImage(jpeg, m_options.edition);
    const QString path = Folders::file(folder, name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(enciphered) != enciphered.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar %1").arg(QDir::toNativeSeparators(path)));
}

// ------------------------------------------------------------------ user tables

void Generator::writeSettings(TableBuilder &b)
{
    // The identity stays empty: the program copies it from the principal account record
    // at the first start.
    for (const char *name : {"CODIGO", "CNPJ", "FIRSTURLEXE", "SECONDURLEXE", "LOGOPATH"})
        b.set(name, QString());
    // Enciphered fields left empty stay empty, since cipher() writes empty values as they are.
    for (const char *name : {"RAZAO", "TIPOUSU", "NOMEVEND", "STATUS", "NOMEUSU", "NOMETRANSM", "FONETRANSM",
                             "EMAILTRANS"})
        b.setCipher(name, QString());
    b.setCipher("MODOPRECO", QStringLiteral("N"));
    // Fixed values of the single settings row.
    b.setReal("NUMPED", 0);
    b.setReal("MARGEM", 0);
    b.setReal("PISENTRA", 1.65);
    b.setReal("ICMSENTRA", 18);
    b.setReal("COFINSENTR", 7.6);
    b.setReal("ICMSSAI", 18);
    b.setReal("DESPFINANC", 2);
    b.setReal("PISCONFSAI", 9.25);
    b.setReal("COMISSAO", 3);
    b.setReal("DESCONTO", 0);
    b.setReal("IDEMPFAT", 1);
    b.endRow();
}

void Generator::writeCustomers(TableBuilder &b)
{
    for (const Customer &c : m_customers) {
        // FAX puts the area code in parentheses: DDD 85 with "3256-1234" gives "(85)3256-1234".
        // CGC goes through formatCnpj, and CGF is the state registration.
        b.setReal("CODIGO", double(c.code));
        b.set("RAZAO", c.razao);
        b.set("FANTASIA", c.fantasia);
        b.set("ENDE", c.address);
        b.set("BAIR", c.district);
        b.set("FONE", c.phone);
        b.set("FAX", QStringLiteral("(%1)%2").arg(c.ddd).arg(c.phone));
        b.set("CGC", formatCnpj(c.cnpj));
        b.set("CGF", c.stateRegistration);
        b.set("CEP", c.cep);
        b.set("CIDADE", c.city);
        b.set("UF", c.uf);
        b.set("EMAIL", c.email);
        b.endRow();
    }
}

void Generator::writeAccounts(TableBuilder &b)
{
    // The principal record is the first customer; the second is another company of the account.
    Rng rng = stream(m_options.seed, "contas");
    // Keys are 42 characters drawn from KeyChars, which leaves out I, O, 0 and 1. The first record
    // is PRINCIPAL "1" and belongs to the customer that writeCustomerConditions keeps in good
    // standing and never blocks.
    static const char KeyChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    for (int i = 0; i < 2; ++i) {
        const Customer &c = m_customers[std::size_t(i)];
        QString key;
        for (int k = 0; k < 42; ++k)
            key += QLatin1Char(KeyChars[rng.below(sizeof KeyChars - 1)]);
        b.set("CODIGO", QString::number(c.code));
        b.set("TIPO", QStringLiteral("1"));
        b.setCipher("RAZAO", c.razao);
        // TELEFONE is the area code, a blank and the number: "85 3256-1234".
        b.set("TELEFONE", QStringLiteral("%1 %2").arg(c.ddd).arg(c.phone));
        b.set("EMAIL", c.email);
        b.set("STATUS", QStringLiteral("001"));
        b.set("CNPJ_CPF", c.cnpj);
        b.setCipher("CHAVE", key);
        b.setCipher("PRINCIPAL", i == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        b.endRow();
    }
}

} // namespace

SampleSummary generateSampleCatalogue(const SampleOptions &options)
{
    // The constructor checks the options and makes the folder, so an invalid option throws before
    // anything is written.
    Generator generator(options);
    return generator.run();
}

} // namespace vorpex
