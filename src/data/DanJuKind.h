// The twelve voucher kinds as data: windows, tables, views, settings names, rights, print and hint
// names. Every voucher window, list, print window, the menu and the start page read their kind
// from this one table.
#pragma once
#include "core/QuanXian.h"

#include <QString>

// The voucher-kind code written to djlx and SPCRKJL.djlx.
enum TDjlx : int {
    kDjlxWu = 0,                 // receipts and payments have none
    kDjlxCaiGouRuKu = 1,         // 采购入库单
    kDjlxCaiGouTuiHuo = 2,       // 采购退货出库单
    kDjlxZhiChu = 3,             // 支出单
    kDjlxXiaoSou = 4,            // 销售出库单
    kDjlxXiaoSouTuiHuo = 5,      // 销售退货入库单
    kDjlxSouRu = 6,              // 收入单
    kDjlxSangPinRuKu = 7,        // 商品入库单
    kDjlxSangPinCuKu = 8,        // 商品出库单
    kDjlxCangKuPanDian = 9,      // 仓库盘点单
    kDjlxSangPinCaiZhuang = 10,  // 商品拆装单
};

// How a kind's goods lines move the stock value (moving weighted average, docs/cost.md).
enum class TCostRule : int {
    None,         // no goods
    OwnAmount,    // the line's own amount comes in (or goes out for a return)
    CostPrice,    // in or out at the product's current cost price, by the sign of the stock change
    Split,        // consumed lines out at the cost price, their value shared among the produced lines
};

// The kinds by name, in the order of the rights list.
enum class TDanJu : int {
    SouRuDan,
    XiaoSouDan,
    XiaoSouTuiHuoDan,
    ZhiChuDan,
    CaiGouRuKuDan,
    CaiGouTuiHuoDan,
    SangPinCuKuDan,
    SangPinRuKuDan,
    CangKuPanDianDan,
    SangPinCaiZhuangDan,
    SouKuanDan,
    FuKuanDan,
};

struct TDanJuKind {
    const char* FormClass;        // voucher entry window class ("TFrmXiaoSouDanXinXi")
    const char16_t* Name;         // kind's name as in djlx2 ("销售出库单")
    const char* SName;            // settings section of the entry window
    const char* GlClass;          // list window class ("TFrmXiaoSouDanGuanLi")
    const char16_t* GlCaption;    // list window title ("销售出库单据管理")
    const char* GlSName;          // settings section of the list
    const char* ZStName;          // main view
    const char* ZTbName;          // main table
    const char* CStName;          // detail view, "" for kinds without lines
    const char* CTbName;          // detail table, ""
    TDjlx Djlx;                   // voucher-kind code
    const char* BhQianZui;        // default number prefix ("XSD-"), the numbering rule's key is ZStName
    // rights: add, modify, delete, audit, un-audit, print
    TQuanXian TjQx, XgQx, ScQx, ShQx, FsQx, DyQx;
    const char* DaYinClass;       // voucher print window class
    const char16_t* DaYinCaption; // its title
    bool DaYinMinNum;             // it offers "最少条目数"
    const char* MuBanName;        // print-template kind
    const char* WldwSsTsSName;    // partner hint settings name, "" when none
    const char* SpSsTsSName;      // product hint settings name, ""
    const char* ZbzdSet;          // default column set of the main columns
    const char* CbzdSet;          // default column set of the lines, "" when none
    TCostRule Cost;               // how its lines move the stock value

    bool HasLines() const { return CTbName[0] != 0; }
    bool HasPartner() const { return WldwSsTsSName[0] != 0; }
    // Its main table holds several kinds told apart by djlx (sales and purchase side); only these
    // vouchers are settled against receipts and payments.
    bool SharesTable() const { return Djlx >= kDjlxCaiGouRuKu && Djlx <= kDjlxSouRu; }
};

// All twelve, in the order of the rights list.
const TDanJuKind* DanJuKinds(int& count);
const TDanJuKind& DanJuKind(TDanJu kind);
// The kind of an entry window class, a list window class or a main view (ignoring case);
// nullptr when unknown.
const TDanJuKind* DanJuKindByClass(const QString& formClass);
const TDanJuKind* DanJuKindByListClass(const QString& glClass);
const TDanJuKind* DanJuKindByView(const QString& zStName);
// The kind of voucher-kind code `djlx`; nullptr for none (receipts and payments).
const TDanJuKind* DanJuKindByDjlx(int djlx);
// The kind whose name is `name` (a row's djlx2); nullptr when none.
const TDanJuKind* DanJuKindByName(const QString& name);
// How the entry window of settings section `sName` opens next: as a dialog (true) or as a tab.
bool DanJuIsShowModal(const QString& sName, const QString& iniFile);
