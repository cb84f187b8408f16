// Chinese text helpers on ICU: pinyin initials for the 助记码 and the pinyin order of names.
#pragma once
#include <QString>

// The 助记码 made from a name: the first letter of each Han character's pinyin (its most common
// reading), Latin letters (lower case) and digits as they stand; everything else (blanks,
// punctuation, characters without a reading) is left out. "双汇火腿肠" → "shhtc",
// "可口可乐330ml" → "kkkl330ml".
QString PinYinJianMa(const QString& name);

// Compares two texts as a Chinese reader orders them (pinyin for Han characters); texts that
// collate alike are told apart by their code points, so 0 means equal.
int ZhongWenBiJiao(const QString& a, const QString& b);
