/*
 * Reads table rows from an SQLite database image by walking its b-tree pages directly. open checks
 * the file header and records the page geometry. scan resets the per-scan state and calls visit,
 * which recurses from the root through interior pages down to leaf pages and hands each cell to
 * leafCell. leafCell reassembles a record that spills into overflow pages, and decode splits it
 * into Values for the Rows callback. Any inconsistency returns false up the whole chain, and the
 * done flag stops the walk once a row id passes last.
 */
#include "data/pagescan.h"

#include <cmath>
#include <cstring>

namespace vorpex {

namespace {

// This bounds the recursion in visit. Together with the visit count, a tree whose pointers form a
// cycle ends in refusal rather than endless recursion.
constexpr int MaxDepth = 40;

quint32 be16(const unsigned char *p)
{
    return quint32(p[0]) << 8 | p[1];
}

quint32 be32(const unsigned char *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// A variable-length integer of the file format: false when it runs past end.
bool varint(const unsigned char *&p, const unsigned char *end, quint64 *value)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p >= end)
            return false;
        const unsigned char b = *p++;
        v = (v << 7) | (b & 0x7f);
        if (!(b & 0x80)) {
            *value = v;
            return true;
        }
    }
    if (p >= end)
        return false;
    *value = (v << 8) | *p++;
    return true;
}

// Bytes a value of the serial type takes in the record body; -1 for the reserved types.
qint64 serialSize(quint64 type)
{
    // Types 8 and 9 are the constants 0 and 1 and have no body bytes. From type 12 on, even types
    // are blobs and odd types are texts of (type-12)/2 bytes, so type 19 is a three-byte text.
    static constexpr qint64 sizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, -1, -1};
    if (type < 12)
        return sizes[type];
    return qint64((type - 12) / 2);
}

qint64 signedBigEndian(const unsigned char *p, int n)
{
    // Starting from all ones when the top bit is set makes the shifts sign-extend: the single byte
    // 0xff gives -1.
    quint64 v = (p[0] & 0x80) ? ~quint64(0) : 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return qint64(v);
}

} // namespace

bool PageScan::open(const char *data, std::size_t size)
{
    const auto *d = reinterpret_cast<const unsigned char *>(data);
    if (!d || size < 512 || std::memcmp(d, "SQLite format 3", 16) != 0)
        return false;
    // The page size field is two bytes wide, so a 65536-byte page is stored as 1.
    std::size_t pageSize = be16(d + 16);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return false;
    // Rollback journal only (a WAL file may hold rows the pages do not), UTF-8 texts.
    if (d[18] != 1 || d[19] != 1 || be32(d + 56) != 1)
        return false;
    // Byte 20 gives the space reserved at the end of each page. Cells and overflow content use
    // only the usable part, and the format requires that part to be at least 480 bytes.
    const std::size_t usable = pageSize - d[20];
    if (usable < 480 || size % pageSize != 0)
        return false;
    m_data = d;
    m_size = size;
    m_pageSize = pageSize;
    m_usable = usable;
    // Page numbers are 32-bit, so the count is capped. The count also bounds m_visits and the
    // overflow hops.
    m_pages = quint32(std::min<std::size_t>(size / pageSize, 0xffffffffu));
    return true;
}

const unsigned char *PageScan::page(quint32 number) const
{
    if (number < 1 || number > m_pages)
        return nullptr;
    return m_data + std::size_t(number - 1) * m_pageSize;
}

bool PageScan::scan(quint32 root, qint64 first, qint64 last, int columns, Rows &rows)
{
    if (!m_data || columns < 0)
        return false;
    if (first > last)
        return true; // an empty range: no row, nothing refused
    // The sink and column count are kept in members so visit, leafCell and decode share them
    // without passing them through the recursion. m_values is sized once here and reused for every
    // row.
    m_rows = &rows;
    m_columns = columns;
    m_values.assign(std::size_t(columns), Value{});
    m_visits = 0;
    m_anyRow = false;
    bool done = false;
    return visit(root, 0, first, last, &done);
}

