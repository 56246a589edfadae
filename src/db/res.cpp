#include "db/res.h"

#include <QFile>
#include <QResource>

#include <csignal>

#ifdef Q_OS_LINUX
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{

bool failWith(QString* errorString, const QString& message)
{
    if (errorString)
        *errorString = message;
    return false;
}

#ifdef Q_OS_LINUX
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
#endif

// The bytes were needed for the one copy; their pages need not stay counted against
// the program while it runs.
void releasePages(const uchar* data, qint64 size)
{
#ifdef Q_OS_LINUX
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = (quintptr(data) + page - 1) / page * page;
    const quintptr end = (quintptr(data) + quintptr(size)) / page * page;
    if (end > begin && inReadOnlySegment(begin, end))
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace

bool ExtractResourceToFile(const QString& resourceName, const QString& resourceType,
                           const QString& fileName, QString* errorString)
{
    const QResource resource(QLatin1String(":/") + resourceType.toUpper() + QLatin1Char('/') +
                             resourceName);
    if (!resource.isValid() || !resource.data())
        return failWith(
            errorString,
            QStringLiteral("resource %1 of type %2 not found").arg(resourceName, resourceType));
    // Stored uncompressed, the bytes are written from where they lie in the program,
    // with no copy; a compressed one is unpacked first.
    const QByteArray bytes =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                      qsizetype(resource.size()))
            : resource.uncompressedData();

#ifdef SIGXFSZ
    // Past a file size limit the system would end the process in mid-write; with
    // the signal ignored the write fails instead (EFBIG), as any refused write does.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    // NewOnly: never write through a file or link someone else put there first.
    QFile target(fileName);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFile::ReadOwner | QFile::WriteOwner))
        return failWith(errorString, target.errorString());
    // A short write on a full disk sets no error, so count the bytes as well.
    const bool written = target.write(bytes) == bytes.size() && target.flush();
    const QString writeError = target.errorString();
    target.close();
    if (!written || target.error() != QFileDevice::NoError) {
        target.remove();
        return failWith(errorString, writeError.isEmpty()
                                         ? QStringLiteral("%1: short write").arg(fileName)
                                         : writeError);
    }
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        releasePages(resource.data(), resource.size());
    return true;
}
