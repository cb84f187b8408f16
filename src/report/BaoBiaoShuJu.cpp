/*
 * Holds report datasets as in-memory tables of TReportValue, copied from client datasets or filled
 * in code, plus the registry that names them. Each dataset keeps field names, per-field captions
 * and one lower-case lookup from either to the field index. SetFields resets everything, so
 * aliases must be set after Load or SetFields, as FillXiTonSeZhi does. Reads outside the table
 * give a shared null value instead of failing.
 */
#include "report/BaoBiaoShuJu.h"

#include "core/AppInfo.h"
#include "data/ClientDataSet.h"

namespace {

// An invalid or null variant becomes the default value. Float goes through text rounded to four
// decimals, so 2.345678 becomes the fixed number 2.3457; text that fails to parse gives a default
// TFixed.
TReportValue FromVariant(const QVariant& v, TFieldType type)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case TFieldType::Fixed: return TReportValue::FromNumber(v.value<TFixed>());
    case TFieldType::Integer: return TReportValue::FromInt(v.toLongLong());
    case TFieldType::Float: return TReportValue::FromNumber(TFixed::ParseOr(QString::number(v.toDouble(), 'f', 4), TFixed()));
    case TFieldType::Date: return TReportValue::FromDate(v.toDate());
    case TFieldType::DateTime: return TReportValue::FromDateTime(v.toDateTime());
    case TFieldType::Boolean: return TReportValue::FromBool(v.toBool());
    default: return TReportValue::FromText(FieldValueText(v, type));
    }
}

// Value returns this by reference, so it lives for the whole program.
const TReportValue kNull;

}   // namespace

void TReportDataSet::Clear()
{
    fFields.clear();
    fAliases.clear();
    fLookup.clear();
    fRows.clear();
    CurrentRow = 0;
}

void TReportDataSet::SetFields(const QStringList& names)
{
    // Clearing first drops old rows and aliases. With duplicate names, ignoring case, the later
    // field wins the lookup: "Qty" then "QTY" maps "qty" to 1.
    Clear();
    fFields = names;
    fAliases.resize(names.size());
    for (int i = 0; i < names.size(); ++i)
        fLookup.insert(names.at(i).toLower(), i);
}

void TReportDataSet::AppendRow(const QVector<TReportValue>& values)
{
    fRows.append(values);
    // Pads with null values or cuts extra ones, so each row has one value per field.
    fRows.last().resize(fFields.size());
}

void TReportDataSet::SetValue(int row, int field, const TReportValue& v)
{
    if (row >= 0 && row < fRows.size() && field >= 0 && field < fFields.size())
        fRows[row][field] = v;
}

void TReportDataSet::Load(TClientDataSet& cds, const QStringList& fields)
{
    // Kept fields follow the client dataset's order, not the order of `fields`; source maps each
    // kept column to its index there.
    QVector<int> source;
    QStringList names;
    for (int i = 0; i < cds.FieldCount(); ++i) {
        const QString name = cds.FieldDef(i).Name;
        if (fields.isEmpty() || fields.contains(name, Qt::CaseInsensitive)) {
            source.append(i);
            names.append(name);
        }
    }
    SetFields(names);
    const int rows = cds.RecordCount();
    fRows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<TReportValue> row(source.size());
        for (int c = 0; c < source.size(); ++c)
            row[c] = FromVariant(cds.CellValue(r, source.at(c)), cds.FieldDef(source.at(c)).Type);
        fRows.append(std::move(row));
    }
}

void TReportDataSet::LoadXml(const QString& packet, const QStringList& fields)
{
    TClientDataSet cds;
    cds.SetXmlData(packet);
    Load(cds, fields);
}

