#pragma once

#include "db/databaseerror.h"
#include "db/sqlite.h"
#include "search/keywordrules.h"

#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

class ADOConnection;
class ADOQuery;

// The keyword search over the collection: its rules, the one pass that tries them
// all on every saying, and what it found. The sayings found are opened in the
// result set; a search that finds none leaves the result set as it was.
class SayingSearch : public QObject
{
    Q_OBJECT
public:
    // tables: the search's tables, a database file's bytes, kept unchanged for as long
    // as the search lives; they are read where they lie, never copied out.
    SayingSearch(ADOConnection* connection, ADOQuery* query, QByteArrayView tables,
                 QObject* parent = nullptr);

    // false, with lastError(), when the engine fails; found() then is 0.
    bool find(const QString& keyword);
    // Reads, once, what the rules know of characters and puns, which find() needs:
    // most of the first search's cost, so worth doing while a keyword is typed.
    bool readTables();
    int found() const { return m_found; } // by the last find
    // How the last find's list was found; AsTyped when it found none.
    KeywordRules::Rule foundBy() const { return m_foundBy; }
    // The runs the keyword matched, for the rows the result set holds: none once
    // anything else has opened it.
    const KeywordHighlight& highlight() const { return m_highlight; }
    DatabaseError lastError() const { return m_lastError; }

    // The name the pass calls the rules by, and the type its pointer is bound as.
    static constexpr const char* matchFunction = "keyword_match";
    static constexpr const char* passType = "KeywordPass";

private:
    bool readKeywordCharacters(const QString& keyword);

    ADOConnection* m_connection;
    ADOQuery* m_query;
    QByteArrayView m_tablesImage;
    Sqlite::Database m_tablesDatabase; // over m_tablesImage, once the tables are read
    std::optional<SearchTables> m_tables;
    std::shared_ptr<PinyinReadings> m_readings; // the tables', which keywords add to
    QSet<char32_t> m_unread;                    // characters without readings
    int m_found = 0;
    KeywordRules::Rule m_foundBy = KeywordRules::Rule::AsTyped;
    KeywordHighlight m_highlight;
    DatabaseError m_lastError;
};
