#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <optional>

namespace vorpex {

// "field like pattern" over a text column of the product table.
struct LikeCondition
{
    QString field;
    QString pattern;
};

// The question a search asks of the products: every clause must hold, a clause holds when
// one of its conditions does; optionally the product must have entered the catalogue on or
// after a day. No clause and no day: every row.
class SearchQuery
{
public:
    using AnyOf = QVector<LikeCondition>;

    SearchQuery &allOf(AnyOf anyOf);
    SearchQuery &where(const QString &field, const QString &pattern);
    SearchQuery &registeredSince(const QDate &day);

    const QVector<AnyOf> &clauses() const { return m_clauses; }
    std::optional<QDate> registeredSince() const { return m_since; }

    // The same question as an SQL WHERE clause over the product columns; patterns and the
    // day are bound parameters ("?", in order), never part of the text.
    struct Sql
    {
        QString where;
        QVariantList params;
    };
    Sql toSql() const;

    // F7: every word (split at each single space) in the description, application, group
    // name or factory number.
    static SearchQuery completeSearch(const QString &text);
    // F9: the typed words in the factory number, in the typed order.
    static SearchQuery advancedFactoryNumber(const QString &text);
    // F2/F10 with name and application.
    static SearchQuery nameAndApplication(const QString &name, const QString &application);
    // F2/F10 with all four fields.
    static SearchQuery fourFields(const QString &name, const QString &application,
                                  const QString &group, const QString &factoryNumber);
    // Groups window: group, maker and segment codes contain the non-empty fields.
    static SearchQuery groups(const QString &grupo, const QString &montadora,
                              const QString &segmento);
    // New items: registered on or after the day (at any time of it).
    static SearchQuery newItems(const QDate &since);

    // "%" + text with every space made "%" + "%".
    static QString spacedPattern(const QString &text);
    // "%" + text + "%".
    static QString containsPattern(const QString &text);

private:
    QVector<AnyOf> m_clauses;
    std::optional<QDate> m_since;
};

} // namespace vorpex
