#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};
int pipeEnds[2] = {-1, -1};
struct sigaction formerActions[std::size(handledSignals)];
bool installed[std::size(handledSignals)];

extern "C" void forwardSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // Non-blocking: with the pipe full, the signals already in it are enough.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

bool makePipe()
{
    if (::pipe(pipeEnds) != 0)
        return false;
    for (const int end : pipeEnds) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

// Whether [begin, end) lies in a segment some loaded file maps read-only, where
// dropping the pages loses nothing: they come back from the file if read again.
bool inReadOnlySegment(quintptr begin, quintptr end)
{
    struct Range {
        quintptr begin, end;
        bool readOnly = false;
    } range{begin, end};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* range = static_cast<Range*>(data);
            for (int index = 0; index < info->dlpi_phnum; ++index) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[index];
                const quintptr start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && range->begin >= start &&
                    range->end <= start + segment.p_memsz) {
                    range->readOnly = !(segment.p_flags & PF_W);
                    return 1;
                }
            }
            return 0;
        },
        &range);
    return range.readOnly;
}

} // namespace

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent)
{
    if (!makePipe())
        return;
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    m_listener = notifier;
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char numbers[16];
        ssize_t count = 0;
        while ((count = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0) {
            for (ssize_t i = 0; i < count; ++i)
                deliver(128 + numbers[i]); // told apart from a normal end as a shell does
        }
    });

    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        // A signal ignored when the program started (nohup) stays ignored.
        struct sigaction former = {};
        if (::sigaction(handledSignals[i], nullptr, &former) != 0 || former.sa_handler == SIG_IGN)
            continue;
        installed[i] = ::sigaction(handledSignals[i], &action, &formerActions[i]) == 0;
    }
}

TerminationRequests::~TerminationRequests()
{
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        if (installed[i])
            ::sigaction(handledSignals[i], &formerActions[i], nullptr);
        installed[i] = false;
    }
    if (pipeEnds[0] >= 0) {
        delete m_listener;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        pipeEnds[0] = pipeEnds[1] = -1;
    }
}

QString workingCopyLocation()
{
    // Looked up here rather than through QStandardPaths, which makes a runtime
    // directory that is missing, under the root when the temporary one is missing too.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        const QFileInfo info(runtime);
        if (info.isDir() && ownedByCurrentUser(info))
            return QDir::cleanPath(runtime);
    }
    // Empty when TMPDIR names a directory that does not exist.
    const QString temporary = QDir::tempPath();
    if (!temporary.isEmpty() && QFileInfo(temporary).isDir())
        return temporary;
    return {};
}

bool ownedByCurrentUser(const QFileInfo& info)
{
    return info.ownerId() == ::geteuid();
}

bool removeLockOfEndedRun(const QString& path)
{
    QLockFile lock(path);
    // Only a dead owner makes a lock stale, never its age: runs last for hours.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return false;
    lock.unlock();
    return true;
}

void removeAbandonedDirectory(const QString& path)
{
    QDir(path).removeRecursively();
}

HeldDirectory::~HeldDirectory()
{
    release();
}

bool HeldDirectory::hold(const QString& path)
{
    release();
    const int handle = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return false;
    m_path = path;
    m_handle = handle;
    return true;
}

void HeldDirectory::removeFile(const QString& name) const
{
    ::unlinkat(int(m_handle), QFile::encodeName(name).constData(), 0);
}

bool HeldDirectory::isStillAtItsPath() const
{
    struct stat held = {}, named = {};
    return ::fstat(int(m_handle), &held) == 0 &&
           ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 && S_ISDIR(named.st_mode) &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

void HeldDirectory::removeIfEmpty()
{
    if (isStillAtItsPath())
        ::rmdir(QFile::encodeName(m_path).constData());
    release();
}

void HeldDirectory::release()
{
    if (m_handle != invalidHandle)
        ::close(int(m_handle));
    m_handle = invalidHandle;
    m_path.clear();
}

void releaseReadOnlyPages(const void* data, qint64 size)
{
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = (quintptr(data) + page - 1) / page * page;
    const quintptr end = (quintptr(data) + quintptr(size)) / page * page;
    if (end > begin && inReadOnlySegment(begin, end))
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void letOversizedWritesFail()
{
    // With SIGXFSZ ignored, the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

RunningSign::RunningSign() = default;

RunningSign::~RunningSign() = default;

} // namespace platform
