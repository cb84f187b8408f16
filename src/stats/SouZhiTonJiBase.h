// The money-flow statistics (receipts, payments, sales and purchases, each by time, by partner and
// by handler), the product sales and purchase statistics (by time, by product) and the gross profit
// of sales (by time, product, partner and handler): sums grouped by SQL, shown as a grid with a
// footer and as a line chart, sorted in memory. One table row per window.
#pragma once
#include "stats/TonJiBase.h"
#include "stats/TonJiChart.h"

class QCheckBox;
class QRadioButton;

// What a window groups by.
enum class TSouZhiFenZu { ShiJian, DanWei, JinSouRen, SangPin };

// A kind box: its caption and the voucher-kind code it stands for.
struct TDjlxBox {
    const char16_t* Caption;     // nullptr ends a list
    int Djlx;
};

struct TSouZhiTonJiDef {
    TTonJiDef TonJi;             // Zst is the view summed
    TSouZhiFenZu FenZu;
    const char* Sums;            // "sum(ssje) ssje1, sum(dzje) dzje1, sum(jmje) jmje1"
    const char* SumFields;       // footer sums, "SSJE1,DZJE1,JMJE1"
    const char* Others;          // other result columns, empty where nothing was booked ("PJJ"); nullptr: none
    const char* CostSums;        // more sums for an operator with 查看成本与毛利 only; nullptr: none
    const char16_t* Series;      // chart lines, "实收金额:ssje1,减免金额:jmje1,抵账金额:dzje1"
    const TDjlxBox* Kinds;       // kind boxes; nullptr: none
    const char16_t* ZeroText;    // caption of ChkWeiLinJiLuXianShi
    bool SangPin;                // product lines (their views hold audited vouchers only)
};

// The windows, one a row.
const TSouZhiTonJiDef* SouZhiTonJiDefs(int& count);

// Granularity of the by-time windows.
enum class TLiDu { AnNian, AnYue, AnRi };
// The period list of a granularity and its default item.
const QStringList& LiDuItems(TLiDu liDu);
QString LiDuDefault(TLiDu liDu);

// The windows grouped by partner, handler or product; the base of the by-time windows.
class TFrmSouZhiTonJiBase : public TFrmTonJiBase {
    Q_OBJECT
public:
    explicit TFrmSouZhiTonJiBase(const TSouZhiTonJiDef& def, QWidget* parent = nullptr);

    const TSouZhiTonJiDef& SzDef;
    QString fCaXunTiaoJian;                 // the conditions in words (ZonTiaoJian)

    // The result in the order of the column list's sort, without a new query.
    void Setsort();
    void Chk1Click();
    // The column the rows are named by (RQ, DWM, JSR, SP).
    QString LabelField() const;

protected:
    QCheckBox* ChkWeiLinJiLuXianShi = nullptr;

    bool BeforetonJiCheck() override;
    virtual bool BeforeTonJiCheckChild();
    bool SetSqlTiaoJian() override;
    bool SetJieGuoCap() override;
    bool OpenDb() override;
    void SortAgain() override;
    void FormShow() override;

    // The grouped statement's group column, grouping and order; by time they follow the granularity.
    virtual QString GroupSelect() const;
    virtual QString GroupBy() const;
    virtual QString OrderBy() const;
    // Appended to the conditions in words ("“报表类型：月报表”").
    virtual QString ReportType() const { return QString(); }
    // Rows with 0 for what the statement did not return.
    virtual void AddZeroRows(TClientDataSet&) {}
    bool ZeroRows() const;

private:
    QWidget* ts2 = nullptr;   // 折线图
    TTonJiChart* DbChart1 = nullptr;
    QCheckBox* Chk1 = nullptr;      // 3D
    QWidget* pnl5 = nullptr;        // kind boxes
    QVector<QCheckBox*> DjlxChks;   // ChkDjlx<code>

    // The chart's lines over the result, named by the grid's column captions.
    void BindChart();
    QString Statement() const;
    // The grouped sums of the statement: the row's, and its cost sums for an operator allowed them.
    QString SumsSql() const;
    QString TiaoJianText() const;
    void SetTonJiTiaoJianCds();
};

// The windows grouped by year, month or day (with the product group for products).
class TFrmSouZhiTonJiAnShiJianBase : public TFrmSouZhiTonJiBase {
    Q_OBJECT
public:
    explicit TFrmSouZhiTonJiAnShiJianBase(const TSouZhiTonJiDef& def, QWidget* parent = nullptr);

    TLiDu LiDu() const;
    // The granularity's period list, its default applied at once.
    void SetLiDu(TLiDu liDu);

    // With the zero rows shown, one row per day, month or year of the period: at most this many.
    static constexpr int kMaxRi = 3660, kMaxYue = 1200, kMaxNian = 100;

protected:
    bool BeforeTonJiCheckChild() override;
    QString GroupSelect() const override;
    QString GroupBy() const override;
    QString OrderBy() const override;
    QString ReportType() const override;
    void AddZeroRows(TClientDataSet& cds) override;

private:
    QRadioButton* RBtnAnNian = nullptr;
    QRadioButton* RBtnAnYue = nullptr;
    QRadioButton* RBtnAnRi = nullptr;
};
