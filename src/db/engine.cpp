#include "engine.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <limits>

sqlite3* engineHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

int likePatternLimit(const QSqlDatabase& db)
{
    sqlite3* const engine = engineHandle(db);
    return engine ? sqlite3_limit(engine, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)
                  : std::numeric_limits<int>::max();
}
