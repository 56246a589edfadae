#pragma once

#include <QStringView>

// The statements behind the grid, in one place, so that what the benchmark times
// as the bare query is the program's own text. Each gives 编号, 标题, 内容 in that
// order, as the grid and the detail read them by position.
namespace Statements
{
// The one full list: at start-up, on 刷新, and after a search that finds nothing.
inline constexpr QStringView allSayings = u"Select 编号,标题,内容 from data";
inline constexpr QStringView matchingSayings =
    u"Select 编号,标题,内容 from data where 标题 like :keyword or 内容 like :keyword";
// The engine refuses a pattern longer than its limit, which only a keyword far
// longer than any saying reaches. A text shorter than the pattern's characters
// other than % cannot match it, so testing the length first keeps the engine from
// ever comparing such a pattern and changes no result. The test costs a third to
// a half more per row, so it is kept for the patterns that need it.
inline constexpr QStringView matchingLongKeyword =
    u"Select 编号,标题,内容 from data where"
    u" (length(标题) >= length(replace(:keyword, '%', '')) and 标题 like :keyword)"
    u" or (length(内容) >= length(replace(:keyword, '%', '')) and 内容 like :keyword)";
// When a keyword finds nothing as typed, what it may have meant. A pinyin keyword:
// pinyin_spells(text, letters) is 1 when a run of the text's characters spells the
// letters (KeywordRules registers it on the connection).
inline constexpr QStringView pinyinSayings =
    u"Select 编号,标题,内容 from data"
    u" where pinyin_spells(标题, ?1) or pinyin_spells(内容, ?1) order by 编号";
// Several words: %1 is one condition per word, joined with "and", each from the
// word's condition with its parameter's number for %1 (the long form as above).
inline constexpr QStringView sayingsWhere =
    u"Select 编号,标题,内容 from data where %1 order by 编号";
inline constexpr QStringView wordCondition = u"(标题 like ?%1 or 内容 like ?%1)";
inline constexpr QStringView longWordCondition =
    u"((length(标题) >= length(replace(?%1, '%', '')) and 标题 like ?%1)"
    u" or (length(内容) >= length(replace(?%1, '%', '')) and 内容 like ?%1))";
// The tables builddb adds for the search: each character's readings, separated by
// spaces, and the simplified form of each character that has one.
inline constexpr QStringView characterReadings = u"Select hanzi, pinyin from readings";
inline constexpr QStringView simplifiedForms = u"Select hanzi, simplified from simplified";
// An edit of one field of one saying, found by its key; %1 is the field's name,
// escaped.
inline constexpr QStringView keyField = u"编号";
inline constexpr QStringView updateField = u"UPDATE data SET %1 = ? WHERE 编号 = ?";
// The engine's longest LIKE pattern, in bytes of UTF-8: SQLite's compiled-in
// default, which neither Debian's build nor ours changes.
inline constexpr qsizetype likePatternLimit = 50000;
} // namespace Statements
