// Account sets: the list in main.mdb, the administration password, creating and deleting.
#pragma once
#include <QString>

// The account-set list as a packet; false after the operator has been told why.
bool dmGetZtList(QString& xmlData);
bool ZangTaoGuanLiMiMaYanZen();
bool dmXiuGaiGuanLiMiMa();
bool dmXinJianZangTao();
bool dmSanCuZangTao(const QString& ztm);
// Runs the clear-all statements one by one on a fresh account set's database.
bool ChuShiHuaSuJuKu(const QString& dbPath);
