/*
 * Turns a JSON or TSV collection into a list of sayings and puts such a list into a fixed order.
 * Reading a file picks the format from the path and hands the bytes to the same parser that
 * callers can use directly, which passes them to one reader per format. Both readers stop at the
 * first fault and return through fail, so sayings gathered before it are dropped. Sorting is a
 * separate step that the caller runs on the finished list.
 */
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

// A text that UTF-8 cannot carry (a lone surrogate, which a JSON escape can make)
// would reach the database changed.
bool storable(const QString& text)
{
    // A lone surrogate such as U+D800 has no UTF-8 form, so the encoder substitutes something else
    // and the text that comes back differs.
    return QString::fromUtf8(text.toUtf8()) == text;
}

Collection readJson(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const QByteArray before = bytes.left(parseError.offset);
        const qsizetype line = before.count('\n') + 1;
        // The column counts bytes, not characters. On the first line lastIndexOf gives -1, so the
        // column is the offset plus one.
        const qsizetype column = before.size() - (before.lastIndexOf('\n') + 1) + 1;
        return fail(QStringLiteral("invalid JSON at line %1, column %2 (byte %3): %4")
                        .arg(line)
                        .arg(column)
                        .arg(parseError.offset)
                        .arg(parseError.errorString()));
    }
    if (!doc.isArray())
        return fail(QStringLiteral("the JSON collection must be an array"));

    Collection result;
    const QJsonArray entries = doc.array();
    result.sayings.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // An entry that is not an object becomes an empty one here, so it is reported below as
        // lacking its texts.
        const QJsonObject entry = entries.at(i).toObject();
        const QJsonValue riddle = entry.value(QLatin1String("riddle"));
        const QJsonValue answer = entry.value(QLatin1String("answer"));
        if (!riddle.isString() || !answer.isString())
            return fail(
                QStringLiteral("entry %1 lacks a text \"riddle\" or \"answer\"").arg(i + 1));
        if (!storable(riddle.toString()) || !storable(answer.toString()))
            return fail(
                QStringLiteral("entry %1 holds a text that is not valid Unicode").arg(i + 1));
        result.sayings.append({riddle.toString(), answer.toString()});
    }
    return result;
}

Collection readTsv(const QByteArray& bytes)
{
    Collection result;
    // Split before decoding, so a bad byte is reported with its line; no UTF-8
    // sequence contains the byte of a line break.
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Stateless makes a sequence cut off at the end of the line an error instead of holding it
        // back for more input.
        auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = toUtf16(lines.at(i));
        if (toUtf16.hasError())
            return fail(QStringLiteral("line %1: not valid UTF-8").arg(i + 1));
        // Drops the carriage return of a Windows line ending, before the empty check so that blank
        // lines in such files are skipped too.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Also covers the empty piece after a final line break. Skipped lines still count in the
        // line numbers of errors.
        if (line.isEmpty())
            continue;
        // Empty fields are kept, so a line needs exactly one tab, and a half may be empty.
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
    // Every suffix other than .json, in either case, is read as TSV.
    return parseCollection(file.readAll(),
                           path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
                               ? CollectionFormat::Json
                               : CollectionFormat::Tsv);
}

Collection parseCollection(const QByteArray& bytes, CollectionFormat format)
{
    return format == CollectionFormat::Json ? readJson(bytes) : readTsv(bytes);
}

void sortForNumbering(QList<Saying>& sayings)
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    // Digits compare one by one, so "10" sorts before "9".
    collator.setNumericMode(false);
    std::stable_sort(sayings.begin(), sayings.end(), [&](const Saying& a, const Saying& b) {
        if (const int c = collator.compare(a.first, b.first))
            return c < 0;
        if (const int c = collator.compare(a.second, b.second))
            return c < 0;
        // Reached when the collation finds both halves equal. Comparing the plain strings then
        // leaves only identical sayings as ties.
        if (const int c = a.first.compare(b.first))
            return c < 0;
        return a.second < b.second;
    });
}
