/*
 * Loads and saves a TCols_vo column layout and sort state in an ini file, and turns that state
 * into SELECT lists and ORDER BY text. SetFromFile reads one section per column, named by its
 * DbZdm, and then the kSortSection keys. It then repairs every sort value against the columns now
 * present. SaveToFile clears the file and writes the same keys back. SetSort changes the sort
 * state on a title click, and OrderByText turns it into SQL, with an optional unique key appended
 * to make the order total.
 */
#include "report/Cols.h"

#include "core/IniFile.h"
#include "data/ClientDataSet.h"

#include <QFile>
#include <algorithm>

namespace {

// Holds the locked column count and all sort state; SetFromFile and SaveToFile must use the same
// key names here.
const QString kSortSection = QStringLiteral("ColSortConfig");
// A narrower column can be neither seen nor grabbed: it reads as the default width.
constexpr int kMinColWidth = 20;

bool IsAsc(const QString& v)
{
    return v.compare(QStringLiteral("asc"), Qt::CaseInsensitive) == 0;
}

bool IsSortValue(const QString& v)
{
    return IsAsc(v) || v.compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0;
}

QString Toggled(const QString& v)
{
    // Anything not "asc", including an empty value, toggles to "asc".
    return IsAsc(v) ? QStringLiteral("desc") : QStringLiteral("asc");
}

// A comma list as written by SaveToFile ("a,b,"); the current list when the value equals it joined.
QStringList ReadList(const TIniFile& ini, const QString& key, const QStringList& current)
{
    const QString joined = current.join(u',');
    const QString text = ini.ReadString(kSortSection, key, joined).trimmed();
    // An absent key returns the default, which equals `joined`, so the current list comes back
    // intact, including empty entries that a split would lose.
    if (text == joined) return current;
    QStringList parts = text.split(u',');
    if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
    // Example: "," splits to ["",""], and the line above drops the last entry, leaving [""], which
    // this clears; "" splits to [""] and is already emptied above.
    if (parts.size() == 1 && parts.first().isEmpty()) parts.clear();
    return parts;
}

} // namespace

void TCols_vo::SetFromFile(const QString& fileName)
{
    if (!QFile::exists(fileName)) return;
    const TIniFile ini(fileName);
    for (TColInfo_vo& c : ColInfos) {
        const QString& sec = c.DbZdm;
        const int lk = ini.ReadInteger(sec, QStringLiteral("fLk"), c.Lk);
        // A width under kMinColWidth in the file is ignored, and the current width stays.
        if (lk >= kMinColWidth) c.Lk = lk;
        const int dqfs = ini.ReadInteger(sec, QStringLiteral("fDqfs"), c.Dqfs);
        if (dqfs >= 0 && dqfs <= 2) c.Dqfs = quint8(dqfs);   // a broken value keeps the default
        c.Xh = ini.ReadInteger(sec, QStringLiteral("xh"), c.Xh);
        // Only columns whose mode is changeable (shown or hidden) take the file's value; any
        // nonzero value reads as hidden.
        if (c.XSFS == lxsXianShi || c.XSFS == lxsYinCang) {
            const int v = ini.ReadInteger(sec, QStringLiteral("fXianShiFangShi"), c.XSFS);
            c.XSFS = v == 0 ? lxsXianShi : lxsYinCang;
        }
        // Only 1 reads as not filled; every other stored value reads as filled.
        if (c.TXfs == ltxTianXie || c.TXfs == ltxBuTian) {
            const int v = ini.ReadInteger(sec, QStringLiteral("fTianXieFangShi"), c.TXfs);
            c.TXfs = v == 1 ? ltxBuTian : ltxTianXie;
        }
    }
    // Runs after every Xh is read, so ColInfos follows the order in the file before `first` is
    // taken below.
    SetSortByXh();

    FSuoDinLieSu = ini.ReadInteger(kSortSection, QStringLiteral("LockedColCount"), 0);
    // A stored count outside 0..ColCount() becomes 0, so no columns are locked.
    if (FSuoDinLieSu > ColCount() || FSuoDinLieSu < 0) FSuoDinLieSu = 0;

    SortFields = ReadList(ini, QStringLiteral("SortFields"), SortFields);
    SortValues = ReadList(ini, QStringLiteral("SortValues"), SortValues);
    // The first column after the Xh sort is the fallback for every sort field below; it is empty
    // when there are no columns.
    const QString first = ColInfos.isEmpty() ? QString() : ColInfos.first().DbZdm;
    SortField = ini.ReadString(kSortSection, QStringLiteral("LastSortField"), first).trimmed();
    SortValue = ini.ReadString(kSortSection, QStringLiteral("LastSortValue"), QStringLiteral("desc")).trimmed();
    SortType = ini.ReadInteger(kSortSection, QStringLiteral("LastSortType"), 0) == 1 ? MuiltFieldSort : SingleFieldSort;

    if (IndexOfDbZdm(SortField) < 0) SortField = first;
    if (!IsSortValue(SortValue)) SortValue = QStringLiteral("desc");

    // Keeps only fields that still exist (case-insensitive) and drops exact repeats.
    QStringList kept;
    for (const QString& f : std::as_const(SortFields))
        if (IndexOfDbZdm(f) >= 0 && !kept.contains(f)) kept << f;
    // With no valid field left, sorting falls back to the first column alone.
    if (kept.isEmpty() && !first.isEmpty()) kept << first;
    SortFields = kept;
    while (SortValues.size() < SortFields.size()) SortValues << QString();
    while (SortValues.size() > SortFields.size()) SortValues.removeLast();
    // Padded or unreadable directions become "desc".
    for (QString& v : SortValues)
        if (!IsSortValue(v)) v = QStringLiteral("desc");
}

