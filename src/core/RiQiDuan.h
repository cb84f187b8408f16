// The period presets of the lists, the period dialog and the statistics windows: "今天", "本月",
// "前1周" … as a pair of dates. Weeks run Sunday to Saturday.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The fifteen entries in their order: 今天, 昨天, 前天, 本月, 前1月, 前2月, 前3月, 本周, 前1周,
// 前2周, 前3周, 今年, 前1年, 前2年, 前3年.
const QStringList& RiQiDuanItems();

// The first and last day of `item` seen from `today`; false (dates untouched) for an unknown item.
bool RiQiDuan(const QString& item, const QDate& today, QDate& from, QDate& to);

// The money-flow windows' presets, whole periods seen from `today`: 本周 Sunday to Saturday,
// 本月 and 今年 to their last day, 去年 / 上月 / 上周 the whole previous one, 最近N年 from 1 January
// N - 1 years back to 31 December, 最近N个月 from the first day N - 1 months back to the end of this
// month; the other items of RiQiDuanItems as there. 1 when set, 0 for an unknown item, -1 for a
// 最近… text whose length does not give N (dates untouched).
int SouZhiRiQiDuan(const QString& item, const QDate& today, QDate& from, QDate& to);
