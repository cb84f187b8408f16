/*
 * Keeps a registry of named functions that report expressions can call, matched without regard to
 * case. The constructor registers two built-ins that turn a number into Chinese text. Call looks
 * up a function, runs it and stores the result in LastResult as well as returning it.
 */
#include "report/BaoBiaoHanShu.h"

#include "report/JinEDaXie.h"

TReportFunctions::TReportFunctions()
{
    Register({QStringLiteral("f数字转大写金额"), QStringLiteral("function f数字转大写金额(xx: extended): string;"),
              QStringLiteral("数字到大写金额"), kReportFunctionCategory,
              [](const QVector<TReportValue>& a) {
                  // With no argument a default TFixed is converted.
                  return TReportValue::FromText(ShuZiZhuanDaXieJinE(a.isEmpty() ? TFixed() : a.at(0).ToNumber()));
              }});
    Register({QStringLiteral("f单个整数转中文数"), QStringLiteral("function f单个整数转中文数(xx: Integer): Integer;"),
              QStringLiteral("单个阿拉伯数字转为中文数字"), kReportFunctionCategory,
              [](const QVector<TReportValue>& a) {
                  const TFixed v = a.isEmpty() ? TFixed() : a.at(0).ToNumber();
                  return TReportValue::FromText(DanGeZhenShuZhuanZhongWen(v.Raw() / TFixed::kFactor));
              }});
}

void TReportFunctions::Register(const TReportFunction& f)
{
    // A case-insensitive match replaces the old entry in place, so its position in All() stays the
    // same.
    for (TReportFunction& old : fList)
        if (old.Name.compare(f.Name, Qt::CaseInsensitive) == 0) {
            old = f;
            return;
        }
    fList.append(f);
}

const TReportFunction* TReportFunctions::Find(const QString& name) const
{
    for (const TReportFunction& f : fList)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TReportValue TReportFunctions::Call(const QString& name, const QVector<TReportValue>& args)
{
    const TReportFunction* f = Find(name);
    // An unknown name or a function with an empty Call yields the integer 0.
    LastResult = f && f->Call ? f->Call(args) : TReportValue::FromInt(0);
    return LastResult;
}
