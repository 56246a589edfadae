/*
 * Turns each character's space-separated readings into entries that point into one shared table of
 * distinct syllables, and answers which syllables a stretch of typed letters may stand for.
 * insert() is the only way in: it fills the entries, the syllables and the two hashes, one by
 * spelling and one by spelling with a letter dropped. Lookups take candidates from those hashes
 * under a key that folds ü into u, then compare letter by letter, since the key alone can't tell
 * lu from lv. The fuzzy lookup instead splits a syllable into initial and final, swaps either for
 * its pair and keeps the results the table holds.
 */
#include "search/pinyinreadings.h"

#include <QByteArray>

#include <algorithm>

namespace
{

// A typed u also stands for ü, which the readings write v.
bool spells(char32_t typed, char reading)
{
    return typed == char32_t(reading) || (reading == 'v' && typed == 'u');
}

// Letters in one number, ü as u, as a keyword may type them; 0 for none.
template <typename Letters> quint64 foldedKey(const Letters& letters)
{
    // Base 27 with a as 1, so no letter counts as zero and a and aa differ. lu and lv both give 12
    // * 27 + 21 = 345.
    quint64 key = 0;
    for (const auto c : letters) {
        if (c < 'a' || c > 'z')
            return 0;
        key = key * 27 + quint64((c == 'v' ? 'u' : c) - 'a' + 1);
    }
    return key;
}

bool spellsAll(std::span<const char32_t> typed, const PinyinReadings::Syllable& syllable)
{
    if (qsizetype(typed.size()) != syllable.size)
        return false;
    for (size_t k = 0; k < typed.size(); ++k)
        if (!spells(typed[k], syllable.letters[k]))
            return false;
    return true;
}

// Whether the typed letters are one letter added, dropped, changed or two neighbours
// swapped away from the syllable.
bool oneSlipApart(std::span<const char32_t> typed, const PinyinReadings::Syllable& syllable)
{
    const qsizetype n = qsizetype(typed.size());
    const qsizetype m = syllable.size;
    const char* letters = syllable.letters;
    qsizetype same = 0;
    while (same < n && same < m && spells(typed[same], letters[same]))
        ++same;
    // Whether typed from `from` on spells the syllable from `at` on, to both ends.
    const auto rest = [&](qsizetype from, qsizetype at) {
        if (n - from != m - at)
            return false;
        for (qsizetype k = 0; from + k < n; ++k)
            if (!spells(typed[from + k], letters[at + k]))
                return false;
        return true;
    };
    // With haao typed for hao, same stops at 2, and the o after the extra a meets the syllable's
    // o.
    if (n == m + 1)
        return rest(same + 1, same); // added
    // A one-letter syllable gets past here only by an added letter; otherwise any single letter
    // would be one slip from it.
    if (m < 2)
        return false;
    if (n + 1 == m)
        return rest(same, same + 1); // dropped
    // same == n means the letters spell the syllable outright, which is no slip.
    if (n != m || same == n)
        return false;
    if (rest(same + 1, same + 1)) // changed
        return true;
    return same + 1 < n && spells(typed[same], letters[same + 1]) &&
           spells(typed[same + 1], letters[same]) && rest(same + 2, same + 2); // swapped
}

bool hasVowel(QByteArrayView letters)
{
    // v counts as a vowel since it stands for ü: lv splits into l and v.
    return std::any_of(letters.begin(), letters.end(),
                       [](char c) { return QByteArrayView("aeiouv").contains(c); });
}

// Where a syllable's initial ends: zh, ch, sh, or a consonant before a final with a
// vowel (ng, hm and m have none to split).
qsizetype initialSize(QByteArrayView syllable)
{
    if (syllable.size() > 2 && syllable[1] == 'h' && QByteArrayView("zcs").contains(syllable[0]))
        return 2;
    return syllable.size() > 1 && QByteArrayView("bpmfdtnlgkhjqxrzcsyw").contains(syllable[0]) &&
                   hasVowel(syllable.sliced(1))
               ? 1
               : 0;
}

struct Pair {
    QByteArrayView one, other;
};
constexpr Pair initialPairs[] = {{"zh", "z"}, {"ch", "c"}, {"sh", "s"}, {"n", "l"}, {"f", "h"}};
constexpr Pair finalPairs[] = {
    {"an", "ang"}, {"en", "eng"}, {"in", "ing"}, {"ian", "iang"}, {"uan", "uang"}};

// The part itself comes first, then what it is paired with. Parts are compared whole, so uan is
// heard as uang but never through the an pair.
QVarLengthArray<QByteArrayView, 2> heardParts(QByteArrayView part, std::span<const Pair> pairs)
{
    QVarLengthArray<QByteArrayView, 2> heard{part};
    for (const Pair& pair : pairs) {
        if (part == pair.one)
            heard.append(pair.other);
        else if (part == pair.other)
            heard.append(pair.one);
    }
    return heard;
}

void addOnce(PinyinReadings::Syllables& syllables, quint16 id)
{
    if (!syllables.contains(id))
        syllables.append(id);
}

} // namespace