bool PageScan::visit(quint32 number, int depth, qint64 first, qint64 last, bool *done)
{
    // A tree never goes this deep nor holds a page twice: a damaged one might loop.
    if (depth > MaxDepth || ++m_visits > m_pages)
        return false;
    const unsigned char *start = page(number);
    if (!start)
        return false;
    // Page 1 begins with the 100-byte file header, so its b-tree header starts after it, while
    // cell offsets stay relative to the page start.
    const unsigned char *header = start + (number == 1 ? 100 : 0);
    const unsigned char type = header[0];
    const quint32 cells = be16(header + 3);
    // 0x05 is an interior table page, whose header adds a four-byte right-most child pointer, and
    // 0x0d is a leaf table page. Index pages and any other type are refused.
    const std::size_t headerSize = type == 0x05 ? 12 : 8;
    const std::size_t pointers = std::size_t(header - start) + headerSize;
    if ((type != 0x05 && type != 0x0d) || pointers + 2 * std::size_t(cells) > m_usable)
        return false;

    if (type == 0x0d) {
        for (quint32 i = 0; i < cells && !*done; ++i) {
            const std::size_t at = be16(start + pointers + 2 * i);
            if (!leafCell(start, at, first, last, done))
                return false;
        }
        return true;
    }

    // Interior page: child i holds the row ids up to key i and above key i-1; the right-most
    // child those above the last key.
    bool haveLow = false;
    qint64 low = 0;
    for (quint32 i = 0; i < cells && !*done; ++i) {
        const std::size_t at = be16(start + pointers + 2 * i);
        // A cell must start past the pointer array and leave room for its four-byte child number
        // and at least one key byte.
        if (at < pointers + 2 * std::size_t(cells) || at + 5 > m_usable)
            return false;
        const unsigned char *p = start + at + 4;
        quint64 key;
        if (!varint(p, start + m_usable, &key))
            return false;
        const qint64 high = qint64(key);
        if (haveLow && high < low)
            return false;
        // Children lying wholly outside the range are skipped. With keys 10 and 20 and range
        // 15..18: child 1 (up to 10) is skipped, child 2 is visited, and the right-most child is
        // skipped because low, now 20, is not below 18.
        if (high >= first && (!haveLow || low < last))
            if (!visit(be32(start + at), depth + 1, first, last, done))
                return false;
        low = high;
        haveLow = true;
    }
    if (!*done && (!haveLow || low < last))
        return visit(be32(header + 8), depth + 1, first, last, done);
    return true;
}

bool PageScan::leafCell(const unsigned char *start, std::size_t at, qint64 first, qint64 last, bool *done)
{
    const unsigned char *end = start + m_usable;
    if (at < 8 || at >= m_usable)
        return false;
    const unsigned char *p = start + at;
    quint64 payload, key;
    if (!varint(p, end, &payload) || !varint(p, end, &key))
        return false;
    const qint64 rowid = qint64(key);
    // Once a row in range has been given, row ids must keep rising across leaves; a repeated or
    // smaller id means the tree is damaged.
    if (m_anyRow && rowid <= m_lastRowid)
        return false; // out of order: damaged
    if (rowid < first)
        return true;
    // Leaves hold rows in row id order, so the first id above last ends the whole walk through
    // done.
    if (rowid > last) {
        *done = true;
        return true;
    }
    m_anyRow = true;
    m_lastRowid = rowid;

    // How much of the record lies in the cell; the rest follows in a chain of pages.
    const quint64 u = m_usable;
    // This is the format's local-payload rule: up to u-35 bytes stay in the cell, and a larger
    // payload keeps between minLocal and maxLocal there. With u at 4096, maxLocal is 4061 and
    // minLocal is 489.
    const quint64 maxLocal = u - 35;
    quint64 local = payload;
    if (payload > maxLocal) {
        const quint64 minLocal = (u - 12) * 32 / 255 - 23;
        const quint64 k = minLocal + (payload - minLocal) % (u - 4);
        local = k <= maxLocal ? k : minLocal;
    }
    if (local > quint64(end - p))
        return false;
    if (local == payload)
        return decode(p, std::size_t(payload), rowid);

    // The four bytes after the local part hold the first overflow page number. A payload larger
    // than the whole file is refused before any copying.
    if (quint64(end - p) < local + 4 || payload > quint64(m_size))
        return false;
    // Text and blob values of such a row point into m_spill, so they last only until the next row
    // that overflows.
    m_spill.assign(reinterpret_cast<const char *>(p), std::size_t(local));
    quint32 next = be32(p + local);
    quint64 left = payload - local;
    quint64 hops = 0;
    while (left > 0) {
        const unsigned char *overflow = page(next);
        if (!overflow || ++hops > m_pages)
            return false;
        // Each overflow page starts with the number of the next page, followed by up to u-4
        // content bytes. Capping the hops at the page count stops a cyclic chain.
        const quint64 take = std::min<quint64>(left, u - 4);
        m_spill.append(reinterpret_cast<const char *>(overflow + 4), std::size_t(take));
        left -= take;
        next = be32(overflow);
    }
    return decode(reinterpret_cast<const unsigned char *>(m_spill.data()), m_spill.size(), rowid);
}

