// The report kinds: one row for each statistics and statement report with its print-template
// kind, the title of its default template, the column set of "主表", the fields of "统计条件" and
// its print window. The statistics windows, the print windows and the default templates read it.
#pragma once
#include <QString>

// The kinds by name: the template kind without its "Mb".
enum class TBaoBiao : int {
    XsMxDz, CgMxDz, SkDjDz, FkDjDz, YsYfTj, YsJsdz, YfJsdz,
    SkQkTjAnSj, SkQkTjAnDw, SkQkTjAnJsr, FkQkTjAnSj, FkQkTjAnDw, FkQkTjAnJsr,
    SrQkTjAnSj, SrQkTjAnDw, SrQkTjAnJsr, ZcQkTjAnSj, ZcQkTjAnDw, ZcQkTjAnJsr,
    SpXsQkTjAnSj, SpXsQkTjAnSp, SpCgQkTjAnSj, SpCgQkTjAnSp, SpCrkTj,
    XsMlTjAnSj, XsMlTjAnSp, XsMlTjAnDw, XsMlTjAnJsr,
    SpBq,   // product labels, printed from the product list
    KcJeAnSp, KcJeAnFl,
    KcYj,   // stock alert
};

struct TBaoBiaoKind {
    const char* MuBanName;           // print-template kind ("SkQkTjAnSjMb")
    const char16_t* Title;           // title of the default template
    const char* ZbzdSet;             // column set of "主表" (the statistics window's default set)
    const char* Conditions;          // blank-separated fields of "统计条件"
    const char* DaYinClass;          // print window class
    const char16_t* DaYinCaption;    // print window title
    bool Costs = false;              // a report of costs: its default template prints the cost columns
};

// All of them, in the order of TBaoBiao.
const TBaoBiaoKind* BaoBiaoKinds(int& count);
const TBaoBiaoKind& BaoBiaoKind(TBaoBiao kind);
// By template kind or print window class (ignoring case); nullptr when unknown.
const TBaoBiaoKind* BaoBiaoKindByMuBan(const QString& muBanName);
const TBaoBiaoKind* BaoBiaoKindByDaYinClass(const QString& className);
