#include "db/res.h"

#include "platform/platform.h"

#include <QFile>
#include <QResource>

namespace
{

bool failWith(QString* errorString, const QString& message)
{
    if (errorString)
        *errorString = message;
    return false;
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

    // Past a file size limit the system could end the process in mid-write.
    platform::letOversizedWritesFail();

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
    // The bytes were needed for the one copy; their pages need not stay counted
    // against the program while it runs.
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        platform::releaseReadOnlyPages(resource.data(), resource.size());
    return true;
}

bool writeEmbeddedDatabase(const QString& fileName, QString* errorString)
{
    return ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("mdb"), fileName, errorString);
}

namespace
{

// Where a build compressed the resource after all, it is unpacked once, for the run.
QByteArrayView whereItLies(const QResource& resource, QByteArray* unpacked)
{
    if (!resource.isValid() || !resource.data())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArrayView(reinterpret_cast<const char*>(resource.data()),
                              qsizetype(resource.size()));
    if (unpacked->isEmpty())
        *unpacked = resource.uncompressedData();
    return *unpacked;
}

} // namespace

QByteArrayView embeddedSearchTables()
{
    static QByteArray unpacked;
    return whereItLies(QResource(QStringLiteral(":/MDB/search")), &unpacked);
}

QByteArrayView embeddedFullList()
{
    static QByteArray unpacked;
    return whereItLies(QResource(QStringLiteral(":/MDB/list")), &unpacked);
}
