#include "collection.h"

#include <QCollator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

namespace
{

Collection fail(const QString& message)
{
    return {{}, message};
}

Collection readJson(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("invalid JSON at offset %1: %2")
                        .arg(parseError.offset)
                        .arg(parseError.errorString()));
    if (!doc.isArray())
        return fail(QStringLiteral("the JSON collection must be an array"));

    Collection result;
    const QJsonArray entries = doc.array();
    result.sayings.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const QJsonValue riddle = entry.value(QLatin1String("riddle"));
        const QJsonValue answer = entry.value(QLatin1String("answer"));
        if (!riddle.isString() || !answer.isString())
            return fail(
                QStringLiteral("entry %1 lacks a text \"riddle\" or \"answer\"").arg(i + 1));
        result.sayings.append({riddle.toString(), answer.toString()});
    }
    return result;
}

Collection readTsv(const QByteArray& bytes)
{
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = toUtf16(bytes);
    if (toUtf16.hasError())
        return fail(QStringLiteral("the TSV collection is not valid UTF-8"));

    Collection result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 2)
            return fail(
                QStringLiteral("line %1: expected two fields separated by a tab").arg(i + 1));
        result.sayings.append({fields.at(0), fields.at(1)});
    }
    return result;
}

} // namespace

Collection readCollection(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        return readJson(bytes);
    return readTsv(bytes);
}

void sortForNumbering(QList<Saying>& sayings)
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(false);
    std::stable_sort(sayings.begin(), sayings.end(), [&](const Saying& a, const Saying& b) {
        if (const int c = collator.compare(a.first, b.first))
            return c < 0;
        if (const int c = collator.compare(a.second, b.second))
            return c < 0;
        if (const int c = a.first.compare(b.first))
            return c < 0;
        return a.second < b.second;
    });
}
