// The twelve voucher kinds as data: tables, views, settings names, rights, print and hint names.
// Every voucher window, list and print window reads its kind from this one table.
#pragma once
#include <QString>

struct TDanJuKind {
    const char* FormClass;        // voucher entry window class ("TFrmXiaoSouDanXinXi")
    const char16_t* Name;         // kind's name as in djlx2 ("销售出库单")
    const char* SName;            // settings section of the entry window
    const char* ZStName;          // main view
    const char* ZTbName;          // main table
    const char* CStName;          // detail view, "" for kinds without lines
    const char* CTbName;          // detail table, ""
    int TjQx, XgQx, ShQx, DyQx;   // rights: add, modify, audit, print
    const char* DaYinClass;       // voucher print window class
    const char* MuBanName;        // print-template kind
    const char* WldwSsTsSName;    // partner hint settings name, "" when none
    const char* SpSsTsSName;      // product hint settings name, ""
    const char* ZbzdSet;          // default column set of the main columns
    const char* CbzdSet;          // default column set of the lines, "" when none
    int Djlx;                     // voucher-kind code written to djlx (trade tables), 0 for the others

    bool HasLines() const { return CTbName[0] != 0; }
};

// All twelve, in the order of the rights list.
const TDanJuKind* DanJuKinds(int& count);
// The kind of an entry window class or of a main view (ignoring case); nullptr when unknown.
const TDanJuKind* DanJuKindByClass(const QString& formClass);
const TDanJuKind* DanJuKindByView(const QString& zStName);
// The kind whose name is `name` (a row's djlx2); nullptr when none.
const TDanJuKind* DanJuKindByName(const QString& name);
// How the entry window of settings section `sName` opens next: as a dialog (true) or as a tab.
bool DanJuIsShowModal(const QString& sName, const QString& iniFile);
