#include "db/sayingsearch.h"

#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/sqlite.h"
#include "db/statements.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

namespace
{

// keyword_match(标题, 内容, rules): how the saying matches the rules bound as a
// pointer, as a KeywordRules::Match.
void keywordMatch(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto* rules = static_cast<const KeywordRules*>(
        sqlite3_value_pointer(arguments[2], SayingSearch::rulesType));
    if (!rules) {
        sqlite3_result_error(context, "keyword_match: no keyword rules bound", -1);
        return;
    }
    const auto half = [&](int index) -> std::optional<QByteArrayView> {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[index]));
        if (!text)
            return std::nullopt;
        return QByteArrayView(text, sqlite3_value_bytes(arguments[index]));
    };
    const std::optional<QByteArrayView> first = half(0);
    const std::optional<QByteArrayView> second = half(1);
    // A half without a value matches nothing, as it matches no LIKE: the other is
    // tried in its place.
    if (!first && !second) {
        sqlite3_result_int(context, KeywordRules::NoMatch);
        return;
    }
    sqlite3_result_int(context, rules->match(first ? *first : *second, second ? *second : *first));
}

} // namespace

SayingSearch::SayingSearch(ADOConnection* connection, ADOQuery* query, QObject* parent)
    : QObject(parent), m_connection(connection), m_query(query)
{
    connection->addFunction(matchFunction, 3, keywordMatch);
    // Whatever replaces the rows, the marks of the last search no longer belong to them.
    connect(query, &ADOQuery::aboutToReset, this, [this] { m_highlight = {}; });
}

bool SayingSearch::loadTables()
{
    if (m_tables)
        return true;
    auto readings = std::make_shared<PinyinReadings>();
    SimplifiedForms simplified;
    const auto read = [this](QStringView statement, auto take) {
        Sqlite::Statement query;
        if (!m_connection->prepare(query, statement)) {
            m_lastError = m_connection->lastError();
            return false;
        }
        Sqlite::Statement::Step step;
        while ((step = query.step()) == Sqlite::Statement::Step::Row)
            take(QString::fromUtf8(query.columnText(0)), QString::fromUtf8(query.columnText(1)));
        if (step == Sqlite::Statement::Step::Failed)
            m_lastError = query.lastError();
        return step == Sqlite::Statement::Step::Done;
    };
    const auto firstCodePoint = [](const QString& text) -> char32_t {
        const QList<uint> points = text.toUcs4();
        return points.isEmpty() ? 0 : points.first();
    };
    if (!read(Statements::characterReadings,
              [&](const QString& character, const QString& spelled) {
                  readings->insert(firstCodePoint(character), spelled);
              }) ||
        !read(Statements::simplifiedForms, [&](const QString& character, const QString& form) {
            simplified.insert(firstCodePoint(character), firstCodePoint(form));
        }))
        return false;
    m_tables = SearchTables{std::move(readings), std::move(simplified)};
    return true;
}

bool SayingSearch::find(const QString& keyword)
{
    m_found = 0;
    m_foundBy = KeywordRules::Rule::AsTyped;
    if (!loadTables())
        return false;
    // The keyword reaches the engine only as this object, bound to the statement.
    const KeywordRules rules(keyword, *m_tables);
    Sqlite::Statement pass;
    if (!m_connection->prepare(pass, Statements::matchEverySaying)) {
        m_lastError = m_connection->lastError();
        return false;
    }
    struct Found {
        KeywordRules::Match match;
        qint64 key;
    };
    QList<Found> found;
    int bestGroup = INT_MAX;
    if (pass.bindPointer(1, &rules, rulesType)) {
        while (pass.step() == Sqlite::Statement::Step::Row) {
            const auto match = KeywordRules::Match(pass.columnInt64(1));
            const int group = KeywordRules::group(match);
            if (group < 0 || group > bestGroup)
                continue;
            if (group < bestGroup) {
                bestGroup = group;
                found.clear();
            }
            found.append({match, pass.columnInt64(0)});
        }
    }
    // Done with, the statement lets go of the database and of the rules.
    const DatabaseError error = pass.lastError();
    pass.finalize();
    if (error.isValid()) {
        m_lastError = error;
        return false;
    }
    m_lastError = {};
    if (found.isEmpty())
        return true;

    // Best match first; the pass gave each match's sayings in key order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.match < b.match; });
    QString keys = QStringLiteral("[");
    QList<KeywordRules::Match> matches;
    for (const Found& saying : std::as_const(found)) {
        if (keys.size() > 1)
            keys += u',';
        keys += QString::number(saying.key);
        matches.append(saying.match);
    }
    keys += u']';
    if (!m_query->open(Statements::foundSayings, {keys})) {
        m_lastError = m_query->lastError();
        return false;
    }
    m_found = m_query->recordCount();
    m_foundBy = KeywordRules::ruleOf(matches);
    m_highlight = rules.highlight(bestGroup);
    return true;
}
