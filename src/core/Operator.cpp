/*
 * Names every operator right by its number and tells whether a user's rights string grants a
 * right; a user travels as a four-value variant list in the order ID, name, password, rights
 * string, which ToOle writes and FromOle reads back.
 */
#include "core/Operator.h"

const QStringList& QuanXianMin()
{
    static const QStringList names = [] {
        // One slot more than there are rights, so a right's number is its index and index 0 stays
        // empty.
        QStringList n(kQuanXianCount + 1);
        n[1] = QStringLiteral("起");
        n[2] = QStringLiteral("无需");
        const char16_t* fixed[] = {u"系统设置", u"操作员管理", u"编号规则设置", u"数据备份",
                                   u"数据恢复", u"打印模板管理", u"清除所有数据"};
        for (int i = 0; i < 7; ++i) n[3 + i] = QString::fromUtf16(fixed[i]);
        const char16_t* kinds[] = {u"收入单", u"销售出库单", u"销售退货单", u"支出单",
                                   u"采购入库单", u"采购退货单", u"商品出库单", u"商品入库单",
                                   u"仓库盘点单", u"商品拆装单", u"收款单", u"付款单"};
        const char16_t* actions[] = {u"添加", u"修改", u"删除", u"审核", u"反审", u"打印"};
        // Twelve voucher kinds times six actions fill 10..81: kind 1, action 3 gives 10 + 6 + 3 =
        // 19, the audit right of 销售出库单.
        for (int k = 0; k < 12; ++k)
            for (int a = 0; a < 6; ++a)
                n[10 + k * 6 + a] = QString::fromUtf16(kinds[k]) + QString::fromUtf16(actions[a]);
        const char16_t* rest[] = {
            u"商品分类添加", u"商品分类修改", u"商品添加", u"商品修改", u"商品删除", u"商品资料导出",
            u"往来单位分类添加", u"往来单位分类修改", u"往来单位添加", u"往来单位修改", u"往来单位删除",
            u"往来单位导出", u"员工分类添加", u"员工分类修改", u"员工添加", u"员工修改", u"员工删除",
            u"员工资料导出", u"应收单据结算对账", u"应付单据结算对账", u"销售(退货)明细报表",
            u"采购(退货)明细报表", u"收款单据统计报表", u"付款单据统计报表", u"应收应付统计报表",
            u"商品出入库统计报表", u"收款情况统计", u"付款情况统计", u"销售情况统计", u"采购情况统计",
            u"商品销售情况统计", u"商品采购情况统计"};
        for (int i = 0; i < 32; ++i) n[82 + i] = QString::fromUtf16(rest[i]);
        n[114] = QStringLiteral("止");
        n[115] = QStringLiteral("查看成本与毛利");
        return n;
    }();
    return names;
}

bool TUser::GetQuanXian(int n) const
{
    if (n <= 0 || n > kQuanXianCount) return false;
    if (n == kQxWuXu) return true;
    // Right n is character n - 1, so a string shorter than n grants nothing: right 115 is false
    // for a string of 114.
    return QuanXian.size() >= n && QuanXian.at(n - 1) == u'1';
}

QVariantList TUser::ToOle() const
{
    return {ID, Name, Pass, QuanXian};
}

bool TUser::FromOle(const QVariant& v)
{
    const QVariantList l = v.toList();
    if (l.size() != 4) return false;
    ID = l[0].toString();
    Name = l[1].toString();
    Pass = l[2].toString();
    QuanXian = l[3].toString();
    return true;
}
