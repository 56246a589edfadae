#pragma once

#include "db/databaseerror.h"
#include "db/sqlite.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <optional>

class ADOConnection;

// The program's one result set: the sayings the grid shows, as a static snapshot
// of the rows, with a current row. Edits are posted to the database and kept in
// the snapshot.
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

    // The next open, and only that one, if it is openAllSayings(), takes the full list
    // from this one (FullList's form) where the database counts as many rows, rather
    // than reading them: for the first open of a database just written out from the
    // one the list was made from. The bytes must outlive the rows.
    void takeNextFullListFrom(QByteArrayView encoded) { m_writtenFullList = encoded; }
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
    // The full list from its written form: empty where it is not one or the database
    // counts other rows; false, with lastError(), where the count fails.
    std::optional<bool> openWrittenFullList(QByteArrayView encoded);
    // statement: one that counts the rows, such as select count(*) from data.
    std::optional<int> countRows(QStringView statement, const QStringList& parameters);
    const QList<Field>* heldAllSayings() const; // read whole, on screen or kept
    void keepAllSayings(); // for showAllSayings(), before another list replaces it
    // Appends every row the statement gives to fields, counting them in rows; a
    // failed step ends it, with the statement's lastError().
    static void readRows(Sqlite::Statement& statement, QList<Field>& fields, int& rows);
    static void setCell(Field& field, Cell& cell, const QVariant& value);
    static void setBytes(Field& field, Cell& cell, QByteArrayView bytes);
    void showRows(QList<Field> fields, int rows);
    bool hasCell(int row, int field) const;

    ADOConnection* m_connection;
    bool m_active = false;
    QByteArrayView m_writtenFullList;
    QList<Field> m_fields;
    int m_rows = 0;
    // The full list: whether the snapshot is it, and its rows kept while another is
    // shown, for showAllSayings() and showSayings().
    bool m_showsAllSayings = false;
    std::optional<QList<Field>> m_allSayings;
    int m_current = -1;
    DatabaseError m_lastError;
};
