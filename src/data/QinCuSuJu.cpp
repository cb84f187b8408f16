#include "data/QinCuSuJu.h"

#include "core/SqlText.h"
#include "data/DanJuKind.h"

QStringList QinCuSuJuSql()
{
    QStringList sql;
    sql << QStringLiteral("update ygzl set kdl = 0");
    for (const char* t : {"SKDZB", "FKDZB", "cgdzb", "CKPDDZB", "SPCKDZB", "SPCZDZB", "SPRKDZB", "XSDZB", "SPCRKJL",
                          "WLDWFL", "WLDWZL", "SPFL", "SPZL", "YGFL", "YGZL", "xtsz", "bhgz"})
        sql << QStringLiteral("delete from ") + QString::fromLatin1(t);
    // every kind's numbering rule as new (the rule's key is the main view in lower case)
    int n = 0;
    const TDanJuKind* kinds = DanJuKinds(n);
    for (int i = 0; i < n; ++i)
        sql << QStringLiteral("insert into bhgz(stm, qz, bhw) values (") +
                   QuotedStr(QString::fromLatin1(kinds[i].ZStName).toLower()) + u',' +
                   QuotedStr(QString::fromLatin1(kinds[i].BhQianZui)) + u',' +
                   QuotedStr(QStringLiteral("4204")) + u')';
    // the default operator: every right, no password
    sql << QStringLiteral("insert into ygzl(id, ygxm, kdl, qx) values (") + QuotedStr(QStringLiteral("001")) +
               QStringLiteral(", '默认员工', 1,") + QuotedStr(QString(268, u'1')) + u')';
    return sql;
}
