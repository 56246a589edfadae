/*
 * Turns two tab-separated Unihan texts, plain or bzip2-compressed, into lookup tables keyed by
 * code point. The bytes of both files are loaded first, then parsed in two passes over one shared
 * line walker, which hands each entry to a callback and collects the characters it meets. The
 * readings pass strips tones and merges duplicates; the variants pass picks one simplified form.
 * The first failure stops the work and comes back in the result's error text, with the tables left
 * empty.
 */
#include "unihan.h"

#include <QFile>
#include <QProcess>

#include <optional>

namespace
{

// Only membership counts here, not order; kMandarin's precedence comes from a separate test while
// parsing.
const QByteArray mandarinFields[] = {"kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013",
                                     "kHanyuPinlu"};

std::optional<QByteArray> readMaybeCompressed(const QString& path, QString& error)
{
    if (path.endsWith(QLatin1String(".bz2"))) {
        // Debian's bzip2 is on every build machine; Qt reads no bzip2 of its own.
        QProcess bunzip2;
        // The path is an argument of its own with no shell between, so spaces or quotes in it need
        // no escaping.
        bunzip2.start(QStringLiteral("bunzip2"), {QStringLiteral("-c"), path});
        // The limit is in milliseconds, two minutes. The wait also returns false when the program
        // never started.
        if (!bunzip2.waitForFinished(120000) || bunzip2.exitStatus() != QProcess::NormalExit ||
            bunzip2.exitCode() != 0) {
            error =
                QStringLiteral("cannot decompress %1: %2")
                    .arg(path, QString::fromLocal8Bit(bunzip2.readAllStandardError()).trimmed());
            // A program that never started left nothing on its standard error, so this message
            // replaces the one above.
            if (bunzip2.error() == QProcess::FailedToStart)
                error = QStringLiteral("cannot run bunzip2 for %1").arg(path);
            return std::nullopt;
        }
        return bunzip2.readAllStandardOutput();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// "U+4E2D" as a code point; 0 for anything else.
char32_t codePoint(const QByteArray& field)
{
    // 0 can stand for failure because no entry is accepted for U+0000 either.
    if (!field.startsWith("U+"))
        return 0;
    bool ok = false;
    const uint value = field.mid(2).toUInt(&ok, 16);
    return ok && value <= 0x10FFFF ? char32_t(value) : 0;
}

// Calls take(line number, code point, field name, value) for each entry line, and
// notes the code point in characters.
template <typename Take>
bool forEachEntry(const QByteArray& bytes, QSet<char32_t>& characters, QString& error, Take take)
{
    qsizetype lineNumber = 0;
    char32_t previous = 0;
    // A final line break yields one last empty piece, which the test below skips.
    for (const QByteArray& line : bytes.split('\n')) {
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        const char32_t character = codePoint(fields.at(0));
        if (fields.size() != 3 || character == 0) {
            error = QStringLiteral("Unihan line %1: expected a code point, a field and a value")
                        .arg(lineNumber);
            return false;
        }
        // The files list a character's fields together.
        if (character != previous) {
            characters.insert(character);
            previous = character;
        }
        // A callback that returns false has to set the error itself; nothing is added here.
        if (!take(lineNumber, character, fields.at(1), fields.at(2).trimmed()))
            return false;
    }
    return true;
}

} // namespace

QString plainPinyin(QStringView reading)
{
    // Decomposing splits a letter from its marks: "ǜ" becomes u, U+0308, U+0300.
    const QString decomposed = reading.toString().normalized(QString::NormalizationForm_D);
    QString plain;
    for (const QChar c : decomposed) {
        // Must precede the mark test, since U+0308 is itself a non-spacing mark and would be
        // dropped, turning "lǜ" into "lu".
        if (c == QChar(0x0308) && plain.endsWith(QLatin1Char('u')))
            plain.back() = QLatin1Char('v');
        else if (c.category() == QChar::Mark_NonSpacing)
            continue;
        else if (c.isLetter() && c.unicode() < 0x80)
            plain.append(c.toLower());
        else
            return {};
    }
    return plain;
}

Unihan parseUnihan(const QByteArray& readings, const QByteArray& variants)
{
    Unihan result;
    QMap<char32_t, QString> common; // the first kMandarin reading
    const bool readingsRead = forEachEntry(
        readings, result.characters, result.error,
        [&](qsizetype line, char32_t character, const QByteArray& field, const QByteArray& value) {
            // Other fields are skipped without error; their characters have been noted already.
            if (std::find(std::begin(mandarinFields), std::end(mandarinFields), field) ==
                std::end(mandarinFields))
                return true;
            QStringList& known = result.readings[character];
            // Values are "reading", "page.position:reading,reading" or "reading(count)",
            // several to a field, separated by spaces.
            for (const QByteArray& entry : value.split(' ')) {
                // Without a colon lastIndexOf gives -1, so mid(0) keeps the whole entry.
                // "10.2:zhòng,chóng" leaves "zhòng,chóng", and "zhòng(25)" is cut to "zhòng"
                // below.
                QByteArray spelled = entry.mid(entry.lastIndexOf(':') + 1);
                if (const qsizetype count = spelled.indexOf('('); count >= 0)
                    spelled.truncate(count);
                for (const QByteArray& reading : spelled.split(',')) {
                    const QString plain = plainPinyin(QString::fromUtf8(reading));
                    if (plain.isEmpty()) {
                        result.error =
                            QStringLiteral("Unihan line %1: unreadable %2 \"%3\"")
                                .arg(line)
                                .arg(QString::fromLatin1(field), QString::fromUtf8(reading));
                        return false;
                    }
                    // Readings that differ only in tone meet here: "hǎo" and "hào" are stored as
                    // one "hao".
                    if (!known.contains(plain))
                        known.append(plain);
                    if (field == "kMandarin" && !common.contains(character))
                        common.insert(character, plain);
                }
            }
            return true;
        });
    if (!readingsRead)
        return {{}, {}, {}, result.error};
    for (auto it = result.readings.begin(); it != result.readings.end(); ++it) {
        it->sort();
        // The index is always found, because a common reading was put in the list before it was
        // recorded. Sorted "chong, zhong" with "zhong" common becomes "zhong, chong".
        if (const auto first = common.constFind(it.key()); first != common.cend())
            it->move(it->indexOf(*first), 0);
    }

    // Passing the same set again makes it the union of both files' characters.
    const bool variantsRead = forEachEntry(
        variants, result.characters, result.error,
        [&](qsizetype line, char32_t character, const QByteArray& field, const QByteArray& value) {
            if (field != "kSimplifiedVariant")
                return true;
            QList<char32_t> forms;
            for (const QByteArray& entry : value.split(' ')) {
                forms.append(codePoint(entry));
                if (forms.back() == 0) {
                    result.error =
                        QStringLiteral("Unihan line %1: unreadable kSimplifiedVariant").arg(line);
                    return false;
                }
            }
            // split returns at least one piece, so first() has an element. Every entry is checked
            // before this choice, so a bad later one still fails the parse.
            if (!forms.contains(character))
                result.simplified.insert(character, forms.first());
            return true;
        });
    if (!variantsRead)
        return {{}, {}, {}, result.error};
    return result;
}

Unihan readUnihan(const QString& readingsPath, const QString& variantsPath)
{
    Unihan result;
    const std::optional<QByteArray> readings = readMaybeCompressed(readingsPath, result.error);
    if (!readings)
        return result;
    const std::optional<QByteArray> variants = readMaybeCompressed(variantsPath, result.error);
    if (!variants)
        return result;
    // The parser builds its own result; the local one only carries read errors.
    return parseUnihan(*readings, *variants);
}