void PinyinReadings::insert(char32_t character, QStringView readings)
{
    Entry entry;
    // An entry's readings lie side by side in m_readings from here, so first and count are enough
    // to find them.
    entry.first = m_readings.size();
    for (const QStringView word : readings.split(u' ', Qt::SkipEmptyParts)) {
        // addSyllable() copies into an array of longestSyllable letters, so a longer word must not
        // get past this.
        if (word.size() > longestSyllable ||
            !std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
            continue;
        const QByteArray letters = word.toLatin1();
        Reading reading;
        for (const char c : letters) {
            // Unlike foldedKey(), this keeps u and v apart. Six letters stay below 27^6, about 387
            // million, which fits 32 bits.
            reading.key = reading.key * 27 + quint32(c - 'a' + 1);
            entry.letters |= (1u << (c - 'a')) | (c == 'v' ? 1u << ('u' - 'a') : 0);
        }
        reading.syllable = addSyllable(letters);
        reading.rank = quint8(std::min<qsizetype>(entry.count, 255));
        m_readings.append(reading);
        ++entry.count;
    }
    // With no usable reading nothing was appended above, and the character stays without an entry.
    if (entry.count == 0)
        return;
    const auto bit = [](char letter) { return 1u << (letter - 'a'); };
    // Of the fuzzy pairs only n–l and f–h replace one letter by another; the rest add or drop an h
    // or a g. One bit for each pair then covers both sides.
    entry.heardLetters = entry.letters | (entry.letters & bit('l') ? bit('n') : 0) |
                         (entry.letters & bit('h') ? bit('f') : 0);
    const qint32 index = qint32(m_entries.size());
    entry.index = index;
    m_entries.append(entry);
    // Two values for each entry, in this order: lettersOf() reads 2 * index, plus one for the
    // heard letters.
    m_letters.push_back(entry.letters);
    m_letters.push_back(entry.heardLetters);
    // The readings above may have added syllables, and each needs its list before it is indexed
    // below.
    m_entriesBySyllable.resize(m_syllables.size());
    for (qsizetype r = entry.first; r < entry.first + entry.count; ++r) {
        QList<qint32>& entries = m_entriesBySyllable[m_readings[r].syllable];
        // Indexes only grow, so each list stays sorted, and looking at the last one is enough when
        // a character repeats a reading.
        if (entries.isEmpty() || entries.last() != index)
            entries.append(index);
    }
    if (character < 0x10000) {
        if (m_plane0.empty())
            m_plane0.assign(0x10000, -1);
        m_plane0[character] = index;
    } else {
        m_beyondPlane0.insert(character, index);
    }
}

qint32 PinyinReadings::exactSyllable(QByteArrayView letters) const
{
    for (const quint16 id : m_bySpelling.value(foldedKey(letters)))
        if (QByteArrayView(m_syllables[id].letters, m_syllables[id].size) == letters)
            return id;
    return -1;
}

quint16 PinyinReadings::addSyllable(QByteArrayView letters)
{
    if (const qint32 known = exactSyllable(letters); known >= 0)
        return quint16(known);
    Syllable syllable;
    std::copy(letters.begin(), letters.end(), syllable.letters);
    syllable.size = quint8(letters.size());
    // A one-letter syllable gets no initial, as typing its letter is typing it whole. zhang gets
    // two bits, z (25) and Zh (26).
    if (letters.size() > 1)
        syllable.initials |= initialBit(letters[0] - 'a');
    if (initialSize(letters) == 2)
        syllable.initials |= initialBit(letters[0] == 'z' ? Zh : letters[0] == 'c' ? Ch : Sh);
    const quint16 id = quint16(m_syllables.size());
    m_syllables.append(syllable);
    m_bySpelling[foldedKey(letters)].append(id);
    // hao is filed under ao, ho and ha. A doubled letter gives the same key twice, hence
    // addOnce().
    for (qsizetype drop = 0; drop < letters.size(); ++drop) {
        QByteArray shorter = letters.toByteArray();
        shorter.remove(drop, 1);
        addOnce(m_byDeletion[foldedKey(shorter)], id);
    }
    return id;
}

PinyinReadings::Syllables PinyinReadings::spelledBy(std::span<const char32_t> typed) const
{
    Syllables found;
    // Typed lu finds both lu and lv in this bucket; typed lv finds the same bucket, but
    // spellsAll() turns lu down.
    const auto candidates = m_bySpelling.constFind(foldedKey(typed));
    if (typed.empty() || candidates == m_bySpelling.cend())
        return found;
    for (const quint16 id : *candidates)
        if (spellsAll(typed, m_syllables[id]))
            found.append(id);
    return found;
}

PinyinReadings::Syllables PinyinReadings::oneSlipFrom(std::span<const char32_t> typed) const
{
    Syllables found;
    if (typed.empty() || foldedKey(typed) == 0)
        return found;
    // Sharing a key is not proof: aoh and hao share the deletion ao but are more than one slip
    // apart, so oneSlipApart() decides. The same syllable may also come up under several drops.
    const auto tryAll = [&](const Syllables& candidates) {
        for (const quint16 id : candidates)
            if (!found.contains(id) && oneSlipApart(typed, m_syllables[id]))
                found.append(id);
    };
    // A dropped letter: the typed letters are one of the syllable's deletions.
    tryAll(m_byDeletion.value(foldedKey(typed)));
    // An added letter: one of the typed letters' deletions is the syllable; a changed or
    // swapped one: the two share a deletion.
    QVarLengthArray<char32_t, longestSyllable + 2> shorter;
    for (size_t drop = 0; drop < typed.size(); ++drop) {
        shorter.clear();
        for (size_t k = 0; k < typed.size(); ++k)
            if (k != drop)
                shorter.append(typed[k]);
        const quint64 key = foldedKey(shorter);
        tryAll(m_bySpelling.value(key));
        // Typed hso without its s and hao without its a are both ho; so is typed hoa without its
        // a.
        tryAll(m_byDeletion.value(key));
    }
    return found;
}

PinyinReadings::Syllables PinyinReadings::heardAs(qsizetype id) const
{
    const Syllable& syllable = m_syllables[id];
    return heardAs(QByteArrayView(syllable.letters, syllable.size));
}

// zhang gives those of zang, zhan and zan that are in the table. The letters themselves need not
// be a syllable of it.
PinyinReadings::Syllables PinyinReadings::heardAs(QByteArrayView letters) const
{
    Syllables heard;
    const qsizetype cut = initialSize(letters);
    const QByteArrayView initial = letters.first(cut);
    const QByteArrayView final = letters.sliced(cut);
    for (const QByteArrayView heardInitial : heardParts(initial, initialPairs)) {
        for (const QByteArrayView heardFinal : heardParts(final, finalPairs)) {
            // Both parts unchanged is the syllable asked about, which the result leaves out.
            if (heardInitial == initial && heardFinal == final)
                continue;
            // Spelled on the stack: a fuzzy keyword asks this of every run of its letters.
            QVarLengthArray<char, 2 * longestSyllable> spelled;
            spelled.append(heardInitial.data(), heardInitial.size());
            spelled.append(heardFinal.data(), heardFinal.size());
            const qint32 other = exactSyllable(QByteArrayView(spelled.constData(), spelled.size()));
            if (other >= 0)
                addOnce(heard, quint16(other));
        }
    }
    return heard;
}
