#pragma once

#include <QStringView>

// The statements of the database layer and of builddb, which writes the tables they
// read, in one place. Each list gives 编号, 标题,
// 内容 in that order, as the grid and the detail read them by position, and says its
// order.
namespace Statements
{
// The one full list: at start-up, on 刷新, and after a search that finds nothing.
inline constexpr QStringView allSayings = u"Select 编号,标题,内容 from data order by 编号";
// Its count, for the status bar and the scroll bar of the first frame: read from the
// smallest index (ID) rather than from every row's text, a tenth of the pages.
inline constexpr QStringView countAllSayings = u"Select count(*) from data";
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
// The search's tables (searchSchema), read where the program carries them: the
// readings of each character the sayings use, separated by spaces, the common one
// first; the simplified form of each character that has one; the punch lines that
// hold a pun, with the pun's reading.
inline constexpr QStringView characterReadings = u"Select hanzi, pinyin from readings";
inline constexpr QStringView simplifiedForms = u"Select hanzi, simplified from simplified";
inline constexpr QStringView punReadings = u"Select 内容, 谐音 from puns";
// The readings of a character no saying uses, as a keyword may hold one: ?1 is it.
inline constexpr QStringView otherReadings = u"Select pinyin from other_readings where hanzi = ?1";
// An edit of one field of one saying, found by its key; %1 is the field's name,
// escaped.
inline constexpr QStringView keyField = u"编号";
inline constexpr QStringView updateField = u"UPDATE data SET %1 = ? WHERE 编号 = ?";

// The two databases builddb writes, one statement each. The sayings, which the
// program copies out for the run and the user may edit; the engine keeps the
// 80-character limit, so an edit that breaks it is refused with the constraint's
// name in the message.
inline constexpr QStringView sayingsSchema[] = {
    u"PRAGMA page_size = 4096",
    u"CREATE TABLE data ("
    u" 编号 INTEGER PRIMARY KEY,"
    u" 标题 TEXT CONSTRAINT \"标题不能超过80个字\" CHECK (length(标题) <= 80),"
    u" 内容 TEXT CONSTRAINT \"内容不能超过80个字\" CHECK (length(内容) <= 80))",
};
inline constexpr QStringView insertSaying = u"INSERT INTO data (编号, 标题, 内容) VALUES (?, ?, ?)";
// Built after the rows are in: faster, and the pages come out the same every time.
inline constexpr QStringView sayingsIndexes[] = {
    u"CREATE INDEX \"ID\" ON data (编号)",
    u"CREATE INDEX \"key\" ON data (标题)",
    u"CREATE INDEX \"key1\" ON data (内容)",
};
// The search's tables, never changed at run time, so never copied out: beside the
// readings of the characters the sayings use, those of the other characters an
// input method offers (the first plane), for a keyword's sound; and each pun by its
// punch line's text, so that an edited punch line simply has none.
inline constexpr QStringView searchSchema[] = {
    u"PRAGMA page_size = 4096",
    u"CREATE TABLE readings (hanzi TEXT PRIMARY KEY, pinyin TEXT NOT NULL) WITHOUT ROWID",
    u"CREATE TABLE other_readings (hanzi TEXT PRIMARY KEY, pinyin TEXT NOT NULL) WITHOUT ROWID",
    u"CREATE TABLE simplified (hanzi TEXT PRIMARY KEY, simplified TEXT NOT NULL) WITHOUT ROWID",
    u"CREATE TABLE puns (内容 TEXT PRIMARY KEY, 谐音 TEXT NOT NULL) WITHOUT ROWID",
};
inline constexpr QStringView insertReading = u"INSERT INTO readings (hanzi, pinyin) VALUES (?, ?)";
inline constexpr QStringView insertOtherReading =
    u"INSERT INTO other_readings (hanzi, pinyin) VALUES (?, ?)";
inline constexpr QStringView insertSimplifiedForm =
    u"INSERT INTO simplified (hanzi, simplified) VALUES (?, ?)";
inline constexpr QStringView insertPunReading = u"INSERT INTO puns (内容, 谐音) VALUES (?, ?)";
} // namespace Statements
