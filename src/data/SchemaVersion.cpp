#include "data/SchemaVersion.h"

#include "core/AppInfo.h"
#include "core/ErrorNumbers.h"
#include "core/Log.h"
#include "core/SqlText.h"
#include "data/FbConnection.h"
#include "data/Cost.h"
#include "data/FbDatabase.h"
#include "data/LedgerCheck.h"
#include "data/TransactionGuard.h"
#include "data/ZangTaoLieBiao.h"

#include <QRegularExpression>

namespace {

// One routine that logs its own failures as a step.
template <bool (*Ensure)(TFbConnection&)>
bool Logged(TFbConnection& con, QString& error)
{
    if (Ensure(con)) return true;
    error = con.LastError();
    return false;
}

// Runs the statements of the account-set script that `re` matches, in their order.
bool RunScriptStatements(TFbConnection& con, const QRegularExpression& re, QString& error)
{
    for (const QString& statement : FbDatabase::SplitScript(SchemaScript(TTemplateDb::Data))) {
        if (!re.match(statement).hasMatch()) continue;
        if (con.Exec(statement)) continue;
        error = con.LastError() + QStringLiteral(" sql:") + statement;
        return false;
    }
    return true;
}

// The change feed of server account sets: tbml with its sequence and trigger, as the script makes them.
bool ChangeFeedTables(TFbConnection& con, QString& error)
{
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'TBML'"),
                  nullptr, &rows)) {
        error = con.LastError();
        return false;
    }
    if (rows.value(0).value(0).toInt() > 0) return true;
    static const QRegularExpression re(
        QStringLiteral("^CREATE\\s+(?:SEQUENCE|TABLE|TRIGGER)\\s+(?:GEN_TBML|TBML|TBML_BI)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return RunScriptStatements(con, re, error);
}

// Template names with room for a long file name.
bool WideTemplateNames(TFbConnection& con, QString& error)
{
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(QStringLiteral("select f.rdb$character_length from rdb$relation_fields r join rdb$fields f"
                                 " on f.rdb$field_name = r.rdb$field_source"
                                 " where r.rdb$relation_name = 'DYMB' and r.rdb$field_name = 'MBM'"),
                  nullptr, &rows)) {
        error = con.LastError();
        return false;
    }
    if (rows.isEmpty() || rows.first().value(0).toInt() >= 255) return true;
    if (con.Exec(QStringLiteral("alter table dymb alter column mbm type varchar(255)"))) return true;
    error = con.LastError();
    return false;
}

// The names of products and partners in the pinyin collation themselves (through the script's
// domain), with the indexes of the script on (name, id) and (code, id) both ways: the lists sorted
// by name or code read their first and last pages from an index.
bool NamesInPinyinOrder(TFbConnection& con, QString& error)
{
    static const QRegularExpression domain(QStringLiteral("^CREATE\\s+DOMAIN\\s+(\\w+)\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto exec = [&](const QString& sql) {
        if (con.Exec(sql)) return true;
        error = con.LastError() + QStringLiteral(" sql:") + sql;
        return false;
    };
    const auto count = [&](const QString& sql, int& n) {
        QVector<QVector<QVariant>> rows;
        if (!con.Exec(sql, nullptr, &rows)) {
            error = con.LastError() + QStringLiteral(" sql:") + sql;
            return false;
        }
        n = rows.value(0).value(0).toInt();
        return true;
    };
    for (const QString& statement : FbDatabase::SplitScript(SchemaScript(TTemplateDb::Data))) {
        const QRegularExpressionMatch m = domain.match(statement);
        if (!m.hasMatch()) continue;
        int have = 0;
        if (!count(QStringLiteral("select count(*) from rdb$fields where rdb$field_name = ") +
                       QuotedStr(m.captured(1).toUpper()),
                   have))
            return false;
        if (have == 0 && !exec(statement)) return false;
    }
    static const struct {
        const char* table;
        const char* column;
        const char* domain;
    } names[] = {{"SPZL", "SPMC", "MC100_ZH"}, {"WLDWZL", "DWMC", "MC100_ZH"}};
    for (const auto& n : names) {
        int done = 0;
        if (!count(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = %1 and "
                                  "rdb$field_name = %2 and rdb$field_source = %3")
                       .arg(QuotedStr(QLatin1String(n.table)), QuotedStr(QLatin1String(n.column)),
                            QuotedStr(QLatin1String(n.domain))),
                   done))
            return false;
        // the indexes on the column are built again in the new order
        if (done == 0 &&
            !exec(QStringLiteral("alter table %1 alter column %2 type %3")
                      .arg(QLatin1String(n.table), QLatin1String(n.column), QLatin1String(n.domain))))
            return false;
    }
    if (EnsureSchemaIndexes(con)) return true;
    error = con.LastError();
    return false;
}