void TCols_vo::SaveToFile(const QString& fileName)
{
    while (SortValues.size() < SortFields.size()) SortValues << QString();
    while (SortValues.size() > SortFields.size()) SortValues.removeLast();
    TIniFile ini(fileName);
    // Clearing first drops the sections of columns that are no longer in ColInfos.
    ini.Clear();
    for (const TColInfo_vo& c : std::as_const(ColInfos)) {
        ini.WriteInteger(c.DbZdm, QStringLiteral("fLk"), c.Lk);
        ini.WriteInteger(c.DbZdm, QStringLiteral("xh"), c.Xh);
        ini.WriteInteger(c.DbZdm, QStringLiteral("fDqfs"), c.Dqfs);
        ini.WriteInteger(c.DbZdm, QStringLiteral("fXianShiFangShi"), c.XSFS);
        ini.WriteInteger(c.DbZdm, QStringLiteral("fTianXieFangShi"), c.TXfs);
    }
    // Example: {"a",""} gives "a,,", which ReadList reads back as {"a",""}; an empty list gives
    // "".
    const auto trailingCommas = [](const QStringList& l) {
        QString s;
        for (const QString& e : l) s += e + u',';
        return s;
    };
    ini.WriteInteger(kSortSection, QStringLiteral("LockedColCount"), FSuoDinLieSu);
    ini.WriteString(kSortSection, QStringLiteral("LastSortField"), SortField);
    ini.WriteString(kSortSection, QStringLiteral("LastSortValue"), SortValue);
    ini.WriteInteger(kSortSection, QStringLiteral("LastSortType"), SortType);
    ini.WriteString(kSortSection, QStringLiteral("SortFields"), trailingCommas(SortFields));
    ini.WriteString(kSortSection, QStringLiteral("SortValues"), trailingCommas(SortValues));
    ini.UpdateFile();
}

void TCols_vo::SetSortByXh()
{
    // The sort is stable, so columns with equal Xh keep their current relative order.
    std::stable_sort(ColInfos.begin(), ColInfos.end(),
                     [](const TColInfo_vo& a, const TColInfo_vo& b) { return a.Xh < b.Xh; });
}

