#pragma once

#include <QStringView>

// The statements of the database layer, in one place. Each list gives 编号, 标题,
// 内容 in that order, as the grid and the detail read them by position, and says its
// order.
namespace Statements
{
// The one full list: at start-up, on 刷新, and after a search that finds nothing.
inline constexpr QStringView allSayings = u"Select 编号,标题,内容 from data order by 编号";
// A search's one pass over the collection: keyword_match keeps each saying that
// matches the keyword's rules, bound to ?1, with how it matches (SayingSearch
// registers it); only the count leaves the engine, as a row handed over costs more
// than a call.
inline constexpr QStringView matchEverySaying =
    u"Select count(*) from data where keyword_match(编号, 标题, 内容, ?1)";
// The sayings a search found, in the order of their keys in the JSON array ?1.
inline constexpr QStringView foundSayings =
    u"Select 编号,标题,内容 from json_each(?1) as found join data on data.编号 = found.value"
    u" order by found.key";
// The tables builddb adds for the search: the readings of each character the sayings
// use, separated by spaces, the common one first; the simplified form of each
// character that has one; the punch lines that hold a pun, with the pun's reading.
inline constexpr QStringView characterReadings = u"Select hanzi, pinyin from readings";
inline constexpr QStringView simplifiedForms = u"Select hanzi, simplified from simplified";
inline constexpr QStringView punReadings = u"Select 内容, 谐音 from puns";
// The readings of a character no saying uses, as a keyword may hold one: ?1 is it.
inline constexpr QStringView otherReadings = u"Select pinyin from other_readings where hanzi = ?1";
// An edit of one field of one saying, found by its key; %1 is the field's name,
// escaped.
inline constexpr QStringView keyField = u"编号";
inline constexpr QStringView updateField = u"UPDATE data SET %1 = ? WHERE 编号 = ?";
} // namespace Statements
