#include "db/sayingsearch.h"

#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/sqlite.h"
#include "db/statements.h"

#include <sqlite3.h>

#include <algorithm>

namespace
{

char32_t firstCodePoint(QByteArrayView utf8)
{
    const CodePoints points(utf8);
    return points.size() == 0 ? 0 : points[0];
}

// What the pass hands the function each call: the rules, the best group it has
// found so far, after which no rule needs trying, and the sayings it found.
struct Pass {
    const KeywordRules* rules = nullptr;
    KeywordRules::Group lastGroup = KeywordRules::Group::None;
    struct Found {
        KeywordRules::Rank rank;
        qint64 key;
    };
    QList<Found> found; // of the best group found so far
};

// keyword_match(编号, 标题, 内容, pass): whether the saying matches the rules bound as
// a pointer. A saying it matches is kept in the pass with its KeywordRules::Rank, so
// that the engine calls it once a row: a value in the select list would be worked out
// again for every row the where clause lets through.
void keywordMatch(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // The pointer's type is checked by comparing its name: once a pass, the engine then
    // keeping it beside the bound argument.
    auto* pass = static_cast<Pass*>(sqlite3_get_auxdata(context, 3));
    if (!pass) {
        pass = static_cast<Pass*>(sqlite3_value_pointer(arguments[3], SayingSearch::passType));
        if (!pass) {
            sqlite3_result_error(context, "keyword_match: no keyword rules bound", -1);
            return;
        }
        sqlite3_set_auxdata(context, 3, pass, nullptr);
    }
    const auto half = [&](int index) -> std::optional<QByteArrayView> {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[index]));
        if (!text)
            return std::nullopt;
        return QByteArrayView(text, sqlite3_value_bytes(arguments[index]));
    };
    const std::optional<QByteArrayView> first = half(1);
    const std::optional<QByteArrayView> second = half(2);
    // A half without a value matches nothing, as it matches no LIKE: the other is
    // tried in its place.
    if (!first && !second) {
        sqlite3_result_int(context, 0);
        return;
    }
    const KeywordRules::Rank rank =
        pass->rules->rank(first ? *first : *second, second ? *second : *first, pass->lastGroup);
    const KeywordRules::Group group = KeywordRules::group(KeywordRules::matchOf(rank));
    if (rank != 0 && group <= pass->lastGroup) {
        if (group < pass->lastGroup) {
            pass->lastGroup = group;
            pass->found.clear();
        }
        pass->found.append({rank, sqlite3_value_int64(arguments[0])});
    }
    sqlite3_result_int(context, rank != 0);
}

} // namespace

SayingSearch::SayingSearch(ADOConnection* connection, ADOQuery* query, QByteArrayView tables,
                           QObject* parent)
    : QObject(parent), m_connection(connection), m_query(query), m_tablesImage(tables)
{
    connection->addFunction(matchFunction, 4, keywordMatch);
    // Whatever replaces the rows, the marks of the last search no longer belong to them.
    connect(query, &ADOQuery::aboutToReset, this, [this] { m_highlight = {}; });
}

bool SayingSearch::readTables()
{
    // Once: the tables do not change while the program runs.
    if (m_tables)
        return true;
    if (!m_tablesDatabase.isOpen() && !m_tablesDatabase.openImage(m_tablesImage)) {
        m_lastError = m_tablesDatabase.lastError();
        return false;
    }
    auto readings = std::make_shared<PinyinReadings>();
    SimplifiedForms simplified;
    auto puns = std::make_shared<PunReadings>();
    const auto read = [this](QStringView statement, auto take) {
        Sqlite::Statement query;
        if (!query.prepare(m_tablesDatabase, statement)) {
            m_lastError = query.lastError();
            return false;
        }
        Sqlite::Statement::Step step;
        while ((step = query.step()) == Sqlite::Statement::Step::Row)
            take(query.columnText(0), query.columnText(1));
        if (step == Sqlite::Statement::Step::Failed)
            m_lastError = query.lastError();
        return step == Sqlite::Statement::Step::Done;
    };
    if (!read(Statements::characterReadings,
              [&](QByteArrayView character, QByteArrayView spelled) {
                  readings->insert(firstCodePoint(character), QString::fromUtf8(spelled));
              }) ||
        !read(Statements::simplifiedForms,
              [&](QByteArrayView character, QByteArrayView form) {
                  simplified.insert(firstCodePoint(character), firstCodePoint(form));
              }) ||
        !read(Statements::punReadings, [&](QByteArrayView punchLine, QByteArrayView pun) {
            puns->insert(punchLine.toByteArray(), pun.toByteArray());
        }))
        return false;
    m_readings = readings;
    m_tables = SearchTables{std::move(readings), std::move(simplified), std::move(puns)};
    return true;
}

