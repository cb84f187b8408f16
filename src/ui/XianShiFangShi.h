// How a voucher or record window opens: its window mode.
#pragma once

enum TXianShiFangShi : int {
    kFangShiChaKan = 1,        // 查看: read only
    kFangShiTianJia = 2,       // 添加: a new one
    kFangShiFuZhiTianJia = 3,  // 复制添加: a new record filled from the current one (basic data)
    kFangShiXiuGai = 4,        // 修改
};
