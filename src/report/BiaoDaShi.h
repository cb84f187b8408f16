// Report expressions: the parts in [brackets] of a text object.
//
//   <从表."金额">  <主表.DJBH>         field by caption or name (ignoring case)
//   12.5  'text'  "text"              constants
//   + - * / × ÷  &                    arithmetic on exact numbers; + or & joins texts
//   = <> < <= > >=  and or not        comparisons and logic
//   IIF(c, a, b)  SUM(x)  COUNT()     SUM and COUNT run over the rows of the data band
//   PAGESUM(x)                        SUM over the rows of x's dataset printed on this page
//   Page#  TotalPages#  Line#  Date  Time
//   f数字转大写金额(x) …               functions of the report (unregistered names give 0)
#pragma once
#include "report/BaoBiaoZhi.h"
#include <atomic>

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TReportData;
class TReportDataSet;
class TReportFunctions;

// What an expression sees while a band is laid out.
struct TExprState {
    TReportData* Data = nullptr;
    TReportFunctions* Functions = nullptr;
    TReportDataSet* Band = nullptr;   // dataset of the data band being printed (or its header/footer)
    int Page = 1;
    int TotalPages = 1;
    int Line = 0;                      // row number within the data band, from 1
    QHash<const TReportDataSet*, QPair<int, int>> PageRows;   // first and last row printed on this page
    QDateTime Now;
};

struct TExprNode;

// Brackets, function calls, signs and NOT nest at most this deep in one expression; a deeper one
// does not parse (it would run the parser out of stack). The same bounds a chain like 1+1+1….
constexpr int kMaxExprDepth = 200;

class TReportExpr {
public:
    ~TReportExpr();
    // Nullptr and `error` set when the text is not an expression; `tooDeep` says whether it is
    // nested deeper than kMaxExprDepth.
    static std::unique_ptr<TReportExpr> Parse(const QString& text, QString* error = nullptr, bool* tooDeep = nullptr);

    // Resolves the field references against `data`; every name it cannot find goes to `unknown`
    // once, and reads as empty.
    void Bind(TReportData& data, const std::function<void(const QString&)>& unknown);
    // Never throws: a failing operation (overflow, division by zero) gives an empty value, and the
    // first failure of the expression is logged.
    TReportValue Eval(TExprState& state) const;
    bool UsesTotalPages() const;
    bool UsesPage() const;

private:
    TReportExpr();
    std::unique_ptr<TExprNode> fRoot;
    QString fText;
    mutable std::atomic<bool> fLogged{false};
};

// Literal text with [expression] parts.
class TTextExpr {
public:
    TTextExpr();
    ~TTextExpr();
    TTextExpr(TTextExpr&&) noexcept;
    TTextExpr& operator=(TTextExpr&&) noexcept;

    // A part that does not parse stays as written, brackets included; `errors` lists them.
    void Parse(const QString& text, QStringList* errors = nullptr);
    // Why a template cannot hold `text`: an [expression] nested deeper than kMaxExprDepth (the
    // reason, with the start of the expression). Empty when it can.
    static QString Refused(const QString& text);
    void Bind(TReportData& data, const std::function<void(const QString&)>& unknown);
    // `allEmpty`: the text has expressions and every one of them gave an empty text.
    QString Eval(TExprState& state, const TValueFormat& format, bool* allEmpty = nullptr) const;
    // The value when the text is exactly one [expression] (for numeric cells of spreadsheets).
    bool IsSingleExpr() const;
    TReportValue EvalSingle(TExprState& state) const;
    bool UsesTotalPages() const;
    bool IsConstant() const;

private:
    struct TPart {
        QString Literal;
        std::unique_ptr<TReportExpr> Expr;
    };
    std::vector<TPart> fParts;
    QString fRefused;
};
