#include "sayingsdb.h"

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
    // separated by spaces, and the simplified form of every character that has one.
    "CREATE TABLE readings (hanzi TEXT PRIMARY KEY, pinyin TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE simplified (hanzi TEXT PRIMARY KEY, simplified TEXT NOT NULL) WITHOUT ROWID",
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

QString populateSearch(QSqlQuery& query, const QList<Saying>& sayings, const Unihan& unihan,
                       const QMap<char32_t, char32_t>& simplified)
{
    QSet<char32_t> used;
    for (const Saying& saying : sayings)
        for (const QString& half : {saying.first, saying.second})
            for (const char32_t c : half.toUcs4())
                used.insert(c);

    if (!query.prepare(QStringLiteral("INSERT INTO readings (hanzi, pinyin) VALUES (?, ?)")))
        return describe(query.lastError());
    for (auto it = unihan.readings.cbegin(); it != unihan.readings.cend(); ++it) {
        if (!used.contains(it.key()))
            continue;
        query.addBindValue(character(it.key()));
        query.addBindValue(it.value().join(QLatin1Char(' ')));
        if (!query.exec())
            return describe(query.lastError());
    }
    if (!query.prepare(QStringLiteral("INSERT INTO simplified (hanzi, simplified) VALUES (?, ?)")))
        return describe(query.lastError());
    for (auto it = simplified.cbegin(); it != simplified.cend(); ++it) {
        query.addBindValue(character(it.key()));
        query.addBindValue(character(it.value()));
        if (!query.exec())
            return describe(query.lastError());
    }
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
