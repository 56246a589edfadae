#pragma once

#include "search/text.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// A punch line as its pun reads: the characters in brackets put in place of as many
// before them, 照旧（舅） as 照舅, 倒霉（捣煤） as 捣煤. Brackets that hold anything
// else (a note, a spelling, more characters than stand before them) stay as written.
// The database keeps this reading of each punch line that has one; the grid's marks
// read it again from the text they are drawn on.
class PunReading
{
public:
    explicit PunReading(QStringView text);

    bool isPun() const { return !m_reading.isEmpty(); }
    const QString& text() const { return m_reading; } // empty when there is no pun
    // The runs of the written text that a run of the reading came from: a bracketed
    // character for the one it stands in for.
    TextSpans written(TextSpan read) const;

private:
    QString m_reading;
    QList<qsizetype> m_from; // for each UTF-16 unit of the reading, its unit in the text
};

// A half as read without what its brackets hold, 横行霸（八）道 as 横行霸道: a note
// or a pun in the middle of a punch line no person types.
class BracketsLeftOut
{
public:
    explicit BracketsLeftOut(QStringView text);

    const QString& text() const { return m_reading; } // empty when nothing is left out
    // The runs of the written text that a run of the reading came from.
    TextSpans written(TextSpan read) const;

    // The same reading of the engine's UTF-8, for the pass: false, and out untouched,
    // where the text holds no closed bracket.
    static bool read(QByteArrayView utf8, QByteArray& out);
    // Whether the text may hold a bracket at all: false for nearly every half, which
    // then needs neither this reading nor a pun's.
    static bool mayHold(QByteArrayView utf8);

private:
    QString m_reading;
    QList<qsizetype> m_from;
};
