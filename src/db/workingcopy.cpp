#include "db/workingcopy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

const QLatin1String directoryPrefix("vendarro-");
const QLatin1String lockFileName("vendarro.lock");
const QLatin1String databaseFileName("_.db");
// The database and the files the engine may keep beside it while it is open.
QList<QByteArray> databaseFiles()
{
    const QByteArray database(databaseFileName.data(), databaseFileName.size());
    return {database, database + "-journal", database + "-wal", database + "-shm"};
}

// A directory may exist a moment before its lock does; a day is far beyond that.
constexpr qint64 unlockedGraceSeconds = 24 * 60 * 60;

// In a shared temporary directory other users' runs are none of ours.
bool ownedByThisUser(const QFileInfo& info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == ::geteuid();
#else
    Q_UNUSED(info);
    return true;
#endif
}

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

#ifdef Q_OS_UNIX
// Whether path still names the directory held open, and not a link or anything else.
bool stillNamedBy(int handle, const QString& path)
{
    struct stat held = {}, named = {};
    return ::fstat(handle, &held) == 0 &&
           ::lstat(QFile::encodeName(path).constData(), &named) == 0 && S_ISDIR(named.st_mode) &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}
#endif

} // namespace

WorkingCopy::~WorkingCopy()
{
    remove();
}

QString WorkingCopy::baseDirectory()
{
    // Looked up here rather than through QStandardPaths, which makes a runtime
    // directory that is missing, under the root when the temporary one is missing too.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        const QFileInfo info(runtime);
        if (info.isDir() && ownedByThisUser(info))
            return QDir::cleanPath(runtime);
    }
    // Empty when TMPDIR names a directory that does not exist.
    const QString temporary = QDir::tempPath();
    if (!temporary.isEmpty() && QFileInfo(temporary).isDir())
        return temporary;
    return {};
}

void WorkingCopy::removeAbandoned(const QString& baseDirectory)
{
    if (baseDirectory.isEmpty())
        return;
    const QFileInfoList candidates =
        QDir(baseDirectory)
            .entryInfoList({directoryPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& candidate : candidates) {
        if (!ownedByThisUser(candidate))
            continue;
        const QString path = candidate.absoluteFilePath();
        const QString lockPath = path + QLatin1Char('/') + lockFileName;
        if (QFileInfo::exists(lockPath)) {
            QLockFile lock(lockPath);
            // Only a dead owner makes a lock stale, never its age: runs last for hours.
            lock.setStaleLockTime(0);
            if (!lock.tryLock(0))
                continue;
            lock.unlock();
        } else if (candidate.lastModified().secsTo(now) < unlockedGraceSeconds) {
            continue;
        }
        QDir(path).removeRecursively();
    }
}

bool WorkingCopy::create()
{
    remove();
    const QString base = baseDirectory();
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
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(directory.path()).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        m_errorString = QStringLiteral("cannot open %1").arg(directory.path());
        return false;
    }
#else
    const int handle = -1;
#endif
    auto lock = std::make_unique<QLockFile>(directory.filePath(lockFileName));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        m_errorString = QStringLiteral("cannot lock %1").arg(directory.path());
#ifdef Q_OS_UNIX
        ::close(handle);
#endif
        return false;
    }
    directory.setAutoRemove(false);
    m_directory = directory.path();
    m_directoryHandle = handle;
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
#ifdef Q_OS_UNIX
    // Through the handle: in the directory this run made, wherever its path now leads.
    for (const QByteArray& name : databaseFiles())
        ::unlinkat(m_directoryHandle, name.constData(), 0);
    if (stillNamedBy(m_directoryHandle, m_directory)) {
        m_lock.reset(); // unlocks and deletes the lock file, by a path that is still ours
        if (stillNamedBy(m_directoryHandle, m_directory))
            ::rmdir(QFile::encodeName(m_directory).constData());
    } else {
        // Someone moved the directory or put something in its place: its lock file
        // goes by the handle instead.
        ::unlinkat(m_directoryHandle, QFile::encodeName(lockFileName).constData(), 0);
        keepUnreleased(std::move(m_lock));
    }
    ::close(m_directoryHandle);
    m_directoryHandle = -1;
#else
    const QFileInfo info(m_directory);
    if (info.isDir() && !info.isSymLink() && !info.isJunction()) {
        for (const QByteArray& name : databaseFiles())
            QFile::remove(m_directory + QLatin1Char('/') + QString::fromLatin1(name));
        m_lock.reset();
        QDir().rmdir(m_directory);
    } else {
        keepUnreleased(std::move(m_lock));
    }
#endif
    m_directory.clear();
}

QString WorkingCopy::databasePath() const
{
    return m_directory.isEmpty() ? QString() : m_directory + QLatin1Char('/') + databaseFileName;
}
