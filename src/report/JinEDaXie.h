// Amounts in Chinese capitals (大写金额) and single capital digits, for printed vouchers.
#pragma once
#include "core/Fixed.h"

#include <QString>

// "壹拾贰元叁角肆分整"; 0 gives "零元整", a negative amount "负…". Cents come from the exact
// value, an exact half going to the even cent.
QString ShuZiZhuanDaXieJinE(TFixed amount);
// Capital digit of |value| ("柒" for -7); several digits give one capital per digit.
QString DanGeZhenShuZhuanZhongWen(qint64 value);
