#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// What the search needs from Unihan: each character's Mandarin readings, and the
// simplified form of each character that has one.
struct Unihan {
    // Every reading of kMandarin, kHanyuPinyin, kXHC1983, kTGHZ2013 and kHanyuPinlu,
    // lower-case letters without tone marks, ü as v, each once: the first kMandarin
    // reading, the character's common one, first, the rest sorted.
    QMap<char32_t, QStringList> readings;
    // The first kSimplifiedVariant, for the characters that are not among their own
    // simplified variants: 著 lists 着 first but is simplified text itself, as in 显著.
    QMap<char32_t, char32_t> simplified;
    // Every character either file lists, whatever its fields.
    QSet<char32_t> characters;
    QString error; // empty when both files were read
};

// Reads Unihan_Readings.txt and Unihan_Variants.txt; either may be bzip2-compressed
// (a name ending in .bz2), as Debian ships them.
Unihan readUnihan(const QString& readingsPath, const QString& variantsPath);
Unihan parseUnihan(const QByteArray& readings, const QByteArray& variants);

// A reading as the search spells it ("lǜ" gives "lv"); empty when it holds
// anything but Latin letters and tone marks.
QString plainPinyin(QStringView reading);
