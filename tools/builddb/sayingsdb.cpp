#include "sayingsdb.h"

#include <QFile>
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

QString populate(QSqlDatabase& db, const QList<Saying>& sayings)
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
    for (const char* statement : indexes)
        if (!query.exec(QString::fromUtf8(statement)))
            return describe(query.lastError());
    if (!db.commit())
        return describe(db.lastError());
    return {};
}

} // namespace

QString writeSayingsDatabase(const QString& path, const QList<Saying>& sayings)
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
            error = db.open() ? populate(db, sayings) : describe(db.lastError());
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
