#pragma once

#include "search/pinyinreadings.h"

#include <initializer_list>
#include <memory>
#include <utility>

// Readings as Unihan gives them, the common one first, for the few characters the
// search's text suites use: those every suite's cases spell, then the suite's own.
inline std::shared_ptr<const PinyinReadings>
fixtureReadings(std::initializer_list<std::pair<char32_t, const char16_t*>> own)
{
    auto readings = std::make_shared<PinyinReadings>();
    const std::pair<char32_t, const char16_t*> shared[] = {
        {U'银', u"yin"},         {U'行', u"xing hang heng"},
        {U'长', u"zhang chang"}, {U'江', u"jiang"},
        {U'显', u"xian"},        {U'微', u"wei"},
        {U'镜', u"jing"},        {U'女', u"nv ru"},
        {U'绿', u"lv lu"},       {U'吕', u"lv"},
        {U'老', u"lao"},         {U'虎', u"hu"},
        {U'\U00020000', u"he"},  {U'西', u"xi"},
        {U'安', u"an"},          {U'路', u"lu luo"},
        {U'先', u"xian"},        {U'猪', u"zhu"},
        {U'八', u"ba"},          {U'戒', u"jie"},
    };
    for (const auto& [character, spelled] : shared)
        readings->insert(character, QStringView(spelled));
    for (const auto& [character, spelled] : own)
        readings->insert(character, QStringView(spelled));
    return readings;
}
