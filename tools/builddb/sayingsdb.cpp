/*
 * Writes a database of numbered sayings, a second database of search tables, and the full list
 * encoded from the first. Both databases go through one routine, which creates the schema in a
 * side file, lets a callback fill it inside a transaction, and renames the file at the end. The
 * callbacks collect their rows in memory and pass them to a shared insert loop. Errors travel up
 * as strings, an empty one meaning success. The list needs the finished sayings database, so that
 * has to be written first.
 */
#include "sayingsdb.h"

#include "db/fulllist.h"
#include "db/sqlite.h"
#include "db/statements.h"
#include "search/pun.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <functional>
#include <span>

namespace
{

// A character above U+FFFF, such as U+20000, becomes two UTF-16 units, so the result can have
// length 2.
QString character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

QString runAll(Sqlite::Database& db, std::span<const QStringView> statements)
{
    for (const QStringView statement : statements)
        if (!db.execute(statement))
            return db.lastError().text();
    return {};
}

// Runs the insert once for each row of values.
QString insertAll(Sqlite::Database& db, QStringView insert, const QList<QVariantList>& rows)
{
    Sqlite::Statement statement;
    if (!statement.prepare(db, insert))
        return statement.lastError().text();
    for (const QVariantList& row : rows) {
        // Makes the one prepared statement ready for another row. A failure here or in a bind
        // clears the flag, which skips the remaining values and the step.
        bool bound = statement.reset();
        // SQLite numbers parameters from 1, the list from 0.
        for (int position = 0; bound && position < row.size(); ++position)
            bound = statement.bindValue(position + 1, row.at(position));
        // The message names the row by its first two values, so a failing third saying starts with
        // "3 (its first half)".
        if (!bound || statement.step() != Sqlite::Statement::Step::Done)
            return QStringLiteral("%1 (%2): %3")
                .arg(row.value(0).toString(), row.value(1).toString(),
                     statement.lastError().text());
    }
    return {};
}

// A new database at path, written by fill in one transaction; written beside the
// target and renamed, so a failed build leaves no half database.
QString writeDatabase(const QString& path, std::span<const QStringView> schema,
                      const std::function<QString(Sqlite::Database&)>& fill)
{
    const QString partial = path + QStringLiteral(".partial");
    // An interrupted run can leave this file behind; the schema has to start on an empty one.
    QFile::remove(partial);
    QString error;
    {
        // The connection's scope ends before the rename, since Windows does not rename a file that
        // is still open.
        Sqlite::Database db;
        if (!db.open(partial, Sqlite::Database::OpenMode::CreateIfMissing))
            error = db.lastError().text();
        else if (error = runAll(db, schema); error.isEmpty()) {
            // Without an explicit transaction SQLite would commit every insert separately, which
            // is far slower. A failed fill needs no rollback, because the whole side file is
            // deleted.
            if (!db.execute(u"BEGIN"))
                error = db.lastError().text();
            else if (error = fill(db); error.isEmpty() && !db.execute(u"COMMIT"))
                error = db.lastError().text();
        }
    }
    if (error.isEmpty()) {
        // QFile::rename does not overwrite, so an earlier database has to go first.
        QFile::remove(path);
        if (!QFile::rename(partial, path))
            error = QStringLiteral("cannot move the database to %1").arg(path);
    }
    if (!error.isEmpty())
        QFile::remove(partial);
    return error;
}

QString populateSayings(Sqlite::Database& db, const QList<Saying>& sayings)
{
    QList<QVariantList> rows;
    rows.reserve(sayings.size());
    // The size is read before the append, so the first saying gets 1.
    for (const Saying& saying : sayings)
        rows.append({qlonglong(rows.size() + 1), saying.first, saying.second});
    if (QString error = insertAll(db, Statements::insertSaying, rows); !error.isEmpty())
        return QStringLiteral("saying ") + error;
    // Run after the inserts, so the indexes are built over the full table in the same transaction.
    return runAll(db, Statements::sayingsIndexes);
}

QString populateSearch(Sqlite::Database& db, const QList<Saying>& sayings, const Unihan& unihan,
                       const QMap<char32_t, char32_t>& simplified)
{
    QSet<char32_t> used;
    // Keyed by the second half, so a punch line shared by several sayings gives one row.
    QMap<QString, QString> punOf;
    for (const Saying& saying : sayings) {
        for (const QString& half : {saying.first, saying.second})
            for (const char32_t c : half.toUcs4())
                used.insert(c);
        if (const PunReading pun(saying.second); pun.isPun())
            punOf.insert(saying.second, pun.text());
    }

    QList<QVariantList> readings, otherReadings, forms, puns;
    for (auto it = punOf.cbegin(); it != punOf.cend(); ++it)
        puns.append({it.key(), it.value()});
    // Characters the sayings use go to one table, the others to a second if they fit in one UTF-16
    // unit. An unused U+20000 is therefore left out.
    for (auto it = unihan.readings.cbegin(); it != unihan.readings.cend(); ++it) {
        if (used.contains(it.key()))
            readings.append({character(it.key()), it.value().join(QLatin1Char(' '))});
        else if (it.key() < 0x10000)
            otherReadings.append({character(it.key()), it.value().join(QLatin1Char(' '))});
    }
    for (auto it = simplified.cbegin(); it != simplified.cend(); ++it)
        forms.append({character(it.key()), character(it.value())});
    for (const auto& [insert, rows] : {std::pair{Statements::insertReading, readings},
                                       {Statements::insertOtherReading, otherReadings},
                                       {Statements::insertSimplifiedForm, forms},
                                       {Statements::insertPunReading, puns}})
        if (const QString error = insertAll(db, insert, rows); !error.isEmpty())
            return error;
    return {};
}

} // namespace

QString writeSayingsDatabase(const QString& path, const QString& searchPath,
                             const QList<Saying>& sayings, const Unihan& unihan,
                             const QMap<char32_t, char32_t>& simplified)
{
    if (QString error =
            writeDatabase(path, Statements::sayingsSchema,
                          [&](Sqlite::Database& db) { return populateSayings(db, sayings); });
        !error.isEmpty())
        return error;
    const QString error =
        writeDatabase(searchPath, Statements::searchSchema, [&](Sqlite::Database& db) {
            return populateSearch(db, sayings, unihan, simplified);
        });
    // One without the other is no build.
    if (!error.isEmpty())
        QFile::remove(path);
    return error;
}

QString writeFullList(const QString& databasePath, const QString& listPath)
{
    // Declared before the statement so that it is destroyed after it.
    Sqlite::Database db;
    Sqlite::Statement all;
    if (!db.open(databasePath) || !all.prepare(db, Statements::allSayings))
        return db.isOpen() ? all.lastError().text() : db.lastError().text();
    QString error;
    const QByteArray list = FullList::encode(all, &error);
    if (!error.isEmpty())
        return error;
    // Written whole or not at all, as the databases are.
    QSaveFile file(listPath);
    // A short write counts as failure. Without a successful commit, QSaveFile drops its temporary
    // file and an earlier list stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size() || !file.commit())
        return QStringLiteral("%1: %2").arg(listPath, file.errorString());
    return {};
}
