#include "db/workingcopy.h"

#include "platform/platform.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

const QLatin1String directoryPrefix("vendarro-");
const QLatin1String lockFileName("vendarro.lock");
const QLatin1String databaseFileName("_.db");
// The database and the files the engine may keep beside it while it is open.
QStringList databaseFiles()
{
    const QString database = databaseFileName;
    return {database, database + QLatin1String("-journal"), database + QLatin1String("-wal"),
            database + QLatin1String("-shm")};
}

// A directory may exist a moment before its lock does; a day is far beyond that.
constexpr qint64 unlockedGraceSeconds = 24 * 60 * 60;

// Copies still alive when the process ends through exit(), as Qt's X11 client does
// when the display goes away: no destructor runs then, so they are removed here.
std::vector<WorkingCopy*>& liveCopies()
{
    static auto* const copies = new std::vector<WorkingCopy*>;
    return *copies;
}

void removeLiveCopies()
{
    while (!liveCopies().empty())
        liveCopies().back()->remove();
}

void track(WorkingCopy* copy)
{
    static const bool registered = std::atexit(removeLiveCopies) == 0;
    Q_UNUSED(registered);
    liveCopies().push_back(copy);
}

void untrack(WorkingCopy* copy)
{
    std::erase(liveCopies(), copy);
}

// A lock's unlock deletes its file by path, which may now lead elsewhere; such a
// lock is never released, and the process's end lets go of it.
void keepUnreleased(std::unique_ptr<QLockFile> lock)
{
    static auto* const kept = new std::vector<std::unique_ptr<QLockFile>>;
    kept->push_back(std::move(lock));
}

} // namespace

WorkingCopy::~WorkingCopy()
{
    remove();
}

void WorkingCopy::removeAbandoned(const QString& baseDirectory)
{
    if (baseDirectory.isEmpty())
        return;
    // A prefix test rather than a name filter, which compiles a regular expression at
    // every start.
    QDirIterator entries(baseDirectory, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo candidate = entries.fileInfo();
        if (!candidate.fileName().startsWith(directoryPrefix) ||
            !platform::ownedByCurrentUser(candidate))
            continue;
        const QString path = candidate.absoluteFilePath();
        const QString lockPath = path + QLatin1Char('/') + lockFileName;
        if (QFileInfo::exists(lockPath)) {
            if (!platform::removeLockOfEndedRun(lockPath))
                continue;
        } else if (candidate.lastModified().secsTo(now) < unlockedGraceSeconds) {
            continue;
        }
        platform::removeAbandonedDirectory(path);
    }
}

bool WorkingCopy::create()
{
    remove();
    const QString base = platform::workingCopyLocation();
    if (base.isEmpty()) {
        m_errorString = QStringLiteral("no directory for the working database: neither the "
                                       "runtime nor the temporary directory exists");
        return false;
    }
    removeAbandoned(base);

    QTemporaryDir directory(base + QLatin1Char('/') + directoryPrefix + QLatin1String("XXXXXX"));
    if (!directory.isValid()) {
        m_errorString = directory.errorString();
        return false;
    }
    if (!m_held.hold(directory.path())) {
        m_errorString = QStringLiteral("cannot open %1").arg(directory.path());
        return false;
    }
    auto lock = std::make_unique<QLockFile>(directory.filePath(lockFileName));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        m_errorString = QStringLiteral("cannot lock %1").arg(directory.path());
        m_held.release();
        return false;
    }
    directory.setAutoRemove(false);
    m_directory = directory.path();
    m_lock = std::move(lock);
    m_errorString.clear();
    track(this);
    return true;
}

void WorkingCopy::remove()
{
    if (m_directory.isEmpty())
        return;
    untrack(this);
    // Through the held directory: the one this run made, wherever its path now leads.
    for (const QString& name : databaseFiles())
        m_held.removeFile(name);
    if (m_held.isStillAtItsPath()) {
        m_lock.reset(); // unlocks and deletes the lock file, by a path that is still ours
        m_held.removeIfEmpty();
    } else {
        // Someone moved the directory or put something in its place: its lock file
        // goes through the held directory instead.
        m_held.removeFile(lockFileName);
        keepUnreleased(std::move(m_lock));
        m_held.release();
    }
    m_directory.clear();
}

QString WorkingCopy::databasePath() const
{
    return m_directory.isEmpty() ? QString() : m_directory + QLatin1Char('/') + databaseFileName;
}
