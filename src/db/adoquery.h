#pragma once

#include "db/databaseerror.h"
#include "db/sqlite.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class ADOConnection;

// The program's one result set: the sayings the grid shows, as a static snapshot
// of the rows, with a current row. Edits are posted to the database and kept in
// the snapshot.
//
// An open can read just the first rows and the count, keeping the statement open
// for the rest, which fetchAll() reads; any read of a row not yet there, and any
// edit, reads all of them first, so no caller ever sees a partial snapshot, only
// its cost put off. The open statement keeps the rows and the count one read of
// the database: a writer on another connection waits until the rest is read.
class ADOQuery : public QObject
{
    Q_OBJECT
public:
    explicit ADOQuery(ADOConnection* connection, QObject* parent = nullptr);
    ~ADOQuery() override;

    // Each replaces the rows with the statement's, its parameters bound in order
    // from the first, and makes the first one current; false, with lastError(),
    // when the engine fails.
    bool openAllSayings();
    // The full list again where nothing can have changed it: the rows it was last
    // read with, kept while another list is shown, unless an edit came between.
    bool showAllSayings();
    // The sayings with these keys, in this order, from the full list where it holds
    // them (shown, or kept): false, with nothing changed, where it does not.
    bool showSayings(const QList<qint64>& keys);
    bool open(QStringView statement, const QStringList& parameters = {});
    void close();
    DatabaseError lastError() const { return m_lastError; }

    // The next open, and only that one, reads this many rows and the count; the
    // rest wait for fetchAll() or the first read that needs them.
    void deferRowsAfter(int rows) { m_firstRows = rows; }
    void fetchAll(); // reads any rows an open put off

    int recordCount() const { return m_rows; }
    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int field) const;
    QVariant value(int row, int field) const;
    QString text(int row, int field) const; // value() as text; null for no value

    int currentRow() const { return m_current; } // -1 when there are no rows
    void setCurrentRow(int row);                 // clamped to the rows there are
    void moveBy(int distance);                   // clamped at the first and last row
    QString fieldText(int field) const;          // of the current row; null gives ""

    // Writes one field of one row to the database; the snapshot follows on success.
    bool post(int row, int field, const QVariant& value);

Q_SIGNALS:
    // Around every change of statement results: an open, a failed open, a close.
    void aboutToReset();
    void reset();
    void currentRowChanged(int row);
    void valueChanged(int row, int field);
    // Every row of the open result is in the snapshot: at an open that read them all,
    // or once the put-off rest is read.
    void completed();

private:
    // One field of the snapshot, column by column: a cell per row, and the bytes of
    // all its rows' text (UTF-8, as the engine keeps it) and blobs in one buffer, so
    // that thousands of rows cost a few allocations rather than one or more per
    // value, and a value is converted only when asked for.
    struct Cell {
        Sqlite::Type kind = Sqlite::Type::Null;
        qint32 size = 0; // bytes of text or blob
        union {
            qint64 integer = 0;
            double real;
            qsizetype offset; // into the field's bytes
        };
    };
    struct Field {
        QString name;
        QList<Cell> cells;
        QByteArray bytes;
    };

    bool openRows(QStringView statement, const QStringList& parameters, bool allSayings);
    // statement: one that counts the rows, such as select count(*) from (…).
    std::optional<int> countRows(QStringView statement, const QStringList& parameters);
    const QList<Field>* heldAllSayings() const; // read whole, on screen or kept
    void keepAllSayings(); // for showAllSayings(), before another list replaces it
    // Appends up to limit rows (all with a negative limit) to fields, counting them
    // in rows; true once the statement is done: at its end, or failed.
    static bool readRows(Sqlite::Statement& statement, int limit, QList<Field>& fields, int& rows);
    static void setCell(Field& field, Cell& cell, const QVariant& value);
    static void setBytes(Field& field, Cell& cell, QByteArrayView bytes);
    void showRows(QList<Field> fields, int read, int counted,
                  std::unique_ptr<Sqlite::Statement> pending);
    void finishPending();                      // lets go of the statement's hold on the database
    bool ensureCell(int row, int field) const; // reading put-off rows when needed
    void resetViewsLater();

    ADOConnection* m_connection;
    bool m_active = false;
    int m_firstRows = -1;
    QList<Field> m_fields;
    int m_rows = 0; // as counted; the views are told this many
    int m_read = 0; // in the snapshot
    // The open's statement, part-way through its rows.
    std::unique_ptr<Sqlite::Statement> m_pending;
    // The full list: whether the snapshot is it, and its rows kept while another is
    // shown, for showAllSayings() and showSayings().
    bool m_showsAllSayings = false;
    std::optional<QList<Field>> m_allSayings;
    int m_current = -1;
    DatabaseError m_lastError;
};
