// TFrmBaoBiaoDaYinBase: printing a statistics result. "主表" is a copy of the result in the order
// the window shows it, "统计条件" the conditions row, cut to the fields the print window declares.
#pragma once
#include "report/Cols.h"
#include "data/BaoBiaoKind.h"
#include "print/DaYinBase.h"

#include <memory>

class TFrmBaoBiaoDaYinBase : public TFrmDaYinBase {
    Q_OBJECT
public:
    explicit TFrmBaoBiaoDaYinBase(const TBaoBiaoKind& def, QWidget* parent = nullptr);
    ~TFrmBaoBiaoDaYinBase() override;

    const TBaoBiaoKind& Def;   // its row of the report kinds
    TCols_vo Zbzd;
    TLbzdSetProcedure ZbzdSetPro;

    // Fields of "统计条件" templates may read.
    QStringList TiaoJianFields() const;
    // The result (rows in screen order) and the conditions row as data packets.
    void SetJieGuo(const QString& jieGuo, const QString& tiaoJian);
    // Called after the datasets are filled, before preview or print.
    virtual void SetOtherCds() {}

protected:
    void FuChuZhi() override;
    bool SetZhi() override { return true; }
};

// The print window of that class; nullptr when the table has none.
std::unique_ptr<TFrmBaoBiaoDaYinBase> NewBaoBiaoDaYin(const QString& className, QWidget* parent = nullptr);
