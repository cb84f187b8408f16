#include "data/QinCuSuJu.h"

#include "core/SqlText.h"

QStringList QinCuSuJuSql()
{
    QStringList sql;
    sql << QStringLiteral("update ygzl set kdl = 0");
    for (const char* t : {"SKDZB", "FKDZB", "cgdzb", "CKPDDZB", "SPCKDZB", "SPCZDZB", "SPRKDZB", "XSDZB", "SPCRKJL",
                          "WLDWFL", "WLDWZL", "SPFL", "SPZL", "YGFL", "YGZL", "xtsz", "bhgz"})
        sql << QStringLiteral("delete from ") + QString::fromLatin1(t);
    const char* rules[][2] = {{"cgdzbst", "CGD-"}, {"cgthdzbst", "CTD-"}, {"ckpddzbst", "PDD-"}, {"fkdzbst", "FKD-"},
                              {"skdzbst", "SKD-"}, {"spckdzbst", "CKD-"}, {"spczdzbst", "CZD-"}, {"sprkdzbst", "RKD-"},
                              {"srdzbst", "SRD-"}, {"xsdzbst", "XSD-"}, {"xsthdzbst", "XTD-"}, {"zcdzbst", "ZCD-"}};
    for (const auto& r : rules)
        sql << QStringLiteral("insert into bhgz(stm, qz, bhw) values (") + QuotedStr(QString::fromLatin1(r[0])) + u',' +
                   QuotedStr(QString::fromLatin1(r[1])) + u',' + QuotedStr(QStringLiteral("4204")) + u')';
    // the default operator: every right, no password
    sql << QStringLiteral("insert into ygzl(id, ygxm, kdl, qx) values (") + QuotedStr(QStringLiteral("001")) +
               QStringLiteral(", '默认员工', 1,") + QuotedStr(QString(268, u'1')) + u')';
    return sql;
}
