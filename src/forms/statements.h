#pragma once

#include <QStringView>

// The statements behind the grid, in one place, so that what the benchmark times
// as the bare query is the program's own text.
namespace Statements
{
inline constexpr QStringView allSayings = u"Select 编号,标题,内容 from data";
inline constexpr QStringView matchingSayings =
    u"Select * from data where 标题 like :keyword or 内容 like :keyword";
// The engine refuses a pattern longer than its limit, which only a keyword far
// longer than any saying reaches. A text shorter than the pattern's characters
// other than % cannot match it, so testing the length first keeps the engine from
// ever comparing such a pattern and changes no result.
inline constexpr QStringView matchingLongKeyword =
    u"Select * from data where"
    u" (length(标题) >= length(replace(:keyword, '%', '')) and 标题 like :keyword)"
    u" or (length(内容) >= length(replace(:keyword, '%', '')) and 内容 like :keyword)";
inline constexpr QStringView everySaying = u"Select * from data";
} // namespace Statements
