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
