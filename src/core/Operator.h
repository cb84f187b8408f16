// The operator signed in, with his rights.
#pragma once
#include "core/QuanXian.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Right names, indexed by right number 1..kQuanXianCount (index 0 is empty).
const QStringList& QuanXianMin();

class TUser {
public:
    QString ID;
    QString Name;
    QString Pass;       // MD5Str of the password
    QString QuanXian;   // rights string, character n = right n

    bool GetQuanXian(int n) const;
    QVariantList ToOle() const;
    bool FromOle(const QVariant& v);   // false (and unchanged) unless four values
};
