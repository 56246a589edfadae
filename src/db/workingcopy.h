#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// A run's private directory for its working database: unique, owner-only, under the
// user's runtime directory (the temporary directory where there is none), and held
// by a lock file for as long as the run lasts, so that no other run touches it.
class WorkingCopy
{
public:
    WorkingCopy() = default;
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    // Removes what crashed runs left behind, then makes and locks a new directory.
    bool create();
    // Unlocks and deletes the database and the lock this run made, then the directory
    // if it is still where it was made. Follows no link. Reports nothing.
    void remove();

    bool isValid() const { return !m_directory.isEmpty(); }
    QString directory() const { return m_directory; }
    QString databasePath() const; // empty until created
    QString errorString() const { return m_errorString; }

    // Where every run makes its directory: an existing directory, never one made for
    // the purpose; empty when there is none.
    static QString baseDirectory();
    // Deletes directories of runs that ended abnormally: a stale lock, or no lock
    // and older than a day. A directory whose run is alive is never touched.
    static void removeAbandoned(const QString& baseDirectory);

private:
    QString m_directory;
    QString m_errorString;
    std::unique_ptr<QLockFile> m_lock;
    int m_directoryHandle = -1; // the directory itself, whatever its path later leads to
};
