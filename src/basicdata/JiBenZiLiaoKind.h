// What tells one kind of basic data from another: tables, rights, column set, texts and
// settings names. The management window and the record dialog of a kind both read its entry.
#pragma once
#include "report/DefaultColSets.h"
#include "core/QuanXian.h"

#include <QString>

struct TJiBenZiLiaoKind {
    QString GlCaption;         // management window: "商品资料管理"
    QString XxCaption;         // record dialog: "商品资料信息"
    QString GlSName;           // settings name as a management window
    QString XzSName;           // settings name as a picker
    QString XxSName;           // settings name of the record dialog
    QString FlTb;              // category table (read from the same name)
    QString ZlTb;              // record table (read from the same name)
    TLbzdSetProcedure LbzdSetPro;
    quint8 FlTjQx, FlXgQx;     // rights: add, modify a category
    quint8 ZlTjQx, ZlXgQx, ZlScQx, ZlDCQx;   // rights: add, modify, delete, export a record
    QString QuanXianQianZui;   // "商品资料", in "当前用户没有“商品资料添加”权限！"
};

inline const TJiBenZiLiaoKind kSangPinZiLiao{
    QStringLiteral("商品资料管理"), QStringLiteral("商品资料信息"),
    QStringLiteral("SpzlGlSname"), QStringLiteral("SpZlXzSname"), QStringLiteral("SpZlXxSname"),
    QStringLiteral("spfl"), QStringLiteral("spzl"), SangPinLbzdSet,
    kQxSangPinFlTj, kQxSangPinFlXg,
    kQxSangPinTj, kQxSangPinXg, kQxSangPinSc, kQxSangPinDc,
    QStringLiteral("商品资料")};

inline const TJiBenZiLiaoKind kWangLaiDanWei{
    QStringLiteral("往来单位管理"), QStringLiteral("往来单位信息"),
    QStringLiteral("WldwGlSname"), QStringLiteral("WldwXzSname"), QStringLiteral("WldwXxSname"),
    QStringLiteral("wldwfl"), QStringLiteral("wldwzl"), WangLaiDanWeiLbzdSet,
    kQxWangLaiDanWeiFlTj, kQxWangLaiDanWeiFlXg,
    kQxWangLaiDanWeiTj, kQxWangLaiDanWeiXg, kQxWangLaiDanWeiSc, kQxWangLaiDanWeiDc,
    QStringLiteral("往来单位")};

inline const TJiBenZiLiaoKind kYuanGonZiLiao{
    QStringLiteral("员工资料管理"), QStringLiteral("员工资料"),
    QStringLiteral("YgzlGlSname"), QStringLiteral("YgzlXzSname"), QStringLiteral("YgzlXxSname"),
    QStringLiteral("ygfl"), QStringLiteral("ygzl"), YuanGonLbzdSet,
    kQxYuanGonFlTj, kQxYuanGonFlXg,
    kQxYuanGonTj, kQxYuanGonXg, kQxYuanGonSc, kQxYuanGonDc,
    QStringLiteral("员工资料")};
