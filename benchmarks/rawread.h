#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The floor any program built on SQLite pays for a statement: run straight through
// the engine's C interface, prepared once, bound, stepped, and every value copied
// into plain buffers. The benchmark's reference for what the result set does; it
// shares nothing with the result set's own path, so it cannot slow down with it.
class RawReader
{
public:
    RawReader();
    ~RawReader();
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;

    bool open(const QString& path); // read-only, with the engine's own settings
    // The rows the statement gives with these parameters bound in order, every value
    // read; -1 when the engine fails.
    int read(QStringView statement, const QStringList& parameters = {});

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};
