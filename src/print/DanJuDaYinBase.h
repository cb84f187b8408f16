// TFrmDanJuDaYinBase: printing one voucher. "主表" is its main row, "从表" its lines and "空行" the
// blank rows that fill the lines up to the minimum ("最少条目数", kept per template).
#pragma once
#include "report/Cols.h"
#include "print/DaYinBase.h"

#include <memory>

class QAction;
class QSpinBox;
struct TDanJuKind;

class TClientDataSet;
// The partner's contact (lxr, lxdh, lxdz of wldwzl) for a voucher whose print fields include
// 对方联系人, 对方电话 or 对方地址; empty when they do not.
QString PartnerContactSql(const TDanJuKind& kind, const TCols_vo& zbzd, const QString& lsh);
// Fills the voucher's empty contact fields from that packet.
void FillPartnerContact(TClientDataSet& zb, const QString& partnerPacket);

class TFrmDanJuDaYinBase : public TFrmDaYinBase {
    Q_OBJECT
public:
    // Title, class and the "最少条目数" panel come from the kind.
    explicit TFrmDanJuDaYinBase(const TDanJuKind& kind, QWidget* parent = nullptr);
    ~TFrmDanJuDaYinBase() override;

    const TDanJuKind& Kind;
    TCols_vo Zbzd, Cbzd;
    TLbzdSetProcedure ZbzdSetPro, CbzdSetPro;
    bool HasConBiao = false;

    QWidget* pnl3 = nullptr;        // 最少条目数
    QSpinBox* SEdtedt1 = nullptr;

    // The voucher's main row and its lines as data packets ("主表", "从表").
    void SetDanJu(const QString& zb, const QString& cb);
    // Rebuilds "空行": rows xh = n + 1 … m for n lines and a minimum of m.
    bool buKonhang();
    // Settings key of the minimum for the current template.
    QString MinNumKey() const;
    bool MinNumShown() const;

protected:
    void FuChuZhi() override;
    void FrxAddFunction() override;
    bool SetZhi() override;
    void FormShow() override;
    void FormClose() override;
    void btn1Click() override;

private:
    void DuMinNum();
    QAction* fPnl3Action = nullptr;
};

// The print window of `kind`.
std::unique_ptr<TFrmDanJuDaYinBase> NewDanJuDaYin(const TDanJuKind& kind, QWidget* parent = nullptr);
