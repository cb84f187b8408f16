// The datasets a report reads: copies of data packets under the names templates use
// ("主表", "从表", "空行", "统计条件", "系统设置"), with captions as aliases.
#pragma once
#include "report/BaoBiaoZhi.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class TClientDataSet;

class TReportDataSet {
public:
    explicit TReportDataSet(const QString& name) : fName(name) {}

    const QString& Name() const { return fName; }
    // Copies fields and visible rows; `fields` (names, ignoring case) keeps only those fields,
    // empty keeps all.
    void Load(TClientDataSet& cds, const QStringList& fields = {});
    // The same from a data packet; throws EAppError on a malformed packet.
    void LoadXml(const QString& packet, const QStringList& fields = {});
    void Clear();
    // Fields in code: name, then rows of values in field order.
    void SetFields(const QStringList& names);
    void AppendRow(const QVector<TReportValue>& values);
    void SetValue(int row, int field, const TReportValue& v);

    // "FIELD=Caption" lines; a caption names the field in templates besides its name.
    void AddAliases(const QStringList& aliases);
    void SetAlias(const QString& field, const QString& caption);
    QString Alias(int field) const;

    int FieldCount() const { return int(fFields.size()); }
    QString FieldName(int field) const { return fFields.at(field); }
    // By caption or field name, ignoring case; -1 when absent.
    int FieldIndex(const QString& nameOrAlias) const;

    int RowCount() const { return int(fRows.size()); }
    const TReportValue& Value(int row, int field) const;

    // Row the expressions read: the data band's row while it iterates, else the first.
    int CurrentRow = 0;
    const TReportValue& Current(int field) const { return Value(CurrentRow, field); }

private:
    QString fName;
    QStringList fFields;
    QVector<QString> fAliases;           // per field, may be empty
    QHash<QString, int> fLookup;         // lower-case name or caption -> field
    QVector<QVector<TReportValue>> fRows;
};

class TReportData {
public:
    TReportData();
    ~TReportData();
    TReportData(const TReportData&) = delete;
    TReportData& operator=(const TReportData&) = delete;

    // The dataset `name` (ignoring case), created empty when absent.
    TReportDataSet& Add(const QString& name);
    TReportDataSet* Find(const QString& name) const;
    void Remove(const QString& name);
    QStringList Names() const;
    // "系统设置": one row from the system settings held in memory.
    void FillXiTonSeZhi();

private:
    std::vector<std::unique_ptr<TReportDataSet>> fSets;
};

inline const QString kDsXiTonSeZhi = QStringLiteral("系统设置");
inline const QString kDsZhuBiao = QStringLiteral("主表");
inline const QString kDsConBiao = QStringLiteral("从表");
inline const QString kDsKongHang = QStringLiteral("空行");
inline const QString kDsTonJiTiaoJian = QStringLiteral("统计条件");