// Cost of goods: the script's columns, sequence, indexes and trigger (the engine uses new columns
// only after their transaction, hence a step of their own before CostsFromHistory).
bool CostColumns(TFbConnection& con, QString& error)
{
    static const QRegularExpression re(
        QStringLiteral("^(?:CREATE\\s+SEQUENCE\\s+GEN_SHXH\\b|ALTER\\s+TABLE\\s+\\w+\\s+ADD\\s+"
                       "(?:kcje|cbj|qccbj|shxh|xh|lx|ftj|cbje|jcsl|jcje|jccbj)\\s|CREATE\\s+(?:DESCENDING\\s+)?INDEX\\s+"
                       "IDX_SPCRKJL_(?:COST|LINE)\\s|CREATE\\s+TRIGGER\\s+TR_SPZL_CB\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    return RunScriptStatements(con, re, error);
}

// The audit order of the audited vouchers (by audit time), their stock record written anew with
// the lines' keys and the costs computed from the audited history (opening cost price: jj).
bool CostsFromHistory(TFbConnection& con, QString& error)
{
    const QString order = QStringLiteral(
        "execute block as declare l varchar(30); declare t integer; begin"
        " for select lsh, t from ("
        "  select lsh, shsj, 1 as t from xsdzb where ysh = 1 union all select lsh, shsj, 2 from cgdzb where ysh = 1"
        "  union all select lsh, shsj, 3 from sprkdzb where ysh = 1 union all select lsh, shsj, 4 from spckdzb where ysh = 1"
        "  union all select lsh, shsj, 5 from ckpddzb where ysh = 1 union all select lsh, shsj, 6 from spczdzb where ysh = 1"
        " ) order by shsj, lsh into :l, :t do begin"
        "  if (t = 1) then update xsdzb set shxh = gen_id(gen_shxh, 1) where lsh = :l;"
        "  else if (t = 2) then update cgdzb set shxh = gen_id(gen_shxh, 1) where lsh = :l;"
        "  else if (t = 3) then update sprkdzb set shxh = gen_id(gen_shxh, 1) where lsh = :l;"
        "  else if (t = 4) then update spckdzb set shxh = gen_id(gen_shxh, 1) where lsh = :l;"
        "  else if (t = 5) then update ckpddzb set shxh = gen_id(gen_shxh, 1) where lsh = :l;"
        "  else update spczdzb set shxh = gen_id(gen_shxh, 1) where lsh = :l;"
        " end end");
    for (const QString& sql : {QStringLiteral("update spzl set qccbj = coalesce(jj, 0), cbj = coalesce(jj, 0), kcje = 0"), order}) {
        if (con.Exec(sql)) continue;
        error = con.LastError() + QStringLiteral(" sql:") + sql;
        return false;
    }
    QString detail;
    if (!RebuildStockRecords(con, error, &detail)) {
        if (!detail.isEmpty()) error += u' ' + detail;
        return false;
    }
    return RebuildCosts(con, error);
}

// The views that show the cost of goods, made again from the script.
bool CostViews(TFbConnection& con, QString& error)
{
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+OR\\s+ALTER\\s+VIEW\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
    return RunScriptStatements(con, re, error);
}

// The product sales view with the lines' cost and profit, made again from the script.
bool SalesProfitView(TFbConnection& con, QString& error)
{
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+OR\\s+ALTER\\s+VIEW\\s+spxsqkst\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return RunScriptStatements(con, re, error);
}

// Barcodes: the script's column and its unique index.
bool BarcodeColumn(TFbConnection& con, QString& error)
{
    static const QRegularExpression re(
        QStringLiteral(
            "^(?:ALTER\\s+TABLE\\s+spzl\\s+ADD\\s+tm\\s|CREATE\\s+UNIQUE\\s+INDEX\\s+UNQ_SPZL_TM\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    return RunScriptStatements(con, re, error);
}

// The stock limits of the products with their check, as the script makes them.
bool StockLimits(TFbConnection& con, QString& error)
{
    static const QRegularExpression re(
        QStringLiteral(
            "^ALTER\\s+TABLE\\s+spzl\\s+ADD\\s+(?:kcxx\\s|kcsx\\s|CONSTRAINT\\s+CHK_SPZL_KCXSX\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    return RunScriptStatements(con, re, error);
}

// The change feed's column for short commands, as the script makes it.
bool FeedShortCommands(TFbConnection& con, QString& error)
{
    static const QRegularExpression re(QStringLiteral("^ALTER\\s+TABLE\\s+TBML\\s+ADD\\s+mt\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
    return RunScriptStatements(con, re, error);
}

// The index numbering rules are looked up by, as the script makes it (the indexes step makes it
// already on a set older than that step).
bool NumberingRuleIndex(TFbConnection& con, QString& error)
{
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'IDX_BHGZ_STM_LOWER'"), nullptr,
                  &rows)) {
        error = con.LastError();
        return false;
    }
    if (rows.value(0).value(0).toInt() > 0) return true;
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+INDEX\\s+IDX_BHGZ_STM_LOWER\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
    return RunScriptStatements(con, re, error);
}

// The steps of each database, oldest first: step n brings it to version n. New steps go at the end.
const TSchemaStep kZangTaoSteps[] = {
    {"按拼音排序的排序规则", Logged<EnsureSchemaCollations>},
    {"列表和出入库记录的索引", Logged<EnsureSchemaIndexes>},
    {"加宽的密码列和盘点单明细的库存数", Logged<EnsureSchemaColumns>},
    {"多台电脑之间的变化通知表", ChangeFeedTables},
    {"按拼音排序的名称列和列表两端的索引", NamesInPinyinOrder},
    {"商品成本的列", CostColumns},
    {"按已审核单据计算商品成本", CostsFromHistory},
    {"单据和明细视图的成本列", CostViews},
    {"商品销售视图的成本和毛利", SalesProfitView},
    {"商品条码", BarcodeColumn},
    {"商品的库存下限和库存上限", StockLimits},
    {"变化通知的短命令存于行内", FeedShortCommands},
    {"编号规则的查找索引", NumberingRuleIndex},
};

const TSchemaStep kZangTaoLieBiaoSteps[] = {
    {"服务器上账套的列", ZangTaoLieBiao::AddServerColumns},
};

const TSchemaStep kDyMbSteps[] = {
    {"加长的模板名称", WideTemplateNames},
};

const char* FileName(TTemplateDb which)
{
    return which == TTemplateDb::Data ? "data.mdb" : which == TTemplateDb::Main ? "main.mdb" : "dymb.mdb";
}

// The version table with its one row (missing in a database of an older program).
bool VersionTable(TFbConnection& con, QString& error)
{
    // another program on the same server database may make them at the same moment: then they are there
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVector<QVector<QVariant>> rows;
        const bool table =
            con.Exec(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = "
                                    "'SCHEMA_VERSION'"),
                     nullptr, &rows) &&
            rows.value(0).value(0).toInt() > 0;
        if (!table && !con.Exec(SchemaVersionStatements(TTemplateDb::Data).at(0))) {
            error = con.LastError();
            continue;
        }
        rows.clear();
        if (con.Exec(QStringLiteral("select count(*) from schema_version"), nullptr, &rows) &&
            rows.value(0).value(0).toInt() > 0)
            return true;
        if (con.Exec(QStringLiteral("insert into schema_version(id, version) values (1, 0)"))) return true;
        error = con.LastError();
    }
    return false;
}

}   // namespace

const TSchemaStep* SchemaSteps(TTemplateDb which, int& count)
{
    switch (which) {
    case TTemplateDb::Data:
        count = int(std::size(kZangTaoSteps));
        return kZangTaoSteps;
    case TTemplateDb::Main:
        count = int(std::size(kZangTaoLieBiaoSteps));
        return kZangTaoLieBiaoSteps;
    case TTemplateDb::DyMb:
        break;
    }
    count = int(std::size(kDyMbSteps));
    return kDyMbSteps;
}

int LatestSchemaVersion(TTemplateDb which)
{
    int count = 0;
    SchemaSteps(which, count);
    return count;
}

QStringList SchemaVersionStatements(TTemplateDb which)
{
    return {QStringLiteral(
                "create table schema_version (id smallint default 1 not null primary key check (id = 1), "
                "version integer not null)"),
            QStringLiteral("insert into schema_version(id, version) values (1, %1)")
                .arg(LatestSchemaVersion(which))};
}

int ReadSchemaVersion(TFbConnection& con, QString& error)
{
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(
            QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'SCHEMA_VERSION'"),
            nullptr, &rows)) {
        error = con.LastError();
        return -1;
    }
    if (rows.value(0).value(0).toInt() == 0) return 0;
    rows.clear();
    if (!con.Exec(QStringLiteral("select coalesce(max(version), 0) from schema_version"), nullptr, &rows)) {
        error = con.LastError();
        return -1;
    }
    return rows.value(0).value(0).toInt();
}

QString SchemaNewerText(TTemplateDb which)
{
    switch (which) {
    case TTemplateDb::Data:
        return QStringLiteral("该账套由较新版本的程序创建，请升级程序后再打开。");
    case TTemplateDb::Main:
        return QStringLiteral("账套列表由较新版本的程序创建，请升级程序后再打开。");
    case TTemplateDb::DyMb:
        break;
    }
    return QStringLiteral("该账套的打印模板库由较新版本的程序创建，请升级程序后再打开。");
}

TSchemaUpgrade UpgradeSchema(TTemplateDb which, TFbConnection& con)
{
    TSchemaUpgrade result;
    const QString where = QString::fromLatin1(FileName(which)) + u' ' + con.Site().ConnectString();
    const auto fail = [&](const QString& error) {
        result.Kind = TSchemaUpgradeKind::Failed;
        result.Error = error;
        XieCuoWuRiZhi(QStringLiteral("数据库结构升级失败（") + where + QStringLiteral("）：") + error,
                      AppInfo.LogFile, ErrNo::kSchemaUpgrade);
        return result;
    };
    int count = 0;
    const TSchemaStep* steps = SchemaSteps(which, count);
    QString error;
    int version = ReadSchemaVersion(con, error);
    if (version < 0) return fail(error);
    result.From = result.To = version;
    const auto newer = [&] {
        result.Kind = TSchemaUpgradeKind::Newer;
        result.Error = SchemaNewerText(which);
        XieCuoWuRiZhi(result.Error + QStringLiteral("（") + where + QStringLiteral("：第 ") +
                          QString::number(result.To) + QStringLiteral(" 版，本程序只认识到第 ") +
                          QString::number(count) + QStringLiteral(" 版）"),
                      AppInfo.LogFile, ErrNo::kSchemaNewer);
        return result;
    };
    if (version > count) return newer();
    if (version == count) return result;
    if (!VersionTable(con, error)) return fail(error);
    while (version < count) {
        const int next = version + 1;
        const TSchemaStep& step = steps[version];
        QString why;
        {
            TTransactionGuard tx(con);
            if (tx.Begin() && step.Run(con, why) &&
                con.Exec(
                    QStringLiteral("update schema_version set version = %1 where id = 1 and version < %1")
                        .arg(next)) &&
                tx.Commit()) {
                version = next;
                result.To = version;
                result.Kind = TSchemaUpgradeKind::Upgraded;
                XieCuoWuRiZhi(QStringLiteral("数据库结构已升级到第 ") + QString::number(next) +
                                  QStringLiteral(" 版（") + QString::fromUtf8(step.Name) +
                                  QStringLiteral("）：") + where,
                              AppInfo.LogFile, ErrNo::kSchemaStep);
                continue;
            }
            if (why.isEmpty()) why = con.LastError();
        }
        // another program on the same server database may have run it meanwhile
        const int now = ReadSchemaVersion(con, error);
        if (now < next)
            return fail(QStringLiteral("第 ") + QString::number(next) + QStringLiteral(" 步（") +
                        QString::fromUtf8(step.Name) + QStringLiteral("）：") + why);
        version = result.To = now;
        if (version > count) return newer();
    }
    return result;
}