int TCols_vo::IndexOfDbZdm(const QString& name) const
{
    for (int i = 0; i < ColInfos.size(); ++i)
        if (ColInfos[i].DbZdm.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TCols_vo::IndexOfCxXsm(const QString& caption) const
{
    for (int i = 0; i < ColInfos.size(); ++i)
        if (ColInfos[i].CxXsm.compare(caption, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool TCols_vo::SetSort(const QString& fdName)
{
    // In single mode every click needs a new query: the same field (case-insensitive) flips its
    // direction, and a new field starts ascending.
    if (SortType == SingleFieldSort) {
        if (fdName.compare(SortField, Qt::CaseInsensitive) == 0) {
            SortValue = Toggled(SortValue);
        } else {
            SortField = fdName;
            SortValue = QStringLiteral("asc");
        }
        return true;
    }
    // In multi mode only a field already in SortFields is toggled; any other click changes nothing
    // and returns false.
    for (int i = 0; i < SortFields.size(); ++i)
        if (SortFields[i].compare(fdName, Qt::CaseInsensitive) == 0) {
            while (SortValues.size() <= i) SortValues << QString();
            SortValues[i] = Toggled(SortValues[i]);
            return true;
        }
    return false;
}

QString TCols_vo::GetSql() const
{
    QStringList f;
    for (const TColInfo_vo& c : ColInfos) f << c.DbZdm;
    return QStringLiteral("select ") + f.join(u',');
}

QString TCols_vo::GetSqlHadA() const
{
    QStringList f;
    for (const TColInfo_vo& c : ColInfos) f << QStringLiteral("a.") + c.DbZdm;
    return QStringLiteral("select ") + f.join(u',');
}

QString PinYinSortExpr(const QString& field)
{
    // names of products, partners and people (also as the voucher views show them)
    static const QStringList names = {QStringLiteral("SPMC"), QStringLiteral("DWMC"), QStringLiteral("YGXM"),
                                      QStringLiteral("WLDW"), QStringLiteral("DWM"),  QStringLiteral("JSR"),
                                      QStringLiteral("LRY"),  QStringLiteral("SHR"),  QStringLiteral("CYDW"),
                                      QStringLiteral("LXR"),  QStringLiteral("SP")};
    // The match ignores case, and the field keeps its own spelling: "spmc" gives "spmc collate
    // ZH_CN".
    return names.contains(field, Qt::CaseInsensitive) ? field + QStringLiteral(" collate ZH_CN") : field;
}

QString TCols_vo::OrderByText() const
{
    if (SortType == SingleFieldSort)
        return SortField.isEmpty() ? QString() : PinYinSortExpr(SortField) + u' ' + SortValue;
    QStringList parts;
    // A field past the end of SortValues gets an empty string here, so its part carries no
    // direction.
    for (int i = 0; i < SortFields.size(); ++i) parts << PinYinSortExpr(SortFields[i]) + u' ' + SortValues.value(i);
    return parts.join(u',');
}

QString TCols_vo::OrderByText(const QStringList& uniqueKeys, bool reversed, const QStringList& collated) const
{
    QStringList fields = SortType == SingleFieldSort ? QStringList{SortField} : SortFields;
    QStringList values = SortType == SingleFieldSort ? QStringList{SortValue} : SortValues;
    // Single mode with no SortField yields no fields.
    if (fields.size() == 1 && fields.first().isEmpty()) fields.clear();
    while (values.size() < fields.size()) values << QString();
    bool total = false;
    for (const QString& f : std::as_const(fields))
        if (uniqueKeys.contains(f, Qt::CaseInsensitive)) total = true;
    // Example: fields {dwmc}, values {desc}, uniqueKeys {id} gives "dwmc collate ZH_CN desc,id
    // desc"; with no fields, the key goes "asc".
    if (!total && !uniqueKeys.isEmpty()) {
        // Extra values are cut so that the appended direction lines up with the appended key.
        values = values.mid(0, fields.size());
        values << (values.isEmpty() ? QStringLiteral("asc") : values.last());
        fields << uniqueKeys.first();
    }
    QStringList parts;
    for (int i = 0; i < fields.size(); ++i) {
        // anything but "desc" reads ascending
        const bool desc = values.at(i).trimmed().compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0;
        const QString& f = fields.at(i);
        // Each direction is flipped exactly when `reversed` is set.
        parts << (collated.contains(f, Qt::CaseInsensitive) ? f : PinYinSortExpr(f)) +
                     (desc != reversed ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    }
    return parts.join(u',');
}

void TCols_vo::FormatCds(TClientDataSet& cds) const
{
    // Fields without a matching column keep their format.
    for (int f = 0; f < cds.FieldCount(); ++f) {
        const int i = IndexOfDbZdm(cds.FieldDef(f).Name);
        if (i < 0) continue;
        const TColInfo_vo& c = ColInfos[i];
        if (c.Sjlx == sjlxXs)
            cds.SetDisplayFormat(f, c.XSWS > 0 ? QStringLiteral("0.") + QString(c.XSWS, u'0') : QStringLiteral("0"));
        else if (c.Sjlx == sjlxRq)
            cds.SetDisplayFormat(f, QStringLiteral("yyyy-mm-dd"));
        else if (c.Sjlx == sjlxRqsj)
            cds.SetDisplayFormat(f, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    }
}

void TCols_vo::TakeDecimalsFrom(const std::function<void(TCols_vo&)>& defaults)
{
    if (!defaults) return;
    // A fresh set is filled by `defaults`, and only XSWS is copied, matched by DbZdm; columns the
    // defaults lack keep their decimals.
    TCols_vo fresh;
    defaults(fresh);
    for (TColInfo_vo& c : ColInfos) {
        const int i = fresh.IndexOfDbZdm(c.DbZdm);
        if (i >= 0) c.XSWS = fresh.ColInfos[i].XSWS;
    }
}
