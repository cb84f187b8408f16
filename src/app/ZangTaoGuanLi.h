// Account sets: the list in main.mdb, the administration password, creating and deleting.
#pragma once
#include <QString>

bool dmGetZtList(QString& xmlData);
bool ZangTaoGuanLiMiMaYanZen();
bool dmXiuGaiGuanLiMiMa();
bool dmXinJianZangTao();
bool dmSanCuZangTao(const QString& ztm);
// Runs the clear-all statements one by one on a fresh account set's database.
bool ChuShiHuaSuJuKu(const QString& dbPath);
