#include "sayingsdb.h"

#include "search/pun.h"

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace
{

// The engine enforces the 80-character limit, so an edit in the program that
// breaks it is refused with the constraint's name in the message.
const char* const schema[] = {
    "PRAGMA page_size = 4096",
    "CREATE TABLE data ("
    " 编号 INTEGER PRIMARY KEY,"
    " 标题 TEXT CONSTRAINT \"标题不能超过80个字\" CHECK (length(标题) <= 80),"
    " 内容 TEXT CONSTRAINT \"内容不能超过80个字\" CHECK (length(内容) <= 80))",
    // For the search: the Mandarin readings of every character the sayings use,
    // separated by spaces, the common one first; apart, those of the other characters
    // an input method offers (the first plane), for a keyword's sound; the simplified
    // form of every character that has one; and each punch line that holds a pun, by
    // its text, so that an edited one simply has none.
    "CREATE TABLE readings (hanzi TEXT PRIMARY KEY, pinyin TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE other_readings (hanzi TEXT PRIMARY KEY, pinyin TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE simplified (hanzi TEXT PRIMARY KEY, simplified TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE puns (内容 TEXT PRIMARY KEY, 谐音 TEXT NOT NULL) WITHOUT ROWID",
};

// Built after the rows are in: faster, and the pages come out the same every time.
const char* const indexes[] = {
    "CREATE INDEX \"ID\" ON data (编号)",
    "CREATE INDEX \"key\" ON data (标题)",
    "CREATE INDEX \"key1\" ON data (内容)",
};

QString describe(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

QString character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Runs the insert once for each pair of values.
QString insertAll(QSqlQuery& query, const char* insert,
                  const QList<std::pair<QString, QString>>& rows)
{
    if (!query.prepare(QString::fromUtf8(insert)))
        return describe(query.lastError());
    for (const auto& [key, value] : rows) {
        query.addBindValue(key);
        query.addBindValue(value);
        if (!query.exec())
            return describe(query.lastError());
    }
    return {};
}

QString populateSearch(QSqlQuery& query, const QList<Saying>& sayings, const Unihan& unihan,
                       const QMap<char32_t, char32_t>& simplified)
{
    QSet<char32_t> used;
    QMap<QString, QString> puns;
    for (const Saying& saying : sayings) {
        for (const QString& half : {saying.first, saying.second})
            for (const char32_t c : half.toUcs4())
                used.insert(c);
        if (const PunReading pun(saying.second); pun.isPun())
            puns.insert(saying.second, pun.text());
    }

    QList<std::pair<QString, QString>> readings, otherReadings, forms;
    for (auto it = unihan.readings.cbegin(); it != unihan.readings.cend(); ++it) {
        if (used.contains(it.key()))
            readings.append({character(it.key()), it.value().join(QLatin1Char(' '))});
        else if (it.key() < 0x10000)
            otherReadings.append({character(it.key()), it.value().join(QLatin1Char(' '))});
    }
    for (auto it = simplified.cbegin(); it != simplified.cend(); ++it)
        forms.append({character(it.key()), character(it.value())});
    for (const auto& [insert, rows] :
         {std::pair{"INSERT INTO readings (hanzi, pinyin) VALUES (?, ?)", readings},
          {"INSERT INTO other_readings (hanzi, pinyin) VALUES (?, ?)", otherReadings},
          {"INSERT INTO simplified (hanzi, simplified) VALUES (?, ?)", forms},
          {"INSERT INTO puns (内容, 谐音) VALUES (?, ?)",
           QList<std::pair<QString, QString>>(puns.keyValueBegin(), puns.keyValueEnd())}})
        if (const QString error = insertAll(query, insert, rows); !error.isEmpty())
            return error;
    return {};
}

QString populate(QSqlDatabase& db, const QList<Saying>& sayings, const Unihan& unihan,
                 const QMap<char32_t, char32_t>& simplified)
{
    QSqlQuery query(db);
    for (const char* statement : schema)
        if (!query.exec(QString::fromUtf8(statement)))
            return describe(query.lastError());

    if (!db.transaction())
        return describe(db.lastError());
    if (!query.prepare(QStringLiteral("INSERT INTO data (编号, 标题, 内容) VALUES (?, ?, ?)")))
        return describe(query.lastError());
    int number = 0;
    for (const Saying& saying : sayings) {
        query.addBindValue(++number);
        query.addBindValue(saying.first);
        query.addBindValue(saying.second);
        if (!query.exec())
            return QStringLiteral("saying %1 (%2): %3")
                .arg(number)
                .arg(saying.first, describe(query.lastError()));
    }
    if (const QString error = populateSearch(query, sayings, unihan, simplified); !error.isEmpty())
        return error;
    for (const char* statement : indexes)
        if (!query.exec(QString::fromUtf8(statement)))
            return describe(query.lastError());
    if (!db.commit())
        return describe(db.lastError());
    return {};
}

} // namespace

QString writeSayingsDatabase(const QString& path, const QList<Saying>& sayings,
                             const Unihan& unihan, const QMap<char32_t, char32_t>& simplified)
{
    // Written beside the target and renamed, so a failed build leaves no half database.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);

    QString error;
    {
        const QString connection = QStringLiteral("builddb");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(partial);
            error =
                db.open() ? populate(db, sayings, unihan, simplified) : describe(db.lastError());
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    if (error.isEmpty()) {
        QFile::remove(path);
        if (!QFile::rename(partial, path))
            error = QStringLiteral("cannot move the database to %1").arg(path);
    }
    if (!error.isEmpty())
        QFile::remove(partial);
    return error;
}
