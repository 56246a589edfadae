/*
 * Turns a keyword into attempts at a search, each holding a rule, an SQL statement, its values and
 * the highlight that shows what matched. asTyped works without any table. meant first has
 * loadTables read the pinyin readings and simplified forms, then chooses between pinyin, several
 * words and simplified characters, in that order. The constructor registers the SQL function
 * through which the engine runs a PinyinMatcher on its rows.
 */
#include "db/keywordrules.h"

#include "db/adoconnection.h"
#include "db/sqlite.h"
#include "db/statements.h"

#include <sqlite3.h>

namespace
{

QString likePattern(const QString& keyword)
{
    return QLatin1Char('%') + keyword + QLatin1Char('%');
}

bool pastLikeLimit(const QString& pattern)
{
    // Counted in UTF-8 bytes with both % included: a keyword of 100 characters of three bytes each
    // makes 302.
    return pattern.toUtf8().size() > Statements::likePatternLimit;
}

// pinyin_spells(text, letters): the letters' matcher is made at the first row and
// kept by the engine for the rest of the statement's run.
void pinyinSpells(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // Kept under argument 1, the letters, since the matcher depends on them. The engine may drop
    // it at any time, and null then means it has to be made again.
    auto* matcher = static_cast<PinyinMatcher*>(sqlite3_get_auxdata(context, 1));
    if (!matcher) {
        const auto* rules = static_cast<const KeywordRules*>(sqlite3_user_data(context));
        const auto* letters = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
        // The engine owns the matcher from here on and deletes it through the function given. It
        // may do so within this very call when memory is short, so the pointer is fetched again
        // and checked before use.
        sqlite3_set_auxdata(
            context, 1,
            new PinyinMatcher(QByteArray(letters, sqlite3_value_bytes(arguments[1])),
                              rules->readings()),
            [](void* made) { delete static_cast<PinyinMatcher*>(made); });
        matcher = static_cast<PinyinMatcher*>(sqlite3_get_auxdata(context, 1));
        if (!matcher) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    // The text is asked for before its byte count, so that the count is that of the UTF-8 form. An
    // SQL NULL gives a null pointer and the result 0.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    sqlite3_result_int(context,
                       text && matcher->matchesUtf8({text, sqlite3_value_bytes(arguments[0])}));
}

} // namespace

KeywordRules::KeywordRules(ADOConnection* connection) : m_connection(connection)
{
    // pinyinSpells gets this object back as its user data, so it has to live as long as statements
    // can call the function.
    connection->addFunction(spellsFunction, 2, pinyinSpells, this);
}

KeywordRules::~KeywordRules() = default;

bool KeywordRules::loadTables()
{
    if (m_loaded)
        return true;
    // Both tables are filled in locals and stored once both reads are done, so a failure leaves
    // the members as they were and the next call tries again.
    auto readings = std::make_shared<PinyinReadings>();
    SimplifiedForms simplified;
    const auto read = [this](QStringView statement, auto take) {
        Sqlite::Statement* query = m_connection->statement(statement);
        if (!query) {
            m_lastError = m_connection->lastError();
            return false;
        }
        Sqlite::Statement::Step step;
        while ((step = query->step()) == Sqlite::Statement::Step::Row)
            take(QString::fromUtf8(query->columnText(0)), QString::fromUtf8(query->columnText(1)));
        if (step == Sqlite::Statement::Step::Failed)
            m_lastError = query->lastError();
        // Reset whether the read finished or failed, after the error has been copied.
        query->reset();
        return step == Sqlite::Statement::Step::Done;
    };
    const auto firstCodePoint = [](const QString& text) -> char32_t {
        // Taken as code points, because a character beyond plane 0 fills two UTF-16 units. An
        // empty text gives 0.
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
    m_readings = std::move(readings);
    m_simplified = std::move(simplified);
    m_loaded = true;
    return true;
}

// The statement's value is the keyword between two %, while the highlight gets it bare, as
// likeSpans already looks anywhere in a text. A % or _ in the keyword acts as a wildcard in both.
KeywordRules::Attempt KeywordRules::asTyped(const QString& keyword) const
{
    const QString pattern = likePattern(keyword);
    return {Rule::AsTyped,
            (pastLikeLimit(pattern) ? Statements::matchingLongKeyword : Statements::matchingSayings)
                .toString(),
            {pattern},
            KeywordHighlight::like({keyword})};
}

// No value means that the tables could not be read, with the reason in m_lastError. An attempt
// with an empty statement means there is nothing further to search for.
std::optional<KeywordRules::Attempt> KeywordRules::meant(const QString& keyword)
{
    if (!loadTables())
        return std::nullopt;
    // Comes before the split into words, so "bei jing" is one pinyin keyword, beijing, and not two
    // words.
    if (KeywordMatch::isPinyin(keyword)) {
        const QByteArray letters = KeywordMatch::pinyinLetters(keyword);
        return Attempt{Rule::Pinyin,
                       Statements::pinyinSayings.toString(),
                       {QString::fromLatin1(letters)},
                       KeywordHighlight::pinyin(PinyinMatcher(letters, m_readings))};
    }
    if (const QStringList words = KeywordMatch::words(keyword); words.size() >= 2) {
        // Each word as the first rule takes a keyword, folded to simplified characters.
        // Nothing else can find what the words did not: the simplified whole could
        // only match where each of its words does.
        QStringList conditions, patterns, folded;
        // Each pattern is appended before its condition is made, so size() numbers the conditions
        // from 1 in the order of the patterns. Long and short words can be mixed, as each picks
        // its own condition.
        for (const QString& word : words) {
            folded.append(KeywordMatch::simplified(word, m_simplified));
            patterns.append(likePattern(folded.last()));
            conditions.append((pastLikeLimit(patterns.last()) ? Statements::longWordCondition
                                                              : Statements::wordCondition)
                                  .toString()
                                  .arg(patterns.size()));
        }
        return Attempt{
            Rule::Words,
            Statements::sayingsWhere.toString().arg(conditions.join(QLatin1String(" and "))),
            patterns, KeywordHighlight::like(folded)};
    }
    const QString simplified = KeywordMatch::simplified(keyword, m_simplified);
    // Folding changed nothing, so the search would only repeat the one asTyped describes.
    if (simplified == keyword)
        return Attempt{Rule::AsTyped, {}, {}, {}};
    // asTyped chooses the statement again for the folded keyword, whose length in bytes may
    // differ; only the rule is replaced.
    Attempt attempt = asTyped(simplified);
    attempt.rule = Rule::Simplified;
    return attempt;
}
