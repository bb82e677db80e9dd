/*
 * Builds search questions as lists of OR-clauses joined by AND, plus an optional registration day,
 * and turns them into an SQL WHERE text with positional parameters. The builder calls append
 * clauses in call order. toSql writes the placeholders and pushes the params in that same order,
 * so the two line up. The static factories map each search screen's fields to column names and
 * patterns.
 */
#include "catalog/searchquery.h"

#include <QDateTime>
#include <QStringList>

namespace vorpex {

// Each call adds one clause and clauses are never merged, so two where() calls on the same field
// require both patterns to match.
SearchQuery &SearchQuery::allOf(AnyOf anyOf)
{
    m_clauses.append(std::move(anyOf));
    return *this;
}

SearchQuery &SearchQuery::where(const QString &field, const QString &pattern)
{
    return allOf({LikeCondition{field, pattern}});
}

SearchQuery &SearchQuery::registeredSince(const QDate &day)
{
    m_since = day;
    return *this;
}

// Example: one clause (ESPECIF a, APLICAC b) plus a day gives ("ESPECIF" LIKE ? OR "APLICAC" LIKE
// ?) AND "DATACAD" >= ?, with params a, b and midnight of the day.
SearchQuery::Sql SearchQuery::toSql() const
{
    // Field names are ours; only they go into the text.
    const auto quoted = [](const QString &field) {
        // A double quote inside a name is doubled, which is how SQL escapes a quoted identifier.
        return u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    Sql sql;
    QStringList terms;
    for (const AnyOf &clause : m_clauses) {
        QStringList alternatives;
        for (const LikeCondition &c : clause) {
            alternatives << quoted(c.field) + QStringLiteral(" LIKE ?");
            sql.params << c.pattern;
        }
        // An empty clause holds for no row.
        terms << (alternatives.isEmpty() ? QStringLiteral("0")
                                         : u'(' + alternatives.join(QStringLiteral(" OR ")) + u')');
    }
    if (m_since) {
        terms << quoted(QStringLiteral("DATACAD")) + QStringLiteral(" >= ?");
        // Midnight of the day, so any time on that day passes the >= test.
        sql.params << QDateTime(*m_since, QTime(0, 0));
    }
    sql.where = terms.isEmpty() ? QStringLiteral("1") : terms.join(QStringLiteral(" AND "));
    return sql;
}

QString SearchQuery::spacedPattern(const QString &text)
{
    // Example: "BOMBA AGUA" gives "%BOMBA%AGUA%", which needs both words in that order. An empty
    // text gives "%%".
    return u'%' + QString(text).replace(u' ', u'%') + u'%';
}

QString SearchQuery::containsPattern(const QString &text)
{
    return u'%' + text + u'%';
}

SearchQuery SearchQuery::completeSearch(const QString &text)
{
    SearchQuery query;
    // KeepEmptyParts: "A  B" (two spaces) yields an empty middle word, whose clause uses the
    // pattern "%%".
    for (const QString &word : text.split(u' ', Qt::KeepEmptyParts)) {
        const QString pattern = containsPattern(word);
        query.allOf({{QStringLiteral("ESPECIF"), pattern},
                     {QStringLiteral("APLICAC"), pattern},
                     {QStringLiteral("GRUPONOME"), pattern},
                     {QStringLiteral("NUMFAB"), pattern}});
    }
    return query;
}

SearchQuery SearchQuery::advancedFactoryNumber(const QString &text)
{
    return SearchQuery().where(QStringLiteral("NUMFAB"), spacedPattern(text));
}

SearchQuery SearchQuery::nameAndApplication(const QString &name, const QString &application)
{
    return SearchQuery()
        .where(QStringLiteral("ESPECIF"), spacedPattern(name))
        .where(QStringLiteral("APLICAC"), spacedPattern(application));
}

SearchQuery SearchQuery::fourFields(const QString &name, const QString &application,
                                    const QString &group, const QString &factoryNumber)
{
    return nameAndApplication(name, application)
        .where(QStringLiteral("GRUPONOME"), spacedPattern(group))
        .where(QStringLiteral("NUMFAB"), spacedPattern(factoryNumber));
}

SearchQuery SearchQuery::groups(const QString &grupo, const QString &montadora,
                                const QString &segmento)
{
    SearchQuery query;
    // Empty fields add no clause. With all three empty the query has no clause, and toSql gives
    // "1".
    if (!grupo.isEmpty())
        query.where(QStringLiteral("GRUPO"), containsPattern(grupo));
    if (!montadora.isEmpty())
        query.where(QStringLiteral("MONTADORA"), containsPattern(montadora));
    if (!segmento.isEmpty())
        query.where(QStringLiteral("CODSEG"), containsPattern(segmento));
    return query;
}

SearchQuery SearchQuery::newItems(const QDate &since)
{
    return SearchQuery().registeredSince(since);
}

} // namespace vorpex