void TReportDataSet::AddAliases(const QStringList& aliases)
{
    for (const QString& line : aliases) {
        const int eq = int(line.indexOf(u'='));
        // A line without "=" or with nothing before it is skipped; "GSM = 公司名称" gives GSM the
        // caption 公司名称 after trimming.
        if (eq > 0)
            SetAlias(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

void TReportDataSet::SetAlias(const QString& field, const QString& caption)
{
    int i = -1;
    for (int k = 0; k < fFields.size() && i < 0; ++k)
        if (fFields.at(k).compare(field, Qt::CaseInsensitive) == 0)
            i = k;
    if (i < 0 || caption.isEmpty())
        return;
    // The caption is stored even when its lookup key is taken, so Alias still reports it.
    fAliases[i] = caption;
    // A field's own name wins over another field's caption.
    if (!fLookup.contains(caption.toLower()))
        fLookup.insert(caption.toLower(), i);
}

QString TReportDataSet::Alias(int field) const
{
    return field >= 0 && field < fAliases.size() ? fAliases.at(field) : QString();
}

int TReportDataSet::FieldIndex(const QString& nameOrAlias) const
{
    return fLookup.value(nameOrAlias.toLower(), -1);
}

const TReportValue& TReportDataSet::Value(int row, int field) const
{
    // Out-of-range indexes give the shared null value, so an expression naming a missing row
    // prints empty.
    if (row < 0 || row >= fRows.size() || field < 0)
        return kNull;
    const auto& r = fRows.at(row);
    return field < r.size() ? r.at(field) : kNull;
}

TReportData::TReportData() = default;
TReportData::~TReportData() = default;

TReportDataSet& TReportData::Add(const QString& name)
{
    // Names match ignoring case, so adding "主表" twice returns the same dataset.
    if (TReportDataSet* ds = Find(name))
        return *ds;
    fSets.push_back(std::make_unique<TReportDataSet>(name));
    return *fSets.back();
}

TReportDataSet* TReportData::Find(const QString& name) const
{
    for (const auto& ds : fSets)
        if (ds->Name().compare(name, Qt::CaseInsensitive) == 0)
            return ds.get();
    return nullptr;
}

void TReportData::Remove(const QString& name)
{
    for (auto it = fSets.begin(); it != fSets.end(); ++it)
        if ((*it)->Name().compare(name, Qt::CaseInsensitive) == 0) {
            fSets.erase(it);
            return;
        }
}

QStringList TReportData::Names() const
{
    QStringList out;
    for (const auto& ds : fSets)
        out << ds->Name();
    return out;
}

void TReportData::FillXiTonSeZhi()
{
    // Field sizes follow the settings table, so no long address or e-mail is cut.
    TClientDataSet cds;
    // Each entry: field name, string size, the caption that becomes its alias, and its value; the
    // operator field has no value.
    const struct { const char* Name; int Size; const char16_t* Caption; QString Value; } fields[] = {
        {"GSM", 100, u"公司名称", XtszInfo.GonSiMin},   {"GSDZ", 200, u"公司地址", XtszInfo.GonSiDiZhi},
        {"LXR", 50, u"联系人", XtszInfo.LianXiRen},    {"DH", 50, u"电话", XtszInfo.DianHua},
        {"CZ", 50, u"传真", XtszInfo.CuanZen},         {"YB", 20, u"邮编", XtszInfo.YouBian},
        {"WZ", 100, u"网站", XtszInfo.WangZan},        {"YJ", 100, u"邮件", XtszInfo.YouJian},
        {"Dlyh", 50, u"当前操作员", QString()},
    };
    for (const auto& f : fields)
        cds.AddField(QString::fromLatin1(f.Name), TFieldType::String, f.Size);
    cds.CreateDataSet();
    cds.Append();
    for (const auto& f : fields)
        if (!f.Value.isEmpty())
            cds.FieldByName(QString::fromLatin1(f.Name)).SetAsString(f.Value);
    cds.Post();
    // Add reuses an existing 系统设置 dataset, and Load replaces its fields and rows.
    TReportDataSet& ds = Add(kDsXiTonSeZhi);
    ds.Load(cds);
    // Aliases come after Load because Load starts with SetFields, which clears them.
    for (const auto& f : fields)
        ds.SetAlias(QString::fromLatin1(f.Name), QString::fromUtf16(f.Caption));
}
