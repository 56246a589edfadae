#pragma once

#include <QList>
#include <QObject>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class ADOConnection;

// The program's one result set: a select statement with at most one bound text
// parameter, and a static snapshot of the rows it returned, with a current row.
// Edits are posted to the database and kept in the snapshot.
//
// An open can read just the first rows and count the rest, leaving them to
// fetchAll(), which runs the statement again; any read of a row not yet there
// fetches all of them first, so no caller ever sees a partial snapshot, only its
// cost put off. Meanwhile the statement holds no lock on the database.
class ADOQuery : public QObject
{
    Q_OBJECT
public:
    explicit ADOQuery(ADOConnection* connection, QObject* parent = nullptr);
    ~ADOQuery() override;

    // Takes effect at the next open, which replaces the rows; forgets the old parameter.
    void setSQL(const QString& statement);
    QString sql() const { return m_sql; }
    // The one bound parameter, named in the statement as :name (it may stand there twice).
    void setParameter(const QString& name, const QString& value) { m_parameter = {name, value}; }

    // Edits are written back to this table, the row found by this key field.
    void setUpdateTarget(const QString& table, const QString& keyField);

    // The next open, and only that one, reads this many rows and the count; the
    // rest wait for fetchAll() or the first read that needs them.
    void deferRowsAfter(int rows) { m_firstRows = rows; }
    // Reads rows through Qt's driver even where the engine could be used directly.
    void setReadThroughQt(bool throughQt) { m_readThroughQt = throughQt; }
    bool readsThroughEngine() const { return m_readsThroughEngine; } // at the last open

    bool open(); // runs the statement; the first row becomes current
    void close();
    bool isActive() const { return m_active; }
    bool isComplete() const { return !m_pending; }
    void fetchAll(); // reads any rows an open put off; completed() follows
    QSqlError lastError() const { return m_lastError; }

    int recordCount() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; } // end of data right after opening
    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int field) const;
    QVariant value(int row, int field) const;
    QString text(int row, int field) const; // value() as text, without the QVariant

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
    // Every row of the open result is in the snapshot: at the open, or later.
    void completed();
    void valueChanged(int row, int field);

private:
    // One field of the snapshot, column by column: a cell per row, and the text of
    // all its rows in one buffer, so a snapshot of thousands of rows costs a few
    // allocations rather than several per row.
    struct Cell {
        enum Kind : quint8 { Null, Integer, Real, Text, Blob } kind = Null;
        qint32 size = 0; // characters of text, bytes of a blob
        union {
            qint64 integer = 0;
            double real;
            qsizetype offset; // into the field's text or blobs
        };
    };
    struct Field {
        QString name;
        QList<Cell> cells;
        QString text;
        QByteArray blobs;
    };
    class Reader;
    class EngineReader;
    class QtReader;
    // Prepares the statement and binds the parameter; sets lastError on failure.
    std::unique_ptr<Reader> start(const QString& statement);
    std::optional<int> countRows();      // of the statement, by the engine
    bool have(int row, int field) const; // fetching put-off rows when needed
    void resetViewsLater();
    static bool sameRows(const QList<Field>& a, const QList<Field>& b, int rows);
    static void setCell(Field& field, Cell& cell, const QVariant& value);

    ADOConnection* m_connection;
    QString m_sql;
    std::optional<std::pair<QString, QString>> m_parameter;
    QString m_updateTable;
    QString m_keyField;
    bool m_active = false;
    bool m_readThroughQt = false;
    bool m_readsThroughEngine = false;
    int m_firstRows = -1;
    QList<Field> m_fields;
    int m_rows = 0;                    // as counted; the views are told this many
    int m_read = 0;                    // in the snapshot
    std::unique_ptr<Reader> m_pending; // the statement, part-way through its rows
    int m_current = -1;
    QSqlError m_lastError;
};