bool PageScan::decode(const unsigned char *record, std::size_t size, qint64 rowid)
{
    const unsigned char *end = record + size;
    const unsigned char *p = record;
    quint64 headerSize;
    // The header size counts its own varint, so it may be neither smaller than the bytes just read
    // nor larger than the record.
    if (!varint(p, end, &headerSize) || headerSize > size || headerSize < std::size_t(p - record))
        return false;
    const unsigned char *types = p;
    const unsigned char *typesEnd = record + headerSize;
    const unsigned char *body = typesEnd;
    for (int c = 0; c < m_columns; ++c) {
        quint64 type;
        if (types >= typesEnd || !varint(types, typesEnd, &type))
            return false; // fewer columns than asked: defaults SQLite would give
        const qint64 length = serialSize(type);
        // Each value must fit in what is left of the body. The reserved types 10 and 11 give -1
        // and are refused.
        if (length < 0 || length > end - body)
            return false;
        Value &v = m_values[std::size_t(c)];
        v.bytes = nullptr;
        v.size = 0;
        switch (type) {
        case 0: v.kind = Kind::Null; break;
        case 1: v.kind = Kind::Integer; v.integer = signedBigEndian(body, 1); break;
        case 2: v.kind = Kind::Integer; v.integer = signedBigEndian(body, 2); break;
        case 3: v.kind = Kind::Integer; v.integer = signedBigEndian(body, 3); break;
        case 4: v.kind = Kind::Integer; v.integer = signedBigEndian(body, 4); break;
        case 5: v.kind = Kind::Integer; v.integer = signedBigEndian(body, 6); break;
        case 6: v.kind = Kind::Integer; v.integer = signedBigEndian(body, 8); break;
        case 7: {
            // Serial type 7 is a big-endian IEEE double: the eight bytes are read as an integer
            // and their bits copied into real.
            const quint64 bits = quint64(signedBigEndian(body, 8));
            std::memcpy(&v.real, &bits, sizeof bits);
            // SQLite reads a stored NaN as null.
            v.kind = std::isnan(v.real) ? Kind::Null : Kind::Real;
            break;
        }
        case 8: v.kind = Kind::Integer; v.integer = 0; break;
        case 9: v.kind = Kind::Integer; v.integer = 1; break;
        default:
            v.kind = (type & 1) ? Kind::Text : Kind::Blob;
            v.bytes = reinterpret_cast<const char *>(body);
            v.size = std::size_t(length);
            break;
        }
        body += length;
    }
    // Text and blob values point into the page or into m_spill. The callback's false refuses the
    // whole scan.
    return m_rows->row(rowid, m_values.data(), m_columns);
}

} // namespace vorpex
