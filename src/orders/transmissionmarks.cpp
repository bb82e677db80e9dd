/*
 * Keeps the orders in transmission as JSON in EMTRANSMISSAO.JSON inside the given folder. The file
 * is an object whose "pedidos" array holds one object per mark, with the fields tipo ("C" or "P"),
 * loja, numero, fechamento and enviado. Every public call reads the file again through read().
 * add() and remove() then rewrite the whole list through write(), which deletes the file when the
 * list is empty. A file that exists but cannot be parsed makes find() report every order as
 * marked.
 */
#include "orders/transmissionmarks.h"

#include "data/platform.h"
#include "orders/concludedorder.h"
#include "orders/orderslog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace vorpex {

namespace {

// The file is a few lines long; anything larger is not ours.
constexpr qint64 MaxFileBytes = 1024 * 1024;

QString kindText(OrderKind kind)
{
    // Any kind other than VC is written as "P"; read() maps "P" back to PD and "C" to VC.
    return kind == OrderKind::VC ? QStringLiteral("C") : QStringLiteral("P");
}

QString closingText(const ConcludedOrder &order)
{
    // The ISO date, a space and the trimmed HORA, so a mark matches only the closing it was made
    // for.
    return order.DTE.toString(Qt::ISODate) + u' ' + order.HORA.trimmed();
}

bool sameOrder(const TransmissionMark &mark, OrderKind kind, const QString &numero)
{
    // Compares only the kind and the trimmed number. find() adds the store and closing checks;
    // add() and remove() replace or drop by these two alone.
    return mark.kind == kind && mark.numero.trimmed() == numero.trimmed();
}

} // namespace

TransmissionMarks::TransmissionMarks(QString folder)
    : m_folder(std::move(folder))
{}

QString TransmissionMarks::fileName()
{
    return QStringLiteral("EMTRANSMISSAO.JSON");
}

QString TransmissionMarks::path() const
{
    return QDir(m_folder).filePath(fileName());
}

TransmissionMark TransmissionMarks::markOf(const ConcludedOrder &order, const QDateTime &now)
{
    return {order.kind, order.LOJA.trimmed(), order.NUM.trimmed(), closingText(order),
            now.toUTC()};
}

std::optional<TransmissionMark> TransmissionMarks::find(const ConcludedOrder &order) const
{
    const Contents contents = read();
    // An unreadable file yields a mark for this very order with an invalid send time.
    if (!contents.readable)
        return markOf(order, QDateTime());
    for (const TransmissionMark &mark : contents.marks)
        if (sameOrder(mark, order.kind, order.NUM) && mark.loja == order.LOJA.trimmed() &&
            mark.fechamento == closingText(order))
            return mark;
    return std::nullopt;
}

QString TransmissionMarks::add(const TransmissionMark &mark)
{
    Contents contents = read();
    // Every earlier mark of this kind and number is erased, whatever its store or closing, so
    // after add() there is exactly one.
    std::erase_if(contents.marks, [&mark](const TransmissionMark &m) {
        return sameOrder(m, mark.kind, mark.numero);
    });
    contents.marks.push_back(mark);
    return write(contents.marks);
}

QString TransmissionMarks::remove(OrderKind kind, const QString &numero)
{
    Contents contents = read();
    const std::size_t before = contents.marks.size();
    std::erase_if(contents.marks,
                  [&](const TransmissionMark &m) { return sameOrder(m, kind, numero); });
    // If nothing matched in a readable file, the file is left untouched. An unreadable file read
    // as an empty list is always rewritten, and writing an empty list deletes it.
    if (contents.readable && contents.marks.size() == before)
        return {};
    return write(contents.marks);
}

TransmissionMarks::Contents TransmissionMarks::read() const
{
    Contents contents;
    QFile file(path());
    if (!file.exists())
        return contents;
    QJsonParseError error{};
    // A file that cannot be opened, or is larger than MaxFileBytes, becomes an empty document;
    // that fails the array check below and so counts as unreadable.
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) && file.size() <= MaxFileBytes
            ? QJsonDocument::fromJson(file.readAll(), &error)
            : QJsonDocument();
    const QJsonValue orders = document.isObject() ? document.object().value("pedidos") : QJsonValue();
    if (!orders.isArray()) {
        qCWarning(lcOrders).noquote()
            << fileName() << "cannot be read: every order is asked for at the ERP before it is sent";
        contents.readable = false;
        return contents;
    }
    // An entry that is not an object gives empty fields and is dropped by the numero check. An
    // unparsable enviado becomes an invalid QDateTime.
    for (const QJsonValue &value : orders.toArray()) {
        const QJsonObject o = value.toObject();
        const QString tipo = o.value("tipo").toString();
        TransmissionMark mark;
        mark.kind = tipo == u"P" ? OrderKind::PD : OrderKind::VC;
        mark.loja = o.value("loja").toString();
        mark.numero = o.value("numero").toString();
        mark.fechamento = o.value("fechamento").toString();
        mark.enviado = QDateTime::fromString(o.value("enviado").toString(), Qt::ISODate);
        if ((tipo == u"C" || tipo == u"P") && !mark.numero.isEmpty())
            contents.marks.push_back(std::move(mark));
    }
    return contents;
}

QString TransmissionMarks::write(const std::vector<TransmissionMark> &marks) const
{
    const QString target = path();
    // An empty list removes the file instead of writing an empty array; a missing file counts as
    // done.
    if (marks.empty()) {
        if (QFile::exists(target) && !QFile::remove(target))
            return QStringLiteral("não foi possível apagar ") + QDir::toNativeSeparators(target);
        platform::syncDirectory(m_folder);
        return {};
    }
    QJsonArray orders;
    for (const TransmissionMark &mark : marks)
        orders.append(QJsonObject{{"tipo", kindText(mark.kind)},
                                  {"loja", mark.loja},
                                  {"numero", mark.numero},
                                  {"fechamento", mark.fechamento},
                                  {"enviado", mark.enviado.toUTC().toString(Qt::ISODate)}});
    const QByteArray bytes = QJsonDocument(QJsonObject{{"pedidos", orders}}).toJson();
    // The mkpath result is not checked; a missing folder shows up as the open error below.
    QDir().mkpath(m_folder);
    // QSaveFile flushes the new file to the disk before it takes the old one's place.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("não foi possível gravar ") + QDir::toNativeSeparators(target) +
               QStringLiteral(": ") + file.errorString();
    platform::syncDirectory(m_folder);
    return {};
}

} // namespace vorpex
