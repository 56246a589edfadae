#include "platform/platform.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string>

#include <windows.h>
#include <winternl.h>

namespace platform
{

namespace
{

// Once WM_ENDSESSION has been answered the process may be ended at any moment, so
// the request is delivered, and handled, before the answer.
class SessionEndFilter : public QObject, public QAbstractNativeEventFilter
{
public:
    SessionEndFilter(std::function<void()> sessionEnds, QObject* parent)
        : QObject(parent), m_sessionEnds(std::move(sessionEnds))
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* msg = static_cast<const MSG*>(message);
        // Only a session that really ends: it may be asked about and then go on.
        if (eventType == "windows_generic_MSG" && msg->message == WM_ENDSESSION && msg->wParam)
            m_sessionEnds();
        return false; // Qt still does its part
    }

private:
    std::function<void()> m_sessionEnds;
};

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

bool identify(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info)
{
    return GetFileInformationByHandle(handle, info) != 0;
}

bool isPlainDirectory(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other)
{
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// Opens path itself, a link or junction included, never what it leads to.
HANDLE openItself(const QString& path, DWORD access)
{
    return CreateFileW(
        nativePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Marks what handle leads to for deletion; it goes when the last handle to it closes.
bool deleteOnClose(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Whether path lies in the Windows directory, where the system and not the user
// keeps its files.
bool inWindowsDirectory(const QString& path)
{
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const QString windows =
        QFileInfo(QString::fromWCharArray(buffer, int(length))).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !windows.isEmpty() &&
           (canonical.compare(windows, Qt::CaseInsensitive) == 0 ||
            canonical.startsWith(windows + QLatin1Char('/'), Qt::CaseInsensitive));
}

} // namespace

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent)
{
    auto* filter = new SessionEndFilter([this] { deliver(0); }, this);
    QCoreApplication::instance()->installNativeEventFilter(filter);
    m_listener = filter;
}

TerminationRequests::~TerminationRequests()
{
    // The filter takes itself out of the event dispatcher as it goes.
    delete m_listener;
}

QString workingCopyLocation()
{
    // The user's own temporary folder (TMP, TEMP). Where neither leads anywhere,
    // Windows may offer its own directory, which is no place for a user's files.
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty() || !QFileInfo(temporary).isDir() || inWindowsDirectory(temporary))
        return {};
    return temporary;
}

bool ownedByCurrentUser(const QFileInfo&)
{
    // The temporary folder is the user's own; other users' runs never put
    // anything there.
    return true;
}

bool removeLockOfEndedRun(const QString& path)
{
    // A live run keeps its lock file open without letting it be deleted, so the
    // lock goes exactly when its run has ended, whatever its process id now names.
    return QFile::remove(path);
}

void removeAbandonedDirectory(const QString& path)
{
    // Runs make no folders inside their own, so one found there is not theirs to
    // delete, and neither is the folder then.
    HeldDirectory directory;
    if (!directory.hold(path))
        return;
    const QStringList names =
        QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        directory.removeFile(name);
    directory.removeIfEmpty();
}

HeldDirectory::~HeldDirectory()
{
    release();
}

bool HeldDirectory::hold(const QString& path)
{
    release();
    // Without FILE_SHARE_DELETE nobody renames it or puts something else in its
    // place while it is held; the reparse point flag opens a link or junction
    // itself, which is then refused. No more access than listing: others may still
    // look inside.
    const HANDLE handle =
        CreateFileW(nativePath(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!identify(handle, &info) || !isPlainDirectory(info)) {
        CloseHandle(handle);
        return false;
    }
    m_path = path;
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

void HeldDirectory::removeFile(const QString& name) const
{
    // One name in the directory, never a path through it.
    if (!isHeld() || name.isEmpty() || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return;
    // Opened relative to the held directory, as unlinkat does elsewhere: no path
    // is walked again. A link or junction is opened itself, never followed.
    std::wstring wide = name.toStdWString();
    UNICODE_STRING unicodeName;
    unicodeName.Buffer = wide.data();
    unicodeName.Length = USHORT(wide.size() * sizeof(wchar_t));
    unicodeName.MaximumLength = unicodeName.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &unicodeName, OBJ_CASE_INSENSITIVE, handleOf(m_handle),
                               nullptr);
    IO_STATUS_BLOCK status;
    HANDLE file = nullptr;
    if (!NT_SUCCESS(NtCreateFile(&file, DELETE | SYNCHRONIZE, &attributes, &status, nullptr, 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                                 FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT |
                                     FILE_SYNCHRONOUS_IO_NONALERT,
                                 nullptr, 0)))
        return;
    deleteOnClose(file);
    CloseHandle(file);
}

bool HeldDirectory::isStillAtItsPath() const
{
    if (!isHeld())
        return false;
    const HANDLE named = openItself(m_path, FILE_READ_ATTRIBUTES);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION held, found;
    const bool same = identify(handleOf(m_handle), &held) && identify(named, &found) &&
                      isPlainDirectory(found) && sameFile(found, held);
    CloseHandle(named);
    return same;
}

void HeldDirectory::removeIfEmpty()
{
    BY_HANDLE_FILE_INFORMATION held;
    if (!isHeld() || !identify(handleOf(m_handle), &held)) {
        release();
        return;
    }
    // The held handle shares no deletion, not even with this run, so it goes first;
    // opened again, the directory is removed only if it is still the one held, and
    // only if empty.
    const QString path = m_path;
    release();
    const HANDLE again = openItself(path, DELETE | FILE_READ_ATTRIBUTES);
    if (again == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION found;
    if (identify(again, &found) && isPlainDirectory(found) && sameFile(found, held))
        deleteOnClose(again);
    CloseHandle(again);
}

void HeldDirectory::release()
{
    if (isHeld())
        CloseHandle(handleOf(m_handle));
    m_handle = invalidHandle;
    m_path.clear();
}

void releaseReadOnlyPages(const void*, qint64)
{
    // Windows takes pages a process no longer touches out of its working set by
    // itself.
}

void letOversizedWritesFail()
{
    // A write Windows refuses fails; no signal ends the process for it.
}

RunningSign::RunningSign()
{
    // The installer asks for this name (packaging/windows/installer.nsi). Each run
    // makes or opens it; it is gone once every run has closed its handle, which
    // Windows does for a run that ends in any way.
    m_handle = reinterpret_cast<std::intptr_t>(CreateMutexW(nullptr, FALSE, L"Vendarro.Running"));
}

RunningSign::~RunningSign()
{
    if (m_handle)
        CloseHandle(handleOf(m_handle));
}

} // namespace platform
