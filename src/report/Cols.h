// TCols_vo: the columns of one grid or list (captions, widths, alignment, types, display and
// fill modes, locked columns, sort state), persisted in a column settings file.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TClientDataSet;
class TListGrid;
class TMyStringGrid2;

enum TSuJuLeiXin_vo : quint8 { sjlxZs = 0, sjlxWb = 1, sjlxXs = 2, sjlxRq = 3, sjlxRqsj = 4, sjlxLj = 5 };
enum TLieXianShiFangShi : quint8 { lxsXianShi = 0, lxsYinCang = 1, lxsBiXian = 2, lxsBiYin = 3 };
enum TLieTianXieFangShi : quint8 { ltxTianXie = 0, ltxBuTian = 1, ltxBiTian = 2, ltxBiBuTian = 3 };
enum TSortType : quint8 { SingleFieldSort = 0, MuiltFieldSort = 1 };

struct TColInfo_vo {
    QString DbZdm;                       // field name in the query result (the column's key)
    QString CxXsm;                       // caption
    qint32 Xh = 0;                       // position used to order the columns
    qint32 Lk = 80;                      // width in pixels
    quint8 Dqfs = 2;                     // 0 left, 1 right, 2 centre
    TSuJuLeiXin_vo Sjlx = sjlxWb;
    TLieXianShiFangShi XSFS = lxsXianShi;
    TLieTianXieFangShi TXfs = ltxTianXie;
    qint32 XSWS = -1;                    // decimals shown; -1 for columns that are not decimal
    bool SFZD = false;                   // read-only in a voucher detail grid
    bool CanInport = false;              // offered as a target of the spreadsheet import
};

class TCols_vo {
public:
    QVector<TColInfo_vo> ColInfos;
    QStringList SortFields;              // multi-column sort, in priority order
    QStringList SortValues;              // "asc"/"desc" by position
    QString SortField;                   // single-column sort
    QString SortValue;
    TSortType SortType = SingleFieldSort;

    int SuoDinLieSu() const { return FSuoDinLieSu; }
    void SetSuoDinLieSu(int n) { FSuoDinLieSu = n; }
    int ColCount() const { return int(ColInfos.size()); }
    int GetColsCount() const { return ColCount(); }

    // Loads a column settings file over the current values; a missing file changes nothing.
    void SetFromFile(const QString& fileName);
    // Writes the whole file (replacing it); throws EAppError when it cannot be written.
    void SaveToFile(const QString& fileName);
    void SetSortByXh();
    int IndexOfDbZdm(const QString& name) const;
    int IndexOfCxXsm(const QString& caption) const;
    // Sort state after a click on the title of field `fdName`; true when the query must run again.
    bool SetSort(const QString& fdName);
    QString GetSql() const;       // "select " + every DbZdm
    QString GetSqlHadA() const;   // the same with "a." before every field
    // ORDER BY list of the current sort state ("djbh desc" or "a asc,b desc", names through
    // PinYinSortExpr); empty when none.
    QString OrderByText() const;
    // The same made a total order: when no sort field is one of `uniqueKeys`, the first of them
    // follows in the direction of the last sort field (so an index on (name, id) still serves).
    // `reversed` turns every direction round: the rows come in exactly the opposite order.
    // Fields in `collated` are names whose column carries the pinyin collation itself: written
    // bare, so an index on the column serves the sort.
    QString OrderByText(const QStringList& uniqueKeys, bool reversed, const QStringList& collated = {}) const;
    // Display formats of the matching fields: decimals, dates, date-times.
    void FormatCds(TClientDataSet& cds) const;
    // The decimals of every column as the default set gives them now (after the system settings
    // changed); the operator's layout and sort stay.
    void TakeDecimalsFrom(const std::function<void(TCols_vo&)>& defaults);

    // Grids (implemented with the grids).
    void FillDbgrdCol(TListGrid* grid);
    void SetColSortandWidthFromDbGrd(const TListGrid* grid);
    void FillStrGrdCol(TMyStringGrid2* grid);
    void SetColSortAndWidthFromStrGrd(const TMyStringGrid2* grid);

private:
    qint32 FSuoDinLieSu = 0;
};

// The ORDER BY expression of `field`: names of products, partners and people in pinyin order
// (the account set's ZH_CN collation, which the name indexes use), any other field as it is.
QString PinYinSortExpr(const QString& field);

// A default column set: fills a column list.
using TLbzdSetProcedure = std::function<void(TCols_vo&)>;
