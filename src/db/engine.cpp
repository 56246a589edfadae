#include "db/engine.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace
{

// A handle means something only to the library that made it. Qt's driver may carry
// its own copy of the engine; then the one linked here must not touch its handles.
// The driver's library stays the same for the life of the process, so one answer
// holds for every connection.
bool sameEngineAsDriver(const QSqlDatabase& db)
{
    static std::optional<bool> same;
    if (!same) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("select sqlite_source_id()")) || !query.next())
            return false;
        same = query.value(0).toString() == QLatin1String(sqlite3_sourceid());
    }
    return *same;
}

} // namespace

sqlite3* engineHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return sameEngineAsDriver(db) ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

int likePatternLimit(const QSqlDatabase& db)
{
    sqlite3* const engine = engineHandle(db);
    return engine ? sqlite3_limit(engine, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)
                  : std::numeric_limits<int>::max();
}
