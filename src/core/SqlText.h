// The one way text and numbers enter SQL statements.
#pragma once
#include <QString>

class TFixed;

// 'text' with every single quote doubled.
QString QuotedStr(const QString& text);
// Plain decimal in the C locale.
QString SqlNum(const TFixed& value);
QString SqlNum(qint64 value);
// Table and view names are plain identifiers, the same whatever their case ("Xsdzbst" is
// xsdzbst): everything keyed by such a name compares with this.
bool SameName(const QString& a, const QString& b);
