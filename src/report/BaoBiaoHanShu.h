// The functions a report's expressions may call besides the built-in ones, with what the
// designer shows about them.
#pragma once
#include "report/BaoBiaoZhi.h"

#include <QString>
#include <QVector>
#include <functional>

struct TReportFunction {
    QString Name;          // "f数字转大写金额"
    QString Declaration;   // "function f数字转大写金额(xx: extended): string;"
    QString Description;   // "数字到大写金额"
    QString Category;      // "Oravel函数"
    std::function<TReportValue(const QVector<TReportValue>& args)> Call;
};

inline const QString kReportFunctionCategory = QStringLiteral("Oravel函数");

class TReportFunctions {
public:
    // With the two functions every report has: f数字转大写金额 and f单个整数转中文数.
    TReportFunctions();

    // Replaces a function of the same name (ignoring case).
    void Register(const TReportFunction& f);
    const TReportFunction* Find(const QString& name) const;
    const QVector<TReportFunction>& All() const { return fList; }
    // Calls `name`; an unregistered name gives the integer 0. The result is kept in LastResult.
    TReportValue Call(const QString& name, const QVector<TReportValue>& args);
    TReportValue LastResult;

private:
    QVector<TReportFunction> fList;
};
