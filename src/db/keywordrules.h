#pragma once

#include "db/databaseerror.h"
#include "db/keywordmatch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ADOConnection;

// The statements a keyword is searched with: as typed first, then, when that finds
// nothing, by what the user may have meant: pinyin, several words, or simplified
// characters.
class KeywordRules
{
public:
    // How a list of sayings was found from its keyword.
    enum class Rule { AsTyped, Pinyin, Words, Simplified };

    struct Attempt {
        Rule rule;
        QString statement;      // empty when no rule applies
        QStringList parameters; // bound in order, from the first
        KeywordHighlight highlight;
    };

    // Gives the connection the SQL function the pinyin statement calls.
    explicit KeywordRules(ADOConnection* connection);
    ~KeywordRules();
    KeywordRules(const KeywordRules&) = delete;
    KeywordRules& operator=(const KeywordRules&) = delete;

    Attempt asTyped(const QString& keyword) const;
    // The one rule after the first that applies to the keyword; none, with
    // lastError(), when the readings or simplified forms cannot be read.
    std::optional<Attempt> meant(const QString& keyword);
    DatabaseError lastError() const { return m_lastError; }

    // The name the pinyin statement calls it by: spells(text, letters) is 1 when some
    // run of the text spells the letters.
    static constexpr const char* spellsFunction = "pinyin_spells";
    const std::shared_ptr<const PinyinReadings>& readings() const { return m_readings; }

private:
    bool loadTables(); // once: the tables do not change while the program runs

    ADOConnection* m_connection;
    std::shared_ptr<const PinyinReadings> m_readings;
    SimplifiedForms m_simplified;
    bool m_loaded = false;
    DatabaseError m_lastError;
};
