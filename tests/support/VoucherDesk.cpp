/*
 * Creates and changes vouchers the way the windows would, through the data module. Info maps each
 * kind number to its main and line tables and its kind name, and the name gives the view used as
 * the command's argument. Save and SaveSettlement build the insert statements for dmDjbcA. Modify,
 * Audit, Void and Delete call the matching data module routine with a command info. Each passes
 * the module's message back through an optional reStr.
 */
#include "VoucherDesk.h"

#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "core/CommandList.h"
#include "data/DanJuKind.h"

namespace {

struct TKindInfo {
    const char* Main;
    const char* Lines;
    const char16_t* Name;   // the kind's name; its view (and numbering rule) is the one the windows use
};

TKindInfo Info(int kind)
{
    switch (kind) {
    case 1: return {"cgdzb", "cgdcb", u"采购入库单"};
    case 2: return {"cgdzb", "cgdcb", u"采购退货出库单"};
    case 3: return {"cgdzb", "cgdcb", u"支出单"};
    case 4: return {"xsdzb", "xsdcb", u"销售出库单"};
    case 5: return {"xsdzb", "xsdcb", u"销售退货入库单"};
    case 6: return {"xsdzb", "xsdcb", u"收入单"};
    case 7: return {"sprkdzb", "sprkdcb", u"商品入库单"};
    case 8: return {"spckdzb", "spckdcb", u"商品出库单"};
    case 9: return {"ckpddzb", "ckpddcb", u"仓库盘点单"};
    case 10: return {"spczdzb", "spczdcb", u"商品拆装单"};
    case kReceipt: return {"skdzb", "skdcb", u"收款单"};
    // Any kind not listed above falls to the last table pair.
    default: return {"fkdzb", "fkdcb", u"付款单"};
    }
}

QString Text(const QString& s)
{
    // An empty text is written as SQL null instead of an empty string.
    return s.isEmpty() ? QStringLiteral("null") : QuotedStr(s);
}

QString Date(const QDate& d)
{
    // The month and day are not zero-padded.
    return QuotedStr(d.toString(QStringLiteral("yyyy-M-d")));
}

TCommandInfo Cmd(int id, int kind)
{
    TCommandInfo cmd;
    cmd.MessageID = id;
    cmd.Par1 = TVoucherDesk::ViewName(kind);
    return cmd;
}

void Out(QString* target, const QString& value)
{
    // A null target is ignored, so callers may omit reStr.
    if (target) *target = value;
}

} // namespace

QString TVoucherDesk::MainTable(int kind)
{
    return QString::fromLatin1(Info(kind).Main);
}

QString TVoucherDesk::ViewName(int kind)
{
    const TDanJuKind* k = DanJuKindByName(QString::fromUtf16(Info(kind).Name));
    // An empty view name means the kind's name is not a known voucher kind.
    return k ? QString::fromLatin1(k->ZStName) : QString();
}

QString TVoucherDesk::KindName(int kind)
{
    return QString::fromUtf16(Info(kind).Name);
}

QString TVoucherDesk::Save(int kind, const QString& wldwid, const QVector<TVLine>& lines, QString* reStr, TFixed djje)
{
    const TKindInfo k = Info(kind);
    // The same literal lsh text goes into the main insert, every line insert and the read-back
    // select.
    const QString lsh = QStringLiteral("'||L|S|H||'");
    QStringList sqls;
    if (kind <= 6) {
        TFixed sum;
        for (const TVLine& l : lines) sum += l.Sl * l.Dj;
        if (!lines.isEmpty()) djje = sum;
        sqls << QStringLiteral("insert into %1(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx) values "
                               "(%2, '||D|J|B|H||', %3, '001', %4, %5, current_timestamp, '001', %6)")
                    .arg(QLatin1String(k.Main), lsh, Text(wldwid), SqlNum(djje), Date(Ywrq), QString::number(kind));
    } else {
        sqls << QStringLiteral("insert into %1(lsh, djbh, jsrid, ywrq, lrsj, lryid) values "
                               "(%2, '||D|J|B|H||', '001', %3, current_timestamp, '001')")
                    .arg(QLatin1String(k.Main), lsh, Date(Ywrq));
    }
    int xh = 0;
    int xhByLx[3] = {0, 0, 0};
    for (const TVLine& l : lines) {
        QString line;
        if (kind <= 6)
            line = QStringLiteral("insert into %1(lsh, xh, spid, dj, sl, je) values (%2, %3, %4, %5, %6, %7)")
                       .arg(QLatin1String(k.Lines), lsh, QString::number(++xh), QuotedStr(l.Spid), SqlNum(l.Dj),
                            SqlNum(l.Sl), SqlNum(l.Sl * l.Dj));
        else if (kind == 9)
            line = QStringLiteral("insert into ckpddcb(lsh, xh, spid, sysl) values (%1, %2, %3, %4)")
                       .arg(lsh, QString::number(++xh), QuotedStr(l.Spid), SqlNum(l.Sl));
        else if (kind == 10)
            line = QStringLiteral("insert into spczdcb(lsh, xh, spid, lx, sl) values (%1, %2, %3, %4, %5)")
                       .arg(lsh, QString::number(++xhByLx[l.Lx == 2 ? 2 : 1]), QuotedStr(l.Spid),
                            QString::number(l.Lx == 2 ? 2 : 1), SqlNum(l.Sl));
        else
            line = QStringLiteral("insert into %1(lsh, xh, spid, sl) values (%2, %3, %4, %5)")
                       .arg(QLatin1String(k.Lines), lsh, QString::number(++xh), QuotedStr(l.Spid), SqlNum(l.Sl));
        sqls << line;
    }
    QString out;
    QString msg;
    TCommandInfo cmd = Cmd(1134, kind);
    const QStringList tb{QStringLiteral("select * from %1 where lsh = '||L|S|H||'").arg(ViewName(kind))};
    // With ReadBack set, a select on the kind's view is passed; otherwise 0 is passed. An empty
    // result means the save failed.
    const bool ok = fDm.dmDjbcA(sqls, ReadBack ? QVariant(tb) : QVariant(0), out, msg, ViewName(kind), cmd, Right);
    Out(reStr, msg);
    return ok ? out : QString();
}

