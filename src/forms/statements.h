#pragma once

#include <QStringView>

// The statements behind the grid, in one place, so that what the benchmark times
// as the bare query is the program's own text.
namespace Statements
{
inline constexpr QStringView allSayings = u"Select 编号,标题,内容 from data";
inline constexpr QStringView matchingSayings =
    u"Select * from data where 标题 like :keyword or 内容 like :keyword";
inline constexpr QStringView everySaying = u"Select * from data";
} // namespace Statements
