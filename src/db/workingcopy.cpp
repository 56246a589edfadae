#include "workingcopy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace
{

const QLatin1String directoryPrefix("vendarro-");
const QLatin1String lockFileName("vendarro.lock");
const QLatin1String databaseFileName("_.db");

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

} // namespace

WorkingCopy::~WorkingCopy()
{
    remove();
}

QString WorkingCopy::baseDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            return runtime;
    }
    return QDir::tempPath();
}

void WorkingCopy::removeAbandoned(const QString& baseDirectory)
{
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
    removeAbandoned(base);

    QTemporaryDir directory(base + QLatin1Char('/') + directoryPrefix + QLatin1String("XXXXXX"));
    if (!directory.isValid()) {
        m_errorString = directory.errorString();
        return false;
    }
    auto lock = std::make_unique<QLockFile>(directory.filePath(lockFileName));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        m_errorString = QStringLiteral("cannot lock %1").arg(directory.path());
        return false;
    }
    directory.setAutoRemove(false);
    m_directory = directory.path();
    m_lock = std::move(lock);
    m_errorString.clear();
    return true;
}

void WorkingCopy::remove()
{
    if (m_directory.isEmpty())
        return;
    // Delete the contents before giving up the lock, so no one sees an unlocked half.
    QDir directory(m_directory);
    const QStringList entries =
        directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry == lockFileName)
            continue;
        const QString path = directory.filePath(entry);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    m_lock.reset(); // unlocks and deletes the lock file
    directory.rmdir(m_directory);
    m_directory.clear();
}

QString WorkingCopy::databasePath() const
{
    return m_directory.isEmpty() ? QString() : m_directory + QLatin1Char('/') + databaseFileName;
}
