// Right numbers, as in the rights list (QuanXianMin) and the operator's rights string.
#pragma once

enum TQuanXian : int {
    kQxQi = 1,                          // 起
    kQxWuXu = 2,                        // 无需: every operator holds it
    kQxXiTonSeZhi = 3,                  // 系统设置
    kQxCaoZuoYuanGuanLi = 4,            // 操作员管理
    kQxBianHaoBuiZe = 5,                // 编号规则设置
    kQxSuJuBeiFen = 6,                  // 数据备份
    kQxSuJuHuiFu = 7,                   // 数据恢复
    kQxDaYinMuBan = 8,                  // 打印模板管理
    kQxQinCuSuJu = 9,                   // 清除所有数据

    // vouchers: add (Tj), modify (Xg), delete (Sc), audit (Sh), un-audit (Fs), print (Dy)
    kQxSouRuDanTj = 10, kQxSouRuDanXg, kQxSouRuDanSc, kQxSouRuDanSh, kQxSouRuDanFs, kQxSouRuDanDy,
    kQxXiaoSouDanTj = 16, kQxXiaoSouDanXg, kQxXiaoSouDanSc, kQxXiaoSouDanSh, kQxXiaoSouDanFs, kQxXiaoSouDanDy,
    kQxXiaoSouTuiHuoDanTj = 22, kQxXiaoSouTuiHuoDanXg, kQxXiaoSouTuiHuoDanSc, kQxXiaoSouTuiHuoDanSh,
    kQxXiaoSouTuiHuoDanFs, kQxXiaoSouTuiHuoDanDy,
    kQxZhiChuDanTj = 28, kQxZhiChuDanXg, kQxZhiChuDanSc, kQxZhiChuDanSh, kQxZhiChuDanFs, kQxZhiChuDanDy,
    kQxCaiGouRuKuDanTj = 34, kQxCaiGouRuKuDanXg, kQxCaiGouRuKuDanSc, kQxCaiGouRuKuDanSh, kQxCaiGouRuKuDanFs,
    kQxCaiGouRuKuDanDy,
    kQxCaiGouTuiHuoDanTj = 40, kQxCaiGouTuiHuoDanXg, kQxCaiGouTuiHuoDanSc, kQxCaiGouTuiHuoDanSh,
    kQxCaiGouTuiHuoDanFs, kQxCaiGouTuiHuoDanDy,
    kQxSangPinCuKuDanTj = 46, kQxSangPinCuKuDanXg, kQxSangPinCuKuDanSc, kQxSangPinCuKuDanSh,
    kQxSangPinCuKuDanFs, kQxSangPinCuKuDanDy,
    kQxSangPinRuKuDanTj = 52, kQxSangPinRuKuDanXg, kQxSangPinRuKuDanSc, kQxSangPinRuKuDanSh,
    kQxSangPinRuKuDanFs, kQxSangPinRuKuDanDy,
    kQxCangKuPanDianDanTj = 58, kQxCangKuPanDianDanXg, kQxCangKuPanDianDanSc, kQxCangKuPanDianDanSh,
    kQxCangKuPanDianDanFs, kQxCangKuPanDianDanDy,
    kQxSangPinCaiZhuangDanTj = 64, kQxSangPinCaiZhuangDanXg, kQxSangPinCaiZhuangDanSc,
    kQxSangPinCaiZhuangDanSh, kQxSangPinCaiZhuangDanFs, kQxSangPinCaiZhuangDanDy,
    kQxSouKuanDanTj = 70, kQxSouKuanDanXg, kQxSouKuanDanSc, kQxSouKuanDanSh, kQxSouKuanDanFs, kQxSouKuanDanDy,
    kQxFuKuanDanTj = 76, kQxFuKuanDanXg, kQxFuKuanDanSc, kQxFuKuanDanSh, kQxFuKuanDanFs, kQxFuKuanDanDy,

    // basic data: category add/modify, record add/modify/delete, export (Dc)
    kQxSangPinFlTj = 82, kQxSangPinFlXg, kQxSangPinTj, kQxSangPinXg, kQxSangPinSc, kQxSangPinDc,
    kQxWangLaiDanWeiFlTj = 88, kQxWangLaiDanWeiFlXg, kQxWangLaiDanWeiTj, kQxWangLaiDanWeiXg,
    kQxWangLaiDanWeiSc, kQxWangLaiDanWeiDc,
    kQxYuanGonFlTj = 94, kQxYuanGonFlXg, kQxYuanGonTj, kQxYuanGonXg, kQxYuanGonSc, kQxYuanGonDc,

    // statements and statistics
    kQxYinSouJieSuanDuiZang = 100,      // 应收单据结算对账
    kQxYinFuJieSuanDuiZang = 101,       // 应付单据结算对账
    kQxXiaoSouMinXiBaoBiao = 102,       // 销售(退货)明细报表
    kQxCaiGouMinXiBaoBiao = 103,        // 采购(退货)明细报表
    kQxSouKuanDanJuBaoBiao = 104,       // 收款单据统计报表
    kQxFuKuanDanJuBaoBiao = 105,        // 付款单据统计报表
    kQxYinSouYinFuTonJi = 106,          // 应收应付统计报表
    kQxSangPinCuRuKuTonJi = 107,        // 商品出入库统计报表
    kQxSouKuanQingKuangTonJi = 108,     // 收款情况统计
    kQxFuKuanQingKuangTonJi = 109,      // 付款情况统计
    kQxSouRuQingKuangTonJi = 110,       // 销售情况统计
    kQxZhiChuQingKuangTonJi = 111,      // 采购情况统计
    kQxSangPinXiaoSouQingKuangTonJi = 112,   // 商品销售情况统计
    kQxSangPinCaiGouQingKuangTonJi = 113,    // 商品采购情况统计
    kQxZhi = 114,                       // 止: closes the original list

    // added since: an operator's older, shorter rights string holds none of them
    kQxChaKanChengBenMaoLi = 115,       // 查看成本与毛利
};

// Rights numbered 1..kQuanXianCount; a rights string holds one character per right.
constexpr int kQuanXianCount = kQxChaKanChengBenMaoLi;