bool SayingSearch::readKeywordCharacters(const QString& keyword)
{
    // The readings of a character no saying uses, which the sound of a keyword needs,
    // are looked up as keywords bring them, and kept.
    QSet<char32_t> unknown;           // a pasted paragraph says most of its characters often
    const CodePoints points(keyword); // alive for the loop over its points
    for (const char32_t c : points.points())
        if (isHan(c) && !m_readings->find(c) && !m_unread.contains(c))
            unknown.insert(c);
    if (unknown.isEmpty())
        return true;
    Sqlite::Statement lookup;
    if (!lookup.prepare(m_tablesDatabase, Statements::otherReadings)) {
        m_lastError = lookup.lastError();
        return false;
    }
    for (const char32_t c : std::as_const(unknown)) {
        Sqlite::Statement::Step step = Sqlite::Statement::Step::Failed;
        if (lookup.reset() && lookup.bindText(1, QString::fromUcs4(&c, 1)))
            step = lookup.step();
        if (step == Sqlite::Statement::Step::Failed) {
            m_lastError = lookup.lastError();
            return false;
        }
        if (step == Sqlite::Statement::Step::Row)
            m_readings->insert(c, QString::fromUtf8(lookup.columnText(0)));
        else
            m_unread.insert(c);
    }
    return true;
}

bool SayingSearch::find(const QString& keyword)
{
    m_found = 0;
    m_foundBy = KeywordRules::Rule::AsTyped;
    if (!readTables() || !readKeywordCharacters(keyword))
        return false;
    // The keyword reaches the engine only as this object, bound to the statement.
    const KeywordRules rules(keyword, *m_tables);
    Pass state;
    state.rules = &rules;
    Sqlite::Statement pass;
    if (!m_connection->prepare(pass, Statements::matchEverySaying)) {
        m_lastError = m_connection->lastError();
        return false;
    }
    if (pass.bindPointer(1, &state, passType))
        pass.step(); // the count; what was found is in the pass
    // Done with, the statement lets go of the database and of the rules.
    const DatabaseError error = pass.lastError();
    pass.finalize();
    if (error.isValid()) {
        m_lastError = error;
        return false;
    }
    m_lastError = {};
    QList<Pass::Found>& found = state.found;
    if (found.isEmpty())
        return true;

    // Closest first, each closeness in key order.
    std::sort(found.begin(), found.end(), [](const Pass::Found& a, const Pass::Found& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.key < b.key;
    });
    QList<qint64> keys;
    QList<KeywordRules::Match> matches;
    for (const Pass::Found& saying : std::as_const(found)) {
        keys.append(saying.key);
        matches.append(KeywordRules::matchOf(saying.rank));
    }
    // Taken from the full list where the result set holds it, else read by their keys.
    if (!m_query->showSayings(keys)) {
        QString array = QStringLiteral("[");
        for (const qint64 key : std::as_const(keys)) {
            if (array.size() > 1)
                array += u',';
            array += QString::number(key);
        }
        array += u']';
        if (!m_query->open(Statements::foundSayings, {array})) {
            m_lastError = m_query->lastError();
            return false;
        }
    }
    m_found = m_query->recordCount();
    m_foundBy = KeywordRules::ruleOf(matches);
    m_highlight = rules.highlight(state.lastGroup);
    return true;
}
