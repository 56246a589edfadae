#pragma once

#include "search/pinyin.h"
#include "search/text.h"

#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <memory>
#include <optional>
#include <span>

// A keyword of characters taken by ear, as an input method gives a wrong character of
// the right sound: each character may stand for itself, its simplified form, or any
// character that shares one of its readings, tones aside (屐毛敲钟 finds 鸡毛敲钟).
class SoundMatcher
{
public:
    // None unless the keyword is han characters alone and some of them have readings.
    static std::optional<SoundMatcher> fromKeyword(QStringView keyword,
                                                   std::shared_ptr<const PinyinReadings> readings,
                                                   const SimplifiedForms& simplified);

    bool matches(std::span<const char32_t> text) const;
    // How close the closest run is (Closeness); none where no run sounds like it.
    quint64 closeness(std::span<const char32_t> text) const;
    TextSpans spans(const CodePoints& text) const;

private:
    SoundMatcher() = default;
    struct Heard {
        char32_t itself = 0;
        char32_t simplified = 0;
        QVarLengthArray<PinyinReadings::Reading, 4> readings;
    };
    // What the text's character c costs in place of the keyword's at index; none when
    // it cannot stand there.
    quint64 cost(qsizetype index, char32_t c) const;
    // The cost of the run of the keyword's length from start; none when there is none.
    quint64 runAt(std::span<const char32_t> text, size_t start) const;

    bool sharesReading(qsizetype index, const PinyinReadings::Entry& entry) const;
    bool mayStart(char32_t c) const;

    QList<Heard> m_heard;
    std::shared_ptr<const PinyinReadings> m_readings;
    QList<bool> m_soundsFirst; // by entry
};
