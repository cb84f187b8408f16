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

class QVariant;
template <typename T> class QList;

// An insert of plain values, "insert into t (a, b) values ('x', -1.5, null)", as the same insert
// with a parameter per value ("… values (?, ?, ?)") and those values: text and numbers as text,
// null as a null value. False for anything else (an expression, a select, a second statement,
// a value too long for a parameter), which then runs as it is written. `table` and `columns`, when
// asked for, receive the table's name and the column of each value (false then also when the
// columns and the values do not pair up).
bool SplitLiteralInsert(const QString& sql, QString& shape, QList<QVariant>& values, QString* table = nullptr,
                        QList<QString>* columns = nullptr);

// A query naming rows by literal serial numbers, "… where lsh = '20120428100000123'", as the same
// query with a parameter for each ("… where lsh = ?") and those numbers: its text then stays the
// same from voucher to voucher. False when it names none.
bool SplitSerialNumbers(const QString& sql, QString& shape, QList<QVariant>& values);
