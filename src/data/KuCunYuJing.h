// The stock alert: products whose stock is below their 库存下限 or above their 库存上限 (a limit
// left empty is none), with what to buy. Read by the 库存预警 window and the start page's count.
#pragma once
#include <QString>

// The rows as a derived table "(…) a": SPID, SPMC, XHGG, DW, SPLBBH, LBMC, KCS, KCXX, KCSX,
// ZT ("低于下限" or "高于上限") and JYCGL, the suggested purchase quantity: 上限 − stock, or
// 下限 − stock without an upper limit; 0 above the upper limit.
QString KuCunYuJingTable();
// The number of those rows; -1 when there is no open account set or the read failed.
int KuCunYuJingCount();
