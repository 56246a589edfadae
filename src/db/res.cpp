#include "res.h"

#include <QFile>

#include <csignal>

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
    QFile resource(QLatin1String(":/") + resourceType.toUpper() + QLatin1Char('/') + resourceName);
    if (!resource.open(QIODevice::ReadOnly))
        return failWith(
            errorString,
            QStringLiteral("resource %1 of type %2 not found").arg(resourceName, resourceType));
    const QByteArray bytes = resource.readAll();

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
    return true;
}