QString TVoucherDesk::SaveSettlement(int kind, const QString& wldwid, TFixed ssje, TFixed dzje,
                                     const QVector<TSLine>& lines, QString* reStr)
{
    const bool receipt = kind == kReceipt;
    const TKindInfo k = Info(kind);
    const QString lsh = QStringLiteral("'||L|S|H||'");
    QStringList sqls;
    // Receipts fill ssje and their lines name xsdlsh and skje; any other kind fills sfje, cgdlsh
    // and fkje. The business date is a fixed literal here, not Ywrq.
    sqls << QStringLiteral("insert into %1(lsh, djbh, wldwid, jsrid, %2, dzje, ywrq, lrsj, lryid) values "
                           "(%3, '||D|J|B|H||', %4, '001', %5, %6, '2012-04-28', current_timestamp, '001')")
                .arg(QLatin1String(k.Main), receipt ? QStringLiteral("ssje") : QStringLiteral("sfje"), lsh, Text(wldwid),
                     SqlNum(ssje), SqlNum(dzje));
    int xh = 0;
    for (const TSLine& l : lines)
        sqls << QStringLiteral("insert into %1(lsh, xh, %2, %3) values (%4, %5, %6, %7)")
                    .arg(QLatin1String(k.Lines), receipt ? QStringLiteral("xsdlsh") : QStringLiteral("cgdlsh"),
                         receipt ? QStringLiteral("skje") : QStringLiteral("fkje"), lsh, QString::number(++xh),
                         QuotedStr(l.Lsh), SqlNum(l.Amount));
    QString out;
    QString msg;
    TCommandInfo cmd = Cmd(1134, kind);
    const bool ok = fDm.dmDjbcA(sqls, 0, out, msg, ViewName(kind), cmd, Right);
    Out(reStr, msg);
    return ok ? out : QString();
}

bool TVoucherDesk::Modify(int kind, const QString& lsh, const QString& bz, QString* reStr)
{
    QString msg;
    TCommandInfo cmd = Cmd(1135, kind);
    // Only the remark column is changed, on the row with the given lsh in the kind's main table.
    const bool ok = fDm.dmDjBcU({QStringLiteral("update %1 set bz = %2 where lsh = %3")
                                     .arg(MainTable(kind), QuotedStr(bz), QuotedStr(lsh))},
                                0, msg, lsh, ViewName(kind), cmd, Right);
    Out(reStr, msg);
    return ok;
}

bool TVoucherDesk::Audit(int kind, const QString& lsh, bool shenHe, QString* reStr)
{
    QString msg;
    TCommandInfo cmd = Cmd(1135, kind);
    // shenHe selects between the two directions of the audit call on the main table's row.
    const bool ok = fDm.dmDjsh(Right, msg, 0, shenHe, cmd, MainTable(kind), lsh);
    Out(reStr, msg);
    return ok;
}

bool TVoucherDesk::Void(int kind, const QString& lsh, bool huiFu, QString* reStr)
{
    QString msg;
    TCommandInfo cmd = Cmd(1135, kind);
    // huiFu selects between voiding and restoring the row.
    const bool ok = fDm.dmDjZfHf(Right, msg, 0, huiFu, cmd, MainTable(kind), lsh);
    Out(reStr, msg);
    return ok;
}

bool TVoucherDesk::Delete(int kind, const QString& lsh, QString* reStr)
{
    QString msg;
    TCommandInfo cmd = Cmd(1136, kind);
    const bool ok = fDm.dmDjSc(Right, msg, cmd, MainTable(kind), lsh);
    Out(reStr, msg);
    return ok;
}
