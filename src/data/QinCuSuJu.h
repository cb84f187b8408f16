// The statements that empty an account set's data.mdb and put back its defaults.
#pragma once
#include <QStringList>

QStringList QinCuSuJuSql();
