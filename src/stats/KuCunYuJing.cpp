/*
 * Lists the products from KuCunYuJingTable that are outside their stock limits, filtered by the
 * product group. SetSqlTiaoJian builds the where clause and a one-line condition text; OpenDb runs
 * the query; SetJieGuoCap clears the selection and sums JYCGL. The "生成采购入库单" button then turns
 * rows picked by CaiGouHang into a new purchase voucher. Because each run clears the selection,
 * the button's default after a run is every row below its lower limit.
 */
#include "stats/KuCunYuJing.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/ErrorNumbers.h"
#include "core/Operator.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "data/KuCunYuJing.h"
#include "grid/ListGrid.h"
#include "ui/FormRegistry.h"
#include "ui/UiHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// needs no period: the stock now
const TTonJiDef kDef = {"TFrmKuCunYuJing",     u"库存预警",    "KcYjSName",
                        kQxSangPinCuRuKuTonJi, TBaoBiao::KcYj, ""};
// Compared exactly with the ZT column; with no selection, only rows carrying this text become
// voucher lines.
const QString kDiYuXiaXian = QStringLiteral("低于下限");

}   // namespace

TFrmKuCunYuJing::TFrmKuCunYuJing(QWidget* parent) : TFrmTonJiBase(kDef, parent)
{
    fCanSort = true;
    btn1->show();
    btn2->show();
    lbl3->setText(
        QStringLiteral("注：\n    只列出库存低于库存下限或高于库存上限的商品；库存为已审核单据的结果。"));
    btnCgRk = AddBarButton("btnCgRk", QStringLiteral("生成采购入库单"));
    OnClick(btnCgRk, this, &TFrmKuCunYuJing::ShenChengCaiGouRuKuDan, ErrNo::kStatsWindow);
    // Multi-select lets the operator pick the rows to buy by hand.
    DbGrdEh1->SetMultiSelect(true);

    Tj.pnlSangPinZiLiao = new TSangPinGroup(this);
    Tj.pnlSangPinZiLiao->AddFenLei();
    AddTiaoJian(Tj.pnlSangPinZiLiao);
}

bool TFrmKuCunYuJing::SetSqlTiaoJian()
{
    // The fixed true test lets Tj.Clause append its " and ..." pieces without checking whether any
    // came before.
    fSqlTiaoJian = QStringLiteral(" where 1 = 1") + Tj.Clause();
    // the conditions in one line for the heading of the print and the export
    const TSangPinGroup& sp = *Tj.pnlSangPinZiLiao;
    QStringList parts;
    if (sp.On() && sp.ByFenLei()) {
        parts << QStringLiteral("商品分类：") + sp.FenLeiText() +
                     (sp.ChkSangPinHanZiLei->isChecked() ? QStringLiteral("（含子分类）") : QString());
    } else if (sp.On()) {
        if (sp.ChkPinMin->isChecked()) parts << QStringLiteral("商品名称：") + sp.PinMinText();
        if (sp.ChkXinHao->isChecked()) parts << QStringLiteral("型号：") + sp.XinHaoText();
    }
    // The pieces are joined with an ideographic space; when the product group is off the text is
    // empty.
    FillTiaoJianCds(*CdsTonJiTiaoJian,
                    {{QStringLiteral("ZonTiaoJian"), TFieldType::String, 1024, parts.join(u'　')}});
    return true;
}

bool TFrmKuCunYuJing::OpenDb()
{
    return RunQuery(KuCunYuJingTable(), fSqlTiaoJian);
}

bool TFrmKuCunYuJing::SetJieGuoCap()
{
    // nothing picked yet: "生成采购入库单" takes every row below its lower limit
    DbGrdEh1->View()->clearSelection();
    return SetFooter({QStringLiteral("JYCGL")});
}

// The result is empty if there is no result set or SPID, ZT or JYCGL is missing. Selected rows are
// taken whatever their ZT; without a selection only the 低于下限 rows are taken. Either way, only rows
// whose quantity is above zero are kept. Example: A 低于下限 5, B 高于上限 0, C 低于下限 0 with nothing
// selected gives [(A, 5)].
QVector<QPair<QString, TFixed>> TFrmKuCunYuJing::CaiGouHang() const
{
    QVector<QPair<QString, TFixed>> lines;
    if (!HasResult()) return lines;
    const TClientDataSet& cds = *ClientDataSetZb;
    const int id = cds.FieldIndex(QStringLiteral("SPID"));
    const int zt = cds.FieldIndex(QStringLiteral("ZT"));
    const int sl = cds.FieldIndex(QStringLiteral("JYCGL"));
    if (id < 0 || zt < 0 || sl < 0) return lines;
    QVector<int> rows = DbGrdEh1->SelectedRows();
    const bool chosen = !rows.isEmpty();
    if (!chosen)
        for (int r = 0; r < cds.RecordCount(); ++r) rows << r;
    for (const int r : std::as_const(rows)) {
        if (!chosen && cds.RowValue(r, zt).toString() != kDiYuXiaXian) continue;
        const TFixed quantity = cds.RowValue(r, sl).value<TFixed>();
        if (quantity > TFixed()) lines.append({cds.RowValue(r, id).toString(), quantity});
    }
    return lines;
}

void TFrmKuCunYuJing::ShenChengCaiGouRuKuDan()
{
    // The checks run in order (a result, the right to add purchase vouchers, lines to buy), and
    // each stops with its own message.
    if (!HasResult() || ClientDataSetZb->IsEmpty()) {
        TiShiKuang(QStringLiteral("当前没有可供操作的记录！"));
        return;
    }
    const TDanJuKind& kind = DanJuKind(TDanJu::CaiGouRuKuDan);
    if (!CurUser.GetQuanXian(kind.TjQx)) {
        TiShiKuang(QStringLiteral("当前用户没有“") + QuanXianMin().value(kind.TjQx) +
                   QStringLiteral("”权限！"));
        return;
    }
    const QVector<QPair<QString, TFixed>> lines = CaiGouHang();
    if (lines.isEmpty()) {
        TiShiKuang(QStringLiteral("没有需要采购的商品！"));
        return;
    }
    FormRegistry::ShowDanJu(QString::fromLatin1(kind.FormClass), this,
                            FormRegistry::DanJuLinesArgs(Handle(), lines),
                            DanJuIsShowModal(QString::fromLatin1(kind.SName), fIniFile));
}
