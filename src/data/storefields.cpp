/*
 * Fills the per-store calculated fields of the product table, the result list, the price table and
 * the two similarity tables, and filters repeated codes out of the first similarity table.
 * install() builds one StoreFieldsContext and gives each table a calc handler that captures a raw
 * pointer to it. Each handler finds the matching price-table row through the CODIGO_LA index,
 * deciphers that row's enciphered values with StoreCipher and writes them into the row's
 * calculated slots. StoreFields owns the context and keeps the price-table state and customer row,
 * so a later install() starts with them. Every setter calls Table::invalidateCalculations() so
 * that values already calculated are redone, and the destructor removes the handlers before the
 * context goes.
 */
#include "data/storefields.h"

#include "data/column.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/session.h"
#include "data/table.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

namespace vorpex {

namespace {

// Values of 64 bytes or more always take the slow path; the fast paths also use this as their
// stack buffer size.
constexpr std::size_t FastMax = 64; // longest stored value read on the fast path

inline bool isAsciiSpace(char c)
{
    // '\t'..'\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r'); // what QChar::isSpace says below 128
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAscii(std::string_view v)
{
    for (char c : v)
        if (static_cast<unsigned char>(c) & 0x80)
            return false;
    return true;
}

const QString &emptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

// Texts of one ASCII character, shared so the usual one-letter flags cost no allocation.
const QString &asciiChar(char c)
{
    static const std::array<QString, 128> chars = [] {
        std::array<QString, 128> a;
        for (int i = 0; i < 128; ++i)
            a[std::size_t(i)] = QString(QChar(char16_t(i)));
        return a;
    }();
    // The mask keeps the index in range; callers pass ASCII only.
    return chars[static_cast<unsigned char>(c) & 0x7f];
}

QString asciiText(const char *p, std::size_t n)
{
    if (n == 0)
        return emptyText();
    if (n == 1)
        return asciiChar(p[0]);
    // For ASCII bytes Latin-1 and UTF-8 give the same text, and Latin-1 skips the decoding work.
    return QString::fromLatin1(p, qsizetype(n));
}

void trimAscii(const char *p, std::size_t &begin, std::size_t &end)
{
    while (begin < end && isAsciiSpace(p[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(p[end - 1]))
        --end;
}

// A plain (not enciphered) text field: as stored, or trimmed.
QString plainText(std::string_view v, bool trimmed)
{
    // Short pure-ASCII values skip UTF-8 decoding; trimming then uses the ASCII space set, which
    // matches QString::trimmed for these characters.
    if (v.size() < FastMax && isAscii(v)) {
        std::size_t b = 0, e = v.size();
        if (trimmed)
            trimAscii(v.data(), b, e);
        return asciiText(v.data() + b, e - b);
    }
    const QString s = QString::fromUtf8(v.data(), qsizetype(v.size()));
    return trimmed ? s.trimmed() : s;
}

const QLocale &storedNumberLocale()
{
    // The same reading as decipherNumber(): "," decimal separator, no thousands separator.
    static const QLocale locale = [] {
        // pt-BR reads "," as the decimal mark; RejectGroupSeparator makes a text such as "1.234,5"
        // fail instead of reading as 1234.5.
        QLocale l(QLocale::Portuguese, QLocale::Brazil);
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    return locale;
}

// A null date becomes an invalid QVariant, leaving the calculated field empty.
QVariant dateOrNull(const Column &c, std::size_t row)
{
    return c.isNull(row) ? QVariant() : QVariant(c.date(row));
}

// Handlers' value lists hold only the calculated fields, so a field's slot is its field index
// minus the stored count: with 10 stored fields, field 13 is slot 3.
int calcSlot(const Table &t, const char *name)
{
    return t.field(QLatin1String(name)) - t.storedFieldCount();
}

} // namespace

// ---------------------------------------------------------------- StoreCipher

StoreCipher::StoreCipher(const QString &edition)
    : m_edition(edition)
    , m_key(ChaveCriptografica(edition))
{
    // The fast path needs the key as bytes, which holds only when the key fits m_keyBytes and
    // every unit is below 128.
    m_keyLength = -1; // no fast path unless the key is short ASCII
    if (m_key.size() <= qsizetype(sizeof m_keyBytes)) {
        bool ascii = true;
        for (QChar c : m_key)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            m_keyLength = int(m_key.size());
            for (int i = 0; i < m_keyLength; ++i)
                m_keyBytes[i] = char(m_key.at(i).unicode());
        }
    }
}

// Deciphers into out byte by byte. It returns false, with out partly written, when the fast path
// does not apply: no usable key, a value of 64 bytes or more, or a non-ASCII byte.
bool StoreCipher::decipherAscii(std::string_view v, char *out) const
{
    if (m_keyLength < 0 || v.size() >= FastMax)
        return false;
    // CriptoTexto works per UTF-16 unit; for ASCII a byte is a unit.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (static_cast<unsigned char>(c) & 0x80)
            return false;
        if (m_keyLength == 0) {
            out[i] = c;
            continue;
        }
        const char k = m_keyBytes[i % std::size_t(m_keyLength)];
        // A byte equal to its key byte is kept as is rather than XORed to zero; XOR of two ASCII
        // bytes stays ASCII. Example: 'A' (0x41) with key byte 'B' (0x42) gives 0x03.
        out[i] = c != k ? char(c ^ k) : c;
    }
    return true;
}

QString StoreCipher::slowText(std::string_view v) const
{
    return CriptoTexto(QString::fromUtf8(v.data(), qsizetype(v.size())), m_key);
}

// Empty, all-space and unreadable values give 0.0.
double StoreCipher::number(std::string_view v) const
{
    if (v.empty())
        return 0.0;
    char buf[FastMax];
    if (decipherAscii(v, buf)) {
        std::size_t b = 0, e = v.size();
        trimAscii(buf, b, e);
        if (b == e)
            return 0.0;
        // The usual form: optional minus, digits, optionally "," and digits.
        std::size_t p = b;
        // Trace: a stored text that deciphers to " -12,5 " trims to "-12,5", the comma becomes
        // '.', and from_chars reads -12.5. A form such as "12," or "1.234" is not plain and falls
        // to the slow path.
        if (buf[p] == '-')
            ++p;
        const std::size_t intStart = p;
        while (p < e && isDigit(buf[p]))
            ++p;
        bool plain = p > intStart;
        if (plain && p < e && buf[p] == ',') {
            // from_chars always takes '.' as the decimal mark, whatever the locale.
            buf[p++] = '.';
            const std::size_t fracStart = p;
            while (p < e && isDigit(buf[p]))
                ++p;
            plain = p > fracStart;
        }
        if (plain && p == e) {
            double value = 0.0;
            const auto r = std::from_chars(buf + b, buf + e, value);
            if (r.ec == std::errc() && r.ptr == buf + e)
                return value;
        }
    }
    // Anything else is read exactly as decipherNumber() reads it.
    const QString text = slowText(v).trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    // A value the locale rejects gives 0.0, not an error.
    const double value = storedNumberLocale().toDouble(text, &ok);
    return ok ? value : 0.0;
}

// Uses the same fast path as number(): the value is deciphered in the buffer, optionally trimmed,
// and returned without UTF-8 decoding. Other values go through CriptoTexto on the full text.
QString StoreCipher::text(std::string_view v, bool trimmed) const
{
    if (v.empty())
        return emptyText();
    char buf[FastMax];
    if (decipherAscii(v, buf)) {
        std::size_t b = 0, e = v.size();
        if (trimmed)
            trimAscii(buf, b, e);
        return asciiText(buf + b, e - b);
    }
    const QString s = slowText(v);
    return trimmed ? s.trimmed() : s;
}

// ---------------------------------------------------------------- the handlers

namespace {

// Positions of the calculated fields of the product table and the result list.
struct ProductSlots
{
    // codigo is a stored field index into the table's columns; every other member is a calculated
    // slot in the handler's value list.
    int codigo = -1; // stored field
    int inventario, dtEnt, qtdEnt, dtPed, qtdPed, local, expOk;
    int preAta, preAtaPro, preVar, preVarPro, preBru, preBruPro;
    int saldoLoja, somaSaldo, bloqDesc, bloqVenda;

    explicit ProductSlots(const Table &t)
        : codigo(t.field(QStringLiteral("CODIGO")))
        , inventario(calcSlot(t, "InventarioLoja"))
        , dtEnt(calcSlot(t, "DtEntLoja"))
        , qtdEnt(calcSlot(t, "QtdEntLoja"))
        , dtPed(calcSlot(t, "DtPedLoja"))
        , qtdPed(calcSlot(t, "QtdPedLoja"))
        , local(calcSlot(t, "LocalLoja"))
        , expOk(calcSlot(t, "Exp_OkLoja"))
        , preAta(calcSlot(t, "PreAta"))
        , preAtaPro(calcSlot(t, "PreAtaPro"))
        , preVar(calcSlot(t, "PreVar"))
        , preVarPro(calcSlot(t, "PreVarPro"))
        , preBru(calcSlot(t, "PreBru"))
        , preBruPro(calcSlot(t, "PreBruPro"))
        , saldoLoja(calcSlot(t, "SaldoLoja"))
        , somaSaldo(calcSlot(t, "SomaSaldo"))
        , bloqDesc(calcSlot(t, "BloqDescLoja"))
        , bloqVenda(calcSlot(t, "BloqVendaLoja"))
    {
    }
};

struct SimilarSlots
{
    // Names the stored field: CODIGO in TbSimilaridades and CODSIMILA in TbSimilaridades2, as
    // install() passes.
    int product; // stored field holding the product whose prices are shown
    int saldo, preco, preAnt;

    SimilarSlots(const Table &t, const char *productField)
        : product(t.field(QLatin1String(productField)))
        , saldo(calcSlot(t, "Saldo"))
        , preco(calcSlot(t, "Preco"))
        , preAnt(calcSlot(t, "PreAnt"))
    {
    }
};

struct PriceSlots
{
    int preAta, preAtaPro, preVar, preVarPro, preBru, preBruPro, saldo, curva;

    explicit PriceSlots(const Table &t)
        : preAta(calcSlot(t, "PreAta"))
        , preAtaPro(calcSlot(t, "PreAtaPro"))
        , preVar(calcSlot(t, "PreVar"))
        , preVarPro(calcSlot(t, "PreVarPro"))
        , preBru(calcSlot(t, "PreBru"))
        , preBruPro(calcSlot(t, "PreBruPro"))
        , saldo(calcSlot(t, "Saldo"))
        , curva(calcSlot(t, "Curva"))
    {
    }
};

std::string_view viewOf(const QByteArray &a)
{
    return {a.constData(), std::size_t(a.size())};
}

// Where CODIGO_LA order keeps the rows of each product code: a hash from the code to its
// run of positions (the index puts codes equal ignoring case side by side, ordered by
// store within). Built once per state of the price table; one probe finds a code's run.
class CodeRuns
{
public:
    // Walks the index order once. Consecutive non-null codes equal to the run's first code,
    // ignoring case, form one run; null codes are skipped and split runs.
    void build(const Column &codes, const std::vector<quint32> &order)
    {
        std::vector<Slot> runs;
        const std::size_t n = order.size();
        std::size_t p = 0;
        while (p < n) {
            if (codes.isNull(order[p])) {
                ++p;
                continue;
            }
            const std::string_view first = codes.utf8(order[p]);
            std::size_t q = p + 1;
            while (q < n && !codes.isNull(order[q])) {
                const std::string_view v = codes.utf8(order[q]);
                // Exact byte equality is checked first, so the case-insensitive comparison runs
                // only when spellings differ.
                if (v != first && compareTextCaseInsensitive(v, first) != 0)
                    break;
                ++q;
            }
            const std::size_t runStart = runs.size();
            runs.push_back({quint32(p), quint32(q - p), hashOf(first)});
            // A code spelled another way in the same run (letters in other case) gets its
            // own entry for the same run.
            for (std::size_t r = p + 1; r < q; ++r) {
                const std::string_view v = codes.utf8(order[r]);
                if (v == first)
                    continue;
                const quint32 h = hashOf(v);
                // Hashes are of exact bytes, so each distinct spelling in a run needs its own
                // entry, and two spellings with the same hash share one entry. Example: a run
                // holding "ab1" and "AB1" gets two entries with the same start and length.
                if (std::none_of(runs.begin() + qsizetype(runStart), runs.end(), [h](const Slot &s) { return s.hash == h; }))
                    runs.push_back({quint32(p), quint32(q - p), h});
            }
            p = q;
        }
        // The capacity is a power of two, at least 16 and at least twice the number of entries: 20
        // entries give 64, mask 63. With slots at most half full, linear probing always reaches an
        // empty slot, so find() ends.
        std::size_t capacity = 16;
        while (capacity < runs.size() * 2)
            capacity *= 2;
        m_slots.assign(capacity, Slot());
        m_mask = capacity - 1;
        for (const Slot &run : runs) {
            std::size_t i = run.hash & m_mask;
            // Linear probing: a taken slot sends the entry on to the next one, wrapping through
            // the mask.
            while (m_slots[i].length != 0)
                i = (i + 1) & m_mask;
            m_slots[i] = run;
        }
    }

    // Positions [first, last) in order of the rows whose code equals code ignoring case;
    // an empty range when the code, spelled so, has no row.
    std::pair<std::size_t, std::size_t> find(const Column &codes, const std::vector<quint32> &order,
                                             std::string_view code) const
    {
        // Before any build, nothing is found.
        if (m_slots.empty())
            return {0, 0};
        const quint32 h = hashOf(code);
        for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot &s = m_slots[i];
            if (s.length == 0)
                return {0, 0};
            // A hash match is confirmed against the run's first code, ignoring case. A length of 0
            // marks an empty slot, which holds because every run has at least one row.
            if (s.hash == h && compareTextCaseInsensitive(codes.utf8(order[s.start]), code) == 0)
                return {s.start, std::size_t(s.start) + s.length};
        }
    }

private:
    struct Slot
    {
        quint32 start = 0;
        quint32 length = 0; // 0: empty slot
        quint32 hash = 0;
    };

    static quint32 hashOf(std::string_view v)
    {
        quint64 h = 14695981039346656037ull; // FNV-1a
        for (char c : v)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // Folds the 64-bit FNV-1a value into 32 bits by XORing its halves.
        return quint32(h ^ (h >> 32));
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

} // namespace

// The state the handlers share: the session's stores and user type, the edition key, the price
// table's fields and index, and small caches of the stores' UTF-8 forms.
class StoreFieldsContext : public QObject
{
public:
    StoreFieldsContext(Session &session, bool priceTableOpen)
        : session(session)
        , dm(session.dm())
        , cipher(session.Sistema)
        , priceTableOpen(priceTableOpen)
        , parpr(*dm.TbParPr)
        , pCodigo(parpr.field(QStringLiteral("CODIGO")))
        , pLa(parpr.field(QStringLiteral("LA")))
        , pAt(parpr.field(QStringLiteral("PC_AT")))
        , pAtPr(parpr.field(QStringLiteral("PC_AT_PR")))
        , pVa(parpr.field(QStringLiteral("PC_VA")))
        , pVaPr(parpr.field(QStringLiteral("PC_VA_PR")))
        , pBt(parpr.field(QStringLiteral("PC_BT")))
        , pBtPr(parpr.field(QStringLiteral("PC_BT_PR")))
        , pEo(parpr.field(QStringLiteral("EO")))
        , pCa(parpr.field(QStringLiteral("CA")))
        , pSd(parpr.field(QStringLiteral("SD")))
        , pSdt(parpr.field(QStringLiteral("SDT")))
        , pLc(parpr.field(QStringLiteral("LC")))
        , pDtuent(parpr.field(QStringLiteral("DTUENT")))
        , pQtuent(parpr.field(QStringLiteral("QTUENT")))
        , pDtuped(parpr.field(QStringLiteral("DTUPED")))
        , pQtuped(parpr.field(QStringLiteral("QTUPED")))
        , pInv(parpr.field(QStringLiteral("INV")))
        , pBldes(parpr.field(QStringLiteral("BLDES")))
        , pBlvenda(parpr.field(QStringLiteral("BLVENDA")))
        , hasIndex(parpr.indexDef(QStringLiteral("CODIGO_LA")) != nullptr)
        , cSts(dm.TbCDVF->field(QStringLiteral("STS")))
        , mIdempfat(dm.TbMain->field(QStringLiteral("IDEMPFAT")))
    {}

    Session &session;
    TDmDados &dm;
    const StoreCipher cipher;
    bool priceTableOpen;
    // A row id in TbCDVF; -1 means none, and hidesPrices() then never hides.
    int customerRow = -1; // the customer conditions in force

    const Table &parpr;
    // Field positions in TbParPr are looked up once, when the context is built, so the price
    // table's fields must be defined before install().
    const int pCodigo, pLa, pAt, pAtPr, pVa, pVaPr, pBt, pBtPr, pEo, pCa, pSd, pSdt, pLc;
    const int pDtuent, pQtuent, pDtuped, pQtuped, pInv, pBldes, pBlvenda;
    // Without a CODIGO_LA index, find() falls back to Table::findRow.
    const bool hasIndex;
    const int cSts;
    const int mIdempfat;

    const Column &col(int f) const { return parpr.column(f); }
    // Every price-table value read through number() and text() is deciphered; fields read straight
    // from col() are used as stored.
    double number(int f, int row) const { return cipher.number(col(f).utf8(std::size_t(row))); }
    QString text(int f, int row, bool trimmed) const { return cipher.text(col(f).utf8(std::size_t(row)), trimmed); }

    // The rows of the price table in CODIGO_LA order and the runs of each code in it; the
    // reference stays valid until the table changes, which bumps its generation.
    const std::vector<quint32> &priceOrder() const
    {
        // The cache is rebuilt only when the table's generation changes; until then the pointer
        // and runs are reused for every calculated row.
        if (!m_order || m_orderGeneration != parpr.generation()) {
            m_order = &parpr.indexOrder(QStringLiteral("CODIGO_LA"));
            m_runs.build(col(pCodigo), *m_order);
            m_orderGeneration = parpr.generation();
        }
        return *m_order;
    }

    // The first row, in CODIGO_LA order, whose CODIGO (and LA, when store is given) equal
    // the keys exactly; the index compares text case-insensitively, exact equality decides.
    int find(std::string_view code, const std::string_view *store) const
    {
        if (!hasIndex)
            return slowFind(code, store);
        const Column &codes = col(pCodigo);
        const Column &stores = col(pLa);
        const std::vector<quint32> &order = priceOrder();
        const auto [first, last] = m_runs.find(codes, order, code);
        auto it = order.begin() + qsizetype(first);
        const auto end = order.begin() + qsizetype(last);
        // Without a store, the first exact-case code of the run wins, which is the lowest store in
        // index order.
        if (!store) {
            for (; it != end; ++it)
                if (codes.utf8(*it) == code)
                    return int(*it);
            return -1;
        }
        // Within the run the index orders by store.
        const auto compareStore = [&](quint32 row) {
            // A null store counts as below any store, so the binary search passes over null-store
            // rows.
            return stores.isNull(row) ? -1 : compareTextCaseInsensitive(stores.utf8(row), *store);
        };
        // A binary search finds the first row whose store is not below the wanted one, ignoring
        // case; only rows of that store are then scanned for an exact code and store. Example: in
        // a run with stores 01, 02 and 03, store "02" starts the scan at the 02 row.
        it = std::partition_point(it, end, [&](quint32 row) { return compareStore(row) < 0; });
        for (; it != end && compareStore(*it) == 0; ++it)
            if (codes.utf8(*it) == code && !stores.isNull(*it) && stores.utf8(*it) == *store)
                return int(*it);
        return -1;
    }

    int slowFind(std::string_view code, const std::string_view *store) const
    {
        const QString c = QString::fromUtf8(code.data(), qsizetype(code.size()));
        if (!store)
            return parpr.findRow({QStringLiteral("CODIGO")}, {c});
        return parpr.findRow({QStringLiteral("CODIGO"), QStringLiteral("LA")},
                             {c, QString::fromUtf8(store->data(), qsizetype(store->size()))});
    }

    int findPrice(std::string_view code, std::string_view store) const { return find(code, &store); }
    int findAnyPrice(std::string_view code) const { return find(code, nullptr); }

    std::string_view storeUtf8(const QString &store) const
    {
        // The store is reconverted only when its text changes; the returned view points into
        // m_storeUtf8 and holds until the next call with another store.
        if (store != m_store || m_storeUtf8.isNull()) {
            m_store = store;
            m_storeUtf8 = store.toUtf8();
        }
        return viewOf(m_storeUtf8);
    }

    // Two-digit IDEMPFAT of the settings record, recomputed when the record changes.
    std::string_view billingStoreUtf8() const
    {
        const Table &main = *dm.TbMain;
        const int row = main.currentRowId();
        // m_mainRow starts at -2, so the first call computes even when no row is current (-1).
        if (row != m_mainRow || main.generation() != m_mainGeneration) {
            m_mainRow = row;
            m_mainGeneration = main.generation();
            // IDEMPFAT 7 gives "07". No current row or a null value gives an empty view, which
            // makes fillSimilar() write nothing.
            m_billing = row < 0 || main.isNull(row, mIdempfat)
                            ? QByteArray()
                            : QStringLiteral("%1").arg(main.integer(row, mIdempfat), 2, 10, QLatin1Char('0')).toUtf8();
        }
        return viewOf(m_billing);
    }

    // The result list hides its prices from a customer account whose customer conditions in
    // force have the status "003".
    bool hidesPrices() const
    {
        // Only user type "1" can have prices hidden; a customer row outside TbCDVF's rows hides
        // nothing either.
        if (session.TipoUsu != QLatin1String("1"))
            return false;
        const Table &cdvf = *dm.TbCDVF;
        const int row = customerRow;
        if (row < 0 || row >= cdvf.physicalRowCount())
            return false;
        // The status is compared deciphered and untrimmed.
        return cipher.text(cdvf.column(cSts).utf8(std::size_t(row)), false) == QLatin1String("003");
    }

    void fillProduct(const ProductSlots &s, bool resultList, const Table &t, int rowId, QVariantList &v) const;
    void fillSimilar(const SimilarSlots &s, const Table &t, int rowId, QVariantList &v) const;
    void fillPrice(const PriceSlots &s, int rowId, QVariantList &v) const;

private:
    mutable const std::vector<quint32> *m_order = nullptr;
    mutable quint64 m_orderGeneration = 0;
    mutable CodeRuns m_runs;
    mutable QString m_store;
    mutable QByteArray m_storeUtf8;
    mutable int m_mainRow = -2;
    mutable quint64 m_mainGeneration = 0;
    mutable QByteArray m_billing;
};

void StoreFieldsContext::fillProduct(const ProductSlots &s, bool resultList, const Table &t, int rowId,
                                     QVariantList &v) const
{
    const QVariant zero(0.0);
    const auto zeroPrices = [&] {
        v[s.preAta] = v[s.preAtaPro] = v[s.preVar] = v[s.preVarPro] = v[s.preBru] = v[s.preBruPro] = zero;
    };
    // With the price table closed, no lookup is made.
    if (!priceTableOpen) {
        v[s.somaSaldo] = v[s.saldoLoja] = v[s.qtdPed] = v[s.qtdEnt] = zero;
        zeroPrices();
        v[s.expOk] = v[s.local] = v[s.inventario] = v[s.bloqVenda] = emptyText();
        return; // dates stay empty, BloqDescLoja is not set
    }

    // The result list always uses the default store; the product table follows the order's store
    // when one is set.
    const QString store = resultList ? session.vLojaPadrao : session.lojaProdutos();
    const Column &codes = t.column(s.codigo);
    const bool hasCode = !codes.isNull(std::size_t(rowId));
    const std::string_view code = codes.utf8(std::size_t(rowId));
    // A null code skips the lookup and takes the no-row branch.
    const int row = hasCode ? findPrice(code, storeUtf8(store)) : -1;

    if (row >= 0) {
        const std::size_t r = std::size_t(row);
        v[s.somaSaldo] = number(pSdt, row);
        v[s.saldoLoja] = number(pSd, row);
        // The product table never hides prices; only the result list does.
        if (resultList && hidesPrices()) {
            zeroPrices();
        } else {
            v[s.preAta] = number(pAt, row);
            v[s.preAtaPro] = number(pAtPr, row);
            v[s.preVar] = number(pVa, row);
            v[s.preVarPro] = number(pVaPr, row);
            v[s.preBru] = number(pBt, row);
            v[s.preBruPro] = number(pBtPr, row);
        }
        v[s.expOk] = text(pEo, row, true);
        v[s.local] = text(pLc, row, true);
        // Quantities and dates come straight from the columns, not deciphered; INV, BLDES and
        // BLVENDA are read as plain texts too.
        v[s.qtdPed] = col(pQtuped).real(r);
        v[s.dtPed] = dateOrNull(col(pDtuped), r);
        v[s.qtdEnt] = col(pQtuent).real(r);
        v[s.dtEnt] = dateOrNull(col(pDtuent), r);
        v[s.inventario] = plainText(col(pInv).utf8(r), false);
        v[s.bloqDesc] = plainText(col(pBldes).utf8(r), true);
        v[s.bloqVenda] = plainText(col(pBlvenda).utf8(r), true);
        return;
    }

    // No row for the store: the all-store balance from the code's first row in any store.
    const int any = hasCode ? findAnyPrice(code) : -1;
    // SomaSaldo is the all-store balance, so a row of any store supplies it, while the store's own
    // balance and prices become 0.
    v[s.somaSaldo] = any >= 0 ? QVariant(number(pSdt, any)) : zero;
    v[s.saldoLoja] = zero;
    zeroPrices();
    v[s.expOk] = v[s.local] = emptyText();
    v[s.qtdPed] = zero; // DtPedLoja stays empty
    if (!resultList)
        v[s.qtdEnt] = zero; // the result list leaves the entry quantity and date empty
    v[s.inventario] = emptyText();
    // Without a row for the store, both blocks read "N".
    v[s.bloqDesc] = v[s.bloqVenda] = asciiChar('N');
}

void StoreFieldsContext::fillSimilar(const SimilarSlots &s, const Table &t, int rowId, QVariantList &v) const
{
    // Each early return writes none of the three fields: price table closed, no product code, or
    // no billing store.
    if (!priceTableOpen)
        return;
    const Column &products = t.column(s.product);
    if (products.isNull(std::size_t(rowId)))
        return;
    // Similar products are priced for the billing store of the settings record, not for the
    // order's store.
    const std::string_view store = billingStoreUtf8();
    if (store.empty())
        return;
    const int row = findPrice(products.utf8(std::size_t(rowId)), store);
    if (row < 0)
        return; // Saldo, Preco and PreAnt stay empty
    v[s.saldo] = number(pSd, row);
    v[s.preco] = number(pAt, row);
    v[s.preAnt] = number(pAtPr, row);
}

// For the price table itself the row is its own, so no lookup is needed; Curva is kept untrimmed.
void StoreFieldsContext::fillPrice(const PriceSlots &s, int row, QVariantList &v) const
{
    v[s.saldo] = number(pSd, row);
    v[s.preAta] = number(pAt, row);
    v[s.preAtaPro] = number(pAtPr, row);
    v[s.preVar] = number(pVa, row);
    v[s.preVarPro] = number(pVaPr, row);
    v[s.preBru] = number(pBt, row);
    v[s.preBruPro] = number(pBtPr, row);
    v[s.curva] = text(pCa, row, false);
}

namespace {

// The row the filter examines first when the table's visible order is built: the first
// row of its active index, or of its physical order. -1 when that cannot be told.
struct FilterPass
{
    // Starts at the largest value, so the first call always computes.
    quint64 generation = ~quint64(0);
    QString index;
    int firstRow = -1;

    int first(const Table &t)
    {
        // For a table with a master or a query as its source, first() returns -1, so no row resets
        // the pass.
        if (t.master() || t.querySource())
            return -1;
        const QString active = t.activeIndex();
        // Recomputed only when the table's generation or active index changes.
        if (t.generation() != generation || active != index) {
            generation = t.generation();
            index = active;
            if (active.isEmpty()) {
                firstRow = t.physicalRowCount() > 0 ? 0 : -1;
            } else {
                const std::vector<quint32> &order = t.indexOrder(active);
                firstRow = order.empty() ? -1 : int(order.front());
            }
        }
        return firstRow;
    }
};

} // namespace

// ---------------------------------------------------------------- StoreFields

StoreFields::StoreFields(Session &session)
    : m_session(session)
{}

StoreFields::~StoreFields()
{
    // Without install() no handler was set, so there is nothing to remove.
    if (!m_context)
        return;
    TDmDados &dm = m_session.dm();
    // The handlers hold a raw pointer to the context, so they are removed before m_context is
    // destroyed with this object.
    for (Table *t :
         {dm.TbProdutos, dm.TbFiltro, dm.TbParPr, dm.TbSimilaridades, dm.TbSimilaridades2})
        t->setCalcHandler({});
}

void StoreFields::install()
{
    TDmDados &dm = m_session.dm();
    // Built with the stored price-table state and customer row, so setters called before install()
    // take effect.
    auto context = std::make_unique<StoreFieldsContext>(m_session, m_priceTableOpen);
    context->customerRow = m_customerRow;
    StoreFieldsContext *ctx = context.get();

    // Slots are computed once here and copied into each handler; a handler keeps the positions
    // found at install time.
    const ProductSlots products(*dm.TbProdutos);
    dm.TbProdutos->setCalcHandler([ctx, products](const Table &t, int rowId, QVariantList &v) {
        ctx->fillProduct(products, false, t, rowId, v);
    });
    const ProductSlots browse(*dm.TbFiltro);
    dm.TbFiltro->setCalcHandler([ctx, browse](const Table &t, int rowId, QVariantList &v) {
        ctx->fillProduct(browse, true, t, rowId, v);
    });
    const PriceSlots prices(*dm.TbParPr);
    dm.TbParPr->setCalcHandler([ctx, prices](const Table &, int rowId, QVariantList &v) {
        ctx->fillPrice(prices, rowId, v);
    });
    const SimilarSlots similar(*dm.TbSimilaridades, "CODIGO");
    dm.TbSimilaridades->setCalcHandler([ctx, similar](const Table &t, int rowId, QVariantList &v) {
        ctx->fillSimilar(similar, t, rowId, v);
    });
    const SimilarSlots similar2(*dm.TbSimilaridades2, "CODSIMILA");
    dm.TbSimilaridades2->setCalcHandler([ctx, similar2](const Table &t, int rowId, QVariantList &v) {
        ctx->fillSimilar(similar2, t, rowId, v);
    });

    // An earlier context, if any, is destroyed only after every handler points at the new one.
    m_context = std::move(context);
    // Rows already calculated with the old handlers are redone.
    Table::invalidateCalculations();
}

// Returns the same two-digit text as billingStoreUtf8(), without caching: IDEMPFAT 7 gives "07",
// and no current row or a null value gives an empty text.
QString StoreFields::lojaFaturamento() const
{
    const Table &main = *m_session.dm().TbMain;
    const int row = main.currentRowId();
    const int f = main.field(QStringLiteral("IDEMPFAT"));
    if (row < 0 || main.isNull(row, f))
        return {};
    return QStringLiteral("%1").arg(main.integer(row, f), 2, 10, QLatin1Char('0'));
}

void StoreFields::setSimilarFilter(bool on)
{
    TDmDados &dm = m_session.dm();
    Table &t = *dm.TbSimilaridades;
    if (!on) {
        t.clearFilter();
        return;
    }
    // Shared with the filter through the data module, it holds the last code let through.
    dm.CodigoSimilaridadesAnterior.clear();
    const int codigo = t.field(QStringLiteral("CODIGO"));
    TDmDados *module = &dm;
    // Held by a shared pointer so every copy of the filter function shares one cache.
    auto pass = std::make_shared<FilterPass>();
    // Keeps only the first row of each run of equal codes, in the order rows are examined: codes
    // A, A, B, A let rows 1, 3 and 4 through. Codes are compared as exact text.
    t.setFilter([module, codigo, pass](const Table &table, int rowId) {
        // Nothing was examined before the first row of a pass.
        if (rowId == pass->first(table))
            module->CodigoSimilaridadesAnterior.clear();
        const QString code = table.text(rowId, codigo);
        if (code == module->CodigoSimilaridadesAnterior)
            return false;
        module->CodigoSimilaridadesAnterior = code;
        return true;
    });
}

bool StoreFields::similarFilter() const
{
    return m_session.dm().TbSimilaridades->isFiltered();
}

void StoreFields::setCustomerConditionsRow(int rowId)
{
    // Kept here so a later install() starts with it, and pushed to the live context if there is
    // one.
    m_customerRow = rowId;
    if (m_context)
        m_context->customerRow = rowId;
    Table::invalidateCalculations();
}

void StoreFields::setPriceTableOpen(bool open)
{
    // Works like setCustomerConditionsRow(): the state is kept for a later install(), pushed to a
    // live context, and then every calculated value is redone.
    m_priceTableOpen = open;
    if (m_context)
        m_context->priceTableOpen = open;
    Table::invalidateCalculations();
}

} // namespace vorpex
