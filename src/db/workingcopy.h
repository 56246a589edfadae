#pragma once

#include "platform/platform.h"

#include <QLockFile>
#include <QString>

#include <memory>

// A run's private directory for its working database: unique, owner-only, where the
// system keeps the user's run-time or temporary files, and held by a lock file for
// as long as the run lasts, so that no other run touches it.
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

    QString databasePath() const; // empty until created
    QString errorString() const { return m_errorString; }

    // Deletes directories of runs that ended abnormally: a stale lock, or no lock
    // and older than a day. A directory whose run is alive is never touched.
    static void removeAbandoned(const QString& baseDirectory);

private:
    QString m_directory;
    QString m_errorString;
    std::unique_ptr<QLockFile> m_lock;
    platform::HeldDirectory m_held; // the directory itself, whatever its path later leads to
};
