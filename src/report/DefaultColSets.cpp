/*
 * Builds grid column layouts from a fixed, named table of column sets. Each entry is a field, a
 * caption and a short code string. Apply turns those codes into TColInfo_vo settings and
 * optionally fills in the set's sort state. The public functions find a set by name,
 * case-insensitively. They apply it at once or return a procedure that applies it later. They also
 * answer which fields are cost columns and which carry a footer ratio. Cost columns are left out
 * unless the caller passes true or the current user holds kQxChaKanChengBenMaoLi. The table is
 * built once and never changed, so pointers into it stay valid for the life of the program.
 */
#include "report/DefaultColSets.h"

#include "core/AppInfo.h"
#include "core/Operator.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <vector>

namespace {

// One column: field, caption (none: the field name) and codes separated by blanks:
//   i integer; nP, nQ, nA decimal with the unit-price, quantity or amount decimals;
//   n-1 decimal with XSWS -1; d date; t date and time; b boolean; w0 XSWS 0 on an integer column;
//   H always hidden; S always shown; E always entered; X never entered; R read-only in a voucher
//   grid; I importable; L left-aligned; N a voucher number, M a name, P a telephone number: wide
//   enough for one (dates and times are always); C a cost column, left out for an operator without
//   查看成本与毛利 (so he can neither see, choose, export nor print it); %NUM/DEN a ratio in per
//   cent of two other columns, its footer the ratio of their sums (FooterRatio).
struct TColDef {
    // Field name. Lookups compare it case-insensitively, and it doubles as the caption when CxXsm
    // is nullptr.
    const char* DbZdm;
    // Caption as a UTF-16 literal, or nullptr to show DbZdm itself (as the ID columns do).
    const char16_t* CxXsm;
    // Blank-separated codes from the table above. An empty string keeps every default Apply sets:
    // a text column, shown, entered, with no fixed decimals.
    const char* Codes;
};

// A named column set: its optional default sort and its columns in display order.
struct TColSetDef {
    // Key for FindSet, matched case-insensitively. ColSetNames returns it with its case as
    // written.
    const char* Name;
    // When set, Apply writes it into the single-field sort, replacing whatever sort the caller
    // had.
    const char* SortField;   // nullptr: the set leaves the sort state alone
    // Copied as is beside SortField and read only when SortField is not nullptr. Every shown set
    // gives "ASC" or "DESC".
    const char* SortValue;
    // Their order becomes each column's Xh, counting only the columns kept.
    std::vector<TColDef> Cols;
};

// The gross profit windows: what they group by, then the same sums.
std::vector<TColDef> MaoLiCols(const TColDef& groupedBy)
{
    // The grouping column comes first, then quantity, amount, cost, margin and margin rate. The
    // last three carry C, so without cost rights a window keeps only the first three. MLL names
    // MLJE and ZJE for FooterRatio: with margin sums of 30 and amount sums of 120, the footer
    // shows the ratio of those sums, not an average of per-row rates.
    return {groupedBy,
            {"ZSL", u"销售数量", "nQ"},
            {"ZJE", u"销售金额", "nA"},
            {"CBJE", u"成本金额", "nA C"},
            {"MLJE", u"毛利", "nA C"},
            {"MLL", u"毛利率(%)", "%MLJE/ZJE C"}};
}

// Returns the one table, built on first call as a function-local static. C++ makes that first
// build thread-safe. The vector is never modified afterwards, so FindSet and ColSetProcedure can
// keep pointers to its elements.
const std::vector<TColSetDef>& Sets()
{
    // Sets that share a shape repeat their columns in full. A change to one voucher's columns does
    // not reach its siblings.
    static const std::vector<TColSetDef> sets = {
        {"ZangTaoLbzdSet", "ZTM", "DESC", {
            {"ZTM", u"账套名", "M"}, {"ZTDIR", u"账套文件夹", ""}, {"JLRQ", u"建立时间", "t"}, {"BZ", u"备注", "L"},
            {"ZTLX", u"位置", "M"},
        }},
        {"SangPinLbzdSet", "SPMC", "DESC", {
            {"SPMC", u"商品名称", "S I M"}, {"XHGG", u"型号规格", "S I"}, {"DW", u"单位", "I"}, {"JJ", u"进价", "nP I"},
            {"SJ", u"售价", "nP I"}, {"BZ", u"备注", "I"}, {"LBBH", u"类别编号", "H"}, {"JM", u"助记码", "I"},
            {"ID", nullptr, "H"}, {"KCS", u"库存", "nQ"}, {"QCCBJ", u"期初成本价", "nP H I C"},
            {"CBJ", u"成本价", "nP C"}, {"KCJE", u"库存金额", "nA C"}, {"TM", u"条码", "I"},
            {"KCXX", u"库存下限", "nQ I"}, {"KCSX", u"库存上限", "nQ I"},
        }},
        {"WangLaiDanWeiLbzdSet", "DWMC", "DESC", {
            {"DWMC", u"单位名称", "I M"}, {"LXR", u"联系人", "I"}, {"LXDH", u"联系电话", "I P"},
            {"YSYE", u"应收余额", "nA"}, {"YFYE", u"应付余额", "nA"}, {"LXDZ", u"联系地址", "I M"},
            {"JM", u"助记码", "I"}, {"CZ", u"传真", "I P"}, {"DZYX", u"电子邮箱", "I"}, {"BZ", u"备注", "I"},
            {"KHH", u"开户行", "I"}, {"ZH", u"账号", "I"}, {"SH", u"税号", "I"}, {"LBBH", u"类别编号", "H"},
            {"ID", nullptr, "H"},
        }},
        {"YuanGonLbzdSet", "YGXM", "DESC", {
            {"YGXM", u"员工姓名", "I"}, {"XB", u"姓别", "I"}, {"CSRQ", u"出生日期", "d I"}, {"RQRQ", u"入企日期", "d I"},
            {"SFZH", u"身份证号", "I"}, {"SJHM", u"手机号码", "I P"}, {"DZYJ", u"电子邮件", "I"}, {"BZ", u"备注", "I"},
            {"LBBH", u"类别编号", "H"}, {"JM", u"助记码", "I"}, {"KDL", u"可登录", "n-1 H"}, {"MM", u"密码", "H"},
            {"QX", u"权限", "H"}, {"ID", nullptr, "H"},
        }},
        {"XiaoSouDanZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已收金额", "nA"}, {"YSH", u"已审核", "b"}, {"YJQ", u"已结清", "b"},
            {"JSR", u"经手人", ""}, {"BZ", u"备注", ""}, {"DDH", u"订单号", ""}, {"DFLXR", u"对方联系人", ""},
            {"DFDH", u"对方电话", "P"}, {"DFDZ", u"对方地址", ""}, {"CYDW", u"承运单位", ""}, {"CYR", u"承运人", ""},
            {"CYDH", u"承运电话", "P"}, {"YDHM", u"运单号码", ""}, {"LRSJ", u"录入时间", "t"}, {"SHSJ", u"审核时间", "t"},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"YX", u"有效", "b H"}, {"WLDWID", nullptr, "H"},
            {"JSRID", nullptr, "H"}, {"CYDWID", nullptr, "H"}, {"LRYID", nullptr, "H"}, {"SHRID", nullptr, "H"},
            {"WLDWXX", nullptr, "b H X"}, {"WLXX", nullptr, "b H X"},
            {"CBJE", u"成本金额", "nA C"},
        }},
        {"XiaoSouDanCbzdSet", "XH", "ASC", {
            {"lsh", nullptr, "H X"}, {"XH", u"序号", "i X"}, {"SPID", nullptr, "H X"}, {"SPMC", u"商品名称", "E"},
            {"XHGG", u"型号规格", "E"}, {"DW", u"单位", "E"}, {"DJ", u"单价", "nP E"}, {"SL", u"数量", "nQ E"},
            {"JE", u"金额", "nA E R"}, {"CBJ", u"成本价", "nP R C"}, {"CBJE", u"成本金额", "nA R C"}, {"BZ", u"备注", "E"},
        }},
        {"XiaoSouTuiHuoDanZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已退金额", "nA"}, {"YSH", u"已审核", "b"}, {"YJQ", u"已结清", "b"},
            {"JSR", u"经手人", ""}, {"BZ", u"备注", ""}, {"DDH", u"订单号", ""}, {"DFLXR", u"对方联系人", ""},
            {"DFDH", u"对方电话", "P"}, {"DFDZ", u"对方地址", ""}, {"CYDW", u"承运单位", ""}, {"CYR", u"承运人", ""},
            {"CYDH", u"承运电话", "P"}, {"YDHM", u"运单号码", ""}, {"LRSJ", u"录入时间", "t"}, {"SHSJ", u"审核时间", "t"},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"YX", u"有效", "b H"}, {"WLDWID", nullptr, "H"},
            {"JSRID", nullptr, "H"}, {"CYDWID", nullptr, "H"}, {"LRYID", nullptr, "H"}, {"SHRID", nullptr, "H"},
            {"WLDWXX", nullptr, "b H X"}, {"WLXX", nullptr, "b H X"},
        }},
        {"XiaoSouTuiHuoDanCbzdSet", "XH", "ASC", {
            {"lsh", nullptr, "H X"}, {"XH", u"序号", "i X"}, {"SPMC", u"商品名称", "E"}, {"XHGG", u"型号规格", "E"},
            {"DW", u"单位", "E"}, {"DJ", u"单价", "nP E"}, {"SL", u"数量", "nQ E"}, {"JE", u"金额", "nA E R"},
            {"CBJ", u"成本价", "nP R C"}, {"CBJE", u"成本金额", "nA R C"}, {"BZ", u"备注", "E"}, {"SPID", nullptr, "H X"},
        }},
        {"CaiGouRuKuDanZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已付金额", "nA"}, {"YSH", u"已审核", "b"}, {"YJQ", u"已结清", "b"},
            {"JSR", u"经手人", ""}, {"BZ", u"备注", ""}, {"DDH", u"订单号", ""}, {"DFLXR", u"对方联系人", ""},
            {"DFDH", u"对方电话", "P"}, {"DFDZ", u"对方地址", ""}, {"CYDW", u"承运单位", ""}, {"CYR", u"承运人", ""},
            {"CYDH", u"承运电话", "P"}, {"YDHM", u"运单号码", ""}, {"LRSJ", u"录入时间", "t"}, {"SHSJ", u"审核时间", "t"},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"YX", u"有效", "b H"}, {"WLDWID", nullptr, "H"},
            {"JSRID", nullptr, "H"}, {"CYDWID", nullptr, "H"}, {"LRYID", nullptr, "H"}, {"SHRID", nullptr, "H"},
            {"WLDWXX", nullptr, "b H X"}, {"WLXX", nullptr, "b H X"},
        }},
        {"CaiGouRuKuDanCbzdSet", "XH", "ASC", {
            {"lsh", nullptr, "H X"}, {"XH", u"序号", "i X"}, {"SPMC", u"商品名称", "E"}, {"XHGG", u"型号规格", "E"},
            {"DW", u"单位", "E"}, {"DJ", u"单价", "nP E"}, {"SL", u"数量", "nQ E"}, {"JE", u"金额", "nA E R"},
            {"CBJ", u"成本价", "nP R C"}, {"CBJE", u"成本金额", "nA R C"}, {"BZ", u"备注", "E"},
        }},
        {"CaiGouTuiHuoDanZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已退金额", "nA"}, {"YSH", u"已审核", "b"}, {"YJQ", u"已结清", "b"},
            {"JSR", u"经手人", ""}, {"BZ", u"备注", ""}, {"DDH", u"订单号", ""}, {"DFLXR", u"对方联系人", ""},
            {"DFDH", u"对方电话", "P"}, {"DFDZ", u"对方地址", ""}, {"CYDW", u"承运单位", ""}, {"CYR", u"承运人", ""},
            {"CYDH", u"承运电话", "P"}, {"YDHM", u"运单号码", ""}, {"LRSJ", u"录入时间", "t"}, {"SHSJ", u"审核时间", "t"},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"YX", u"有效", "b H"}, {"WLDWID", nullptr, "H"},
            {"JSRID", nullptr, "H"}, {"CYDWID", nullptr, "H"}, {"LRYID", nullptr, "H"}, {"SHRID", nullptr, "H"},
            {"WLDWXX", nullptr, "b H X"}, {"WLXX", nullptr, "b H X"},
        }},
        {"CaiGouTuiHuoDanCbzdSet", "XH", "ASC", {
            {"LSH", nullptr, "H X"}, {"XH", u"序号", "i X"}, {"SPMC", u"商品名称", "E"}, {"XHGG", u"型号规格", "E"},
            {"DW", u"单位", "E"}, {"DJ", u"单价", "nP E"}, {"SL", u"数量", "nQ E"}, {"JE", u"金额", "nA E R"},
            {"CBJ", u"成本价", "nP R C"}, {"CBJE", u"成本金额", "nA R C"}, {"BZ", u"备注", "E"},
        }},
        {"SouKuanDanZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"SSJE", u"实收金额", "nA"}, {"DZJE", u"抵账金额", "nA"}, {"JMJE", u"减免金额", "nA"},
            {"YSH", u"已审核", "b"}, {"JSR", u"经手人", ""}, {"BZ", u"备注", ""}, {"LRSJ", u"录入时间", "t"},
            {"SHSJ", u"审核时间", "t"}, {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"YX", u"有效", "b H"},
            {"WLDWID", nullptr, "H"}, {"JSRID", nullptr, "H"}, {"LRYID", nullptr, "H"}, {"SHRID", nullptr, "H"},
        }},
        {"SouKuanDanCbzdSet", nullptr, nullptr, {
            {"LSH", nullptr, "H X"}, {"XSDLSH", nullptr, "H X"}, {"SKJE", u"本次收款", "nA E"},
            {"BZ", u"备注", "E"}, {"XH", u"序号", "i X"}, {"XSDH", u"业务单号", "E N"}, {"DJLX2", u"单据类型", "E R"},
            {"DJJE", u"应收金额", "nA H E R"}, {"YJJE", u"已收金额", "nA H E R"}, {"YJYE", u"应收余额", "nA H E R"},
            {"DJLX", nullptr, "i H X"},
        }},
        {"FuKuanDanZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"SFJE", u"实付金额", "nA"}, {"DZJE", u"抵账金额", "nA"}, {"JMJE", u"减免金额", "nA"},
            {"YSH", u"已审核", "b"}, {"JSR", u"经手人", ""}, {"BZ", u"备注", ""}, {"LRSJ", u"录入时间", "t"},
            {"SHSJ", u"审核时间", "t"}, {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"YX", u"有效", "b H"},
            {"WLDWID", nullptr, "H"}, {"JSRID", nullptr, "H"}, {"LRYID", nullptr, "H"}, {"SHRID", nullptr, "H"},
        }},
        {"FuKuanDanCbzdSet", nullptr, nullptr, {
            {"LSH", nullptr, "H X"}, {"CGDLSH", u"业务流水号", "H X"}, {"FKJE", u"本次付款", "nA E"},
            {"BZ", u"备注", "E"}, {"XH", u"序号", "i X"}, {"CGDH", u"业务单号", "E N"}, {"DJLX2", u"单据类型", "E R"},
            {"DJJE", u"应付金额", "nA H E R"}, {"YJJE", u"已付金额", "nA H E R"}, {"YJYE", u"应付余额", "nA H E R"},
            {"DJLX", nullptr, "i H X"},
        }},
        {"SangPinCuKuDanZbzdSet", "DJBH", "DESC", {
            {"LSH", u"流水号", "H X"}, {"DJBH", u"单据编号", "N"}, {"JSRID", nullptr, "H"}, {"YWRQ", u"业务日期", "d"},
            {"LRSJ", u"录入时间", "t"}, {"LRYID", nullptr, "H"}, {"BZ", u"备注", ""}, {"YX", u"有效", "b H"},
            {"SHRID", nullptr, "H"}, {"YSH", u"已审核", "b"}, {"SHSJ", u"审核时间", "t"}, {"JSR", u"经手人", ""},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"CKSM", u"出库说明", ""},
            {"CBJE", u"成本金额", "nA C"},
        }},
        {"SangPinCuKuDanCbzdSet", "XH", "ASC", {
            {"LSH", nullptr, "H X"}, {"XH", u"序号", "i X"}, {"SPMC", u"商品名称", "E"}, {"XHGG", u"型号规格", "E"},
            {"DW", u"单位", "E"}, {"SL", u"数量", "nQ E"}, {"CBJ", u"成本价", "nP R C"}, {"CBJE", u"成本金额", "nA R C"}, {"BZ", u"备注", "E"},
        }},
        {"SangPinRuKuDanZbzdSet", "DJBH", "DESC", {
            {"LSH", u"流水号", "H X"}, {"DJBH", u"单据编号", "N"}, {"JSRID", nullptr, "H"}, {"YWRQ", u"业务日期", "d"},
            {"LRSJ", u"录入时间", "t"}, {"LRYID", nullptr, "H"}, {"BZ", u"备注", ""}, {"YX", u"有效", "b H"},
            {"SHRID", nullptr, "H"}, {"YSH", u"已审核", "b"}, {"SHSJ", u"审核时间", "t"}, {"JSR", u"经手人", ""},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"RKSM", u"入库说明", ""},
        }},
        {"SangPinRuKuDanCbzdSet", "XH", "ASC", {
            {"LSH", nullptr, "H X"}, {"XH", u"序号", "i X"}, {"SPMC", u"商品名称", "E"}, {"XHGG", u"型号规格", "E"},
            {"DW", u"单位", "E"}, {"SL", u"数量", "nQ E"}, {"CBJ", u"成本价", "nP R C"}, {"CBJE", u"成本金额", "nA R C"}, {"BZ", u"备注", "E"},
        }},
        {"CangKuPanDianDanZbzdSet", "DJBH", "DESC", {
            {"LSH", u"流水号", "H X"}, {"DJBH", u"单据编号", "N"}, {"JSRID", nullptr, "H"}, {"YWRQ", u"业务日期", "d"},
            {"LRSJ", u"录入时间", "t"}, {"LRYID", nullptr, "H"}, {"BZ", u"备注", ""}, {"YX", u"有效", "b H"},
            {"SHRID", nullptr, "H"}, {"YSH", u"已审核", "b"}, {"SHSJ", u"审核时间", "t"}, {"JSR", u"经手人", ""},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"PDSM", u"盘点说明", ""},
        }},
        {"CangKuPanDianDanCbzdSet", "XH", "ASC", {
            {"LSH", nullptr, "H X"}, {"XH", u"序号", "i X"}, {"SPMC", u"商品名称", "E"}, {"XHGG", u"型号规格", "E"},
            {"DW", u"单位", "E"}, {"KCS", u"库存", "nQ E R"}, {"SYSL", u"损溢数量", "nQ E"}, {"CBJ", u"成本价", "nP R C"}, {"CBJE", u"成本金额", "nA R C"}, {"BZ", u"备注", "E"},
        }},
        {"SangPinCaiZhuangDanZbzdSet", "DJBH", "DESC", {
            {"LSH", u"流水号", "H X"}, {"DJBH", u"单据编号", "N"}, {"JSRID", nullptr, "H"}, {"YWRQ", u"业务日期", "d"},
            {"LRSJ", u"录入时间", "t"}, {"LRYID", nullptr, "H"}, {"BZ", u"备注", ""}, {"YX", u"有效", "b H"},
            {"SHRID", nullptr, "H"}, {"YSH", u"已审核", "b"}, {"SHSJ", u"审核时间", "t"}, {"JSR", u"经手人", ""},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""},
        }},
        {"SangPinCaiZhuangDanCbzdSet", "XH", "ASC", {
            {"LSH", u"lsh", "H X"}, {"XH", u"序号", "i X"}, {"SPMC", u"商品名称", "E"}, {"XHGG", u"型号规格", "E"},
            {"DW", u"单位", "E"}, {"SL", u"数量", "nQ E"}, {"LX", nullptr, "i w0 H X"}, {"CBJ", u"成本价", "nP R C"}, {"CBJE", u"成本金额", "nA R C"}, {"BZ", u"备注", "E"},
            {"FX", u"方向", "X"},
        }},
        {"SouRuDanZbzdSet", "DJBH", "DESC", {
            {"LSH", u"流水号", "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已收金额", "nA"}, {"YSH", u"已审核", "b"}, {"YJQ", u"已结清", "b"},
            {"JSR", u"经手人", ""}, {"BZ", u"备注", ""}, {"LRSJ", u"录入时间", "t"}, {"SHSJ", u"审核时间", "t"},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"YX", u"有效", "b H"}, {"WLDWID", nullptr, "H"},
            {"JSRID", nullptr, "H"}, {"LRYID", nullptr, "H"}, {"SHRID", nullptr, "H"},
        }},
        {"ZhiChuDanZbzdSet", "DJBH", "DESC", {
            {"LSH", u"流水号", "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已付金额", "nA"}, {"YSH", u"已审核", "b"}, {"YJQ", u"已结清", "b"},
            {"JSR", u"经手人", ""}, {"BZ", u"备注", ""}, {"LRSJ", u"录入时间", "t"}, {"SHSJ", u"审核时间", "t"},
            {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""}, {"YX", u"有效", "b H"}, {"WLDWID", nullptr, "H"},
            {"JSRID", nullptr, "H"}, {"LRYID", nullptr, "H"}, {"SHRID", nullptr, "H"},
        }},
        {"YinSouDanJuZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"DJLX2", u"单据类型", ""}, {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已收金额", "nA"},
            {"YJYE", u"应收余额", "nA"}, {"YSH", u"已审核", "b"}, {"JSR", u"经手人", ""}, {"DDH", u"订单号", ""},
            {"BZ", u"备注", ""}, {"YX", u"有效", "b H"}, {"WLDWID", nullptr, "H"}, {"JSRID", nullptr, "H"},
            {"DJLX", u"单据类型", "i H X"},
        }},
        {"YinFuDanJuZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"WLDW", u"往来单位", "M"},
            {"DJLX2", u"单据类型", ""}, {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已付金额", "nA"},
            {"YJYE", u"应付余额", "nA"}, {"YSH", u"已审核", "b"}, {"JSR", u"经手人", ""}, {"DDH", u"订单号", ""},
            {"BZ", u"备注", ""}, {"YX", u"有效", "b H"}, {"WLDWID", nullptr, "H"}, {"JSRID", nullptr, "H"},
            {"DJLX", u"单据类型", "i H X"},
        }},
        {"YinSouYinFuTonJiZbzdSet", "WLDW", "DESC", {
            {"WLDW", u"往来单位", "M"}, {"YSYE", u"应收余额", "nA"}, {"YFYE", u"应付余额", "nA"},
        }},
        {"YinSouJieSuanDuiZangZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"}, {"DDH", u"订单号", ""}, {"WLDWID", nullptr, "H"},
            {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已收金额", "nA"}, {"YJYE", u"应收余额", "nA"},
            {"YWRQ", u"业务日期", "d"}, {"BZ", u"备注", ""}, {"YX", u"有效", "b H"}, {"YSH", u"已审核", "b"},
            {"WLDW", u"往来单位", "M"}, {"DJLX", nullptr, "H X"}, {"DJLX2", u"单据类型", "S"}, {"YJQ", u"已结清", "b"},
        }},
        {"YinFuJieSuanDuiZangZbzdSet", "DJBH", "DESC", {
            {"LSH", u"流水号", "H X"}, {"DJBH", u"单据编号", "N"}, {"DDH", u"订单号", ""}, {"WLDWID", nullptr, "H"},
            {"DJJE", u"单据金额", "nA"}, {"YJJE", u"已付金额", "nA"}, {"YJYE", u"应付余额", "nA"},
            {"YWRQ", u"业务日期", "d"}, {"BZ", u"备注", ""}, {"YX", u"有效", "b H"}, {"YSH", u"已审核", "b"},
            {"WLDW", u"往来单位", "M"}, {"DJLX", nullptr, "H X"}, {"DJLX2", u"单据类型", "S"}, {"YJQ", u"已结清", "b"},
        }},
        {"XiaoSouMinXiZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"YX", u"有效", "b H"},
            {"YSH", u"已审核", "b"}, {"DJLX", nullptr, "H"}, {"XH", u"序号", "i"}, {"SPMC", u"商品名称", "M"},
            {"XHGG", u"型号规格", ""}, {"DW", u"单位", ""}, {"DJ", u"单价", "nP"}, {"SL", u"数量", "nQ"},
            {"JE", u"金额", "nA"}, {"BZ", u"备注", ""}, {"WLDW", u"往来单位", "M"}, {"JSR", u"经手人", ""},
            {"DJLX2", u"单据类型", ""},
        }},
        {"CaiGouMinXiZbzdSet", "DJBH", "DESC", {
            {"LSH", u"流水号", "H"}, {"DJBH", u"单据编号", "N"}, {"YWRQ", u"业务日期", "d"}, {"YX", u"有效", "b H"},
            {"YSH", u"已审核", "b"}, {"DJLX", nullptr, "H"}, {"XH", u"序号", "i"}, {"SPMC", u"商品名称", "M"},
            {"XHGG", u"型号规格", ""}, {"DW", u"单位", ""}, {"DJ", u"单价", "nP"}, {"SL", u"数量", "nQ"},
            {"JE", u"金额", "nA"}, {"BZ", u"备注", ""}, {"WLDW", u"往来单位", "M"}, {"JSR", u"经手人", ""},
            {"DJLX2", u"单据类型", ""},
        }},
        {"SouKuanDanJuBaoBiaoZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H"}, {"DJBH", u"单据编号", "N"}, {"SSJE", u"实收金额", "nA"}, {"DZJE", u"抵账金额", "nA"},
            {"JMJE", u"减免金额", "nA"}, {"YWRQ", u"业务日期", "d"}, {"LRSJ", u"录入时间", "t"}, {"BZ", u"备注", ""},
            {"YX", u"有效", "b H"}, {"YSH", u"已审核", "b"}, {"SHSJ", u"审核时间", "t"}, {"WLDW", u"往来单位", "M"},
            {"JSR", u"经手人", ""}, {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""},
        }},
        {"FuKuanDanJuBaoBiaoZbzdSet", "DJBH", "DESC", {
            {"LSH", nullptr, "H"}, {"DJBH", u"单据编号", "N"}, {"SFJE", u"实付金额", "nA"}, {"DZJE", u"抵账金额", "nA"},
            {"JMJE", u"减免金额", "nA"}, {"YWRQ", u"业务日期", "d"}, {"LRSJ", u"录入时间", "t"}, {"BZ", u"备注", ""},
            {"YX", u"有效", "b H"}, {"YSH", u"已审核", "b"}, {"SHSJ", u"审核时间", "t"}, {"WLDW", u"往来单位", "M"},
            {"JSR", u"经手人", ""}, {"LRY", u"录入员", ""}, {"SHR", u"审核人", ""},
        }},
        {"SangPinCuRuKuTonJiZbzdSet", "SPMC", "DESC", {
            {"SPID", nullptr, "H X"}, {"DJLSH", nullptr, "H X"}, {"DJBH", u"单据编号", "N"},
            {"YWRQ", u"业务日期", "d"}, {"DJLX", nullptr, "i H X"}, {"DJLX2", u"单据类型", ""},
            {"BDS", u"库存变动", "nQ"}, {"SPMC", u"商品名称", "M"}, {"XHGG", u"型号规格", ""}, {"DW", u"单位", ""},
        }},
        {"SangPinBiaoQianZbzdSet", nullptr, nullptr, {
            {"ID", nullptr, "H"}, {"SPMC", u"商品名称", "M"}, {"XHGG", u"型号规格", ""}, {"DW", u"单位", ""},
            {"SJ", u"售价", "nP"}, {"TM", u"条码", ""},
        }},
        {"SouKuanAnShiJianZbzdSet", nullptr, nullptr, {
            {"RQ", u"日期", "S"}, {"SSJE1", u"实收金额", "nA"}, {"DZJE1", u"抵账金额", "nA"},
            {"JMJE1", u"减免金额", "nA"},
        }},
        {"SouKuanAnDanWeiZbzdSet", nullptr, nullptr, {
            {"DWM", u"往来单位", "S M"}, {"SSJE1", u"实收金额", "nA"}, {"DZJE1", u"抵账金额", "nA"},
            {"JMJE1", u"减免金额", "nA"},
        }},
        {"SouKuanAnJinSouRenZbzdSet", nullptr, nullptr, {
            {"JSR", u"经手人", "S"}, {"SSJE1", u"实收金额", "nA"}, {"DZJE1", u"抵账金额", "nA"},
            {"JMJE1", u"减免金额", "nA"},
        }},
        {"FuKuanAnShiJianZbzdSet", nullptr, nullptr, {
            {"RQ", u"日期", "S"}, {"SFJE1", u"实付金额", "nA"}, {"DZJE1", u"抵账金额", "nA"},
            {"JMJE1", u"减免金额", "nA"},
        }},
        {"FuKuanAnDanWeiZbzdSet", nullptr, nullptr, {
            {"DWM", u"往来单位", "S M"}, {"SFJE1", u"实付金额", "nA"}, {"DZJE1", u"抵账金额", "nA"},
            {"JMJE1", u"减免金额", "nA"},
        }},
        {"FuKuanAnJinSouRenZbzdSet", nullptr, nullptr, {
            {"JSR", u"经手人", "S"}, {"SFJE1", u"实付金额", "nA"}, {"DZJE1", u"抵账金额", "nA"},
            {"JMJE1", u"减免金额", "nA"},
        }},
        {"SouRuAnShiJianZbzdSet", nullptr, nullptr, {
            {"RQ", u"日期", "S"}, {"SRJE", u"应收金额", "nA"}, {"MLJE", u"毛利", "nA C"},
        }},
        {"SouRuAnDanWeiZbzdSet", nullptr, nullptr, {
            {"DWM", u"往来单位", "S M"}, {"SRJE", u"应收金额", "nA"},
        }},
        {"SouRuAnJinSouRenZbzdSet", nullptr, nullptr, {
            {"JSR", u"经手人", "S"}, {"SRJE", u"应收金额", "nA"},
        }},
        {"ZhiChuAnShiJianZbzdSet", nullptr, nullptr, {
            {"RQ", u"日期", "S"}, {"ZCJE", u"应付金额", "nA"},
        }},
        {"ZhiChuAnDanWeiZbzdSet", nullptr, nullptr, {
            {"DWM", u"往来单位", "S M"}, {"ZCJE", u"应付金额", "nA"},
        }},
        {"ZhiChuAnJinSouRenZbzdSet", nullptr, nullptr, {
            {"JSR", u"经手人", "S"}, {"ZCJE", u"应付金额", "nA"},
        }},
        {"SangPinXiaoSouAnShiJianZbzdSet", nullptr, nullptr, {
            {"RQ", u"日期", "S"}, {"ZSL", u"销售数量", "nQ"}, {"PJJ", u"销售平均价", "nQ"}, {"ZJE", u"销售金额", "nA"},
        }},
        {"SangPinXiaoSouAnSangPinZbzdSet", nullptr, nullptr, {
            {"SP", u"商品", "S M"}, {"ZSL", u"销售数量", "nQ"}, {"PJJ", u"销售平均价", "nQ"}, {"ZJE", u"销售金额", "nA"},
        }},
        {"SangPinCaiGouAnShiJianZbzdSet", nullptr, nullptr, {
            {"RQ", u"日期", "S"}, {"ZSL", u"采购数量", "nQ"}, {"PJJ", u"采购平均价", "nQ"}, {"ZJE", u"采购金额", "nA"},
        }},
        {"SangPinCaiGouAnSangPinZbzdSet", nullptr, nullptr, {
            {"SP", u"商品", "S M"}, {"ZSL", u"采购数量", "nQ"}, {"PJJ", u"采购平均价", "nQ"}, {"ZJE", u"采购金额", "nA"},
        }},
        // gross profit of sales
        {"XiaoSouMaoLiAnShiJianZbzdSet", nullptr, nullptr, MaoLiCols({"RQ", u"日期", "S"})},
        {"XiaoSouMaoLiAnSangPinZbzdSet", nullptr, nullptr, MaoLiCols({"SP", u"商品", "S M"})},
        {"XiaoSouMaoLiAnDanWeiZbzdSet", nullptr, nullptr, MaoLiCols({"DWM", u"往来单位", "S M"})},
        {"XiaoSouMaoLiAnJinSouRenZbzdSet", nullptr, nullptr, MaoLiCols({"JSR", u"经手人", "S"})},
        // the stock value windows need 查看成本与毛利 as a whole: their cost columns are plain
        {"KuCunJinEAnSangPinZbzdSet", "SPMC", "ASC", {
            {"SPID", nullptr, "H X"}, {"SPMC", u"商品名称", "S M"}, {"XHGG", u"型号规格", ""}, {"DW", u"单位", ""},
            {"KCS", u"库存", "nQ"}, {"CBJ", u"成本价", "nP"}, {"KCJE", u"库存金额", "nA"},
        }},
        {"KuCunJinEAnFenLeiZbzdSet", "FLMC", "ASC", {
            {"LBBH", nullptr, "H X"}, {"FLMC", u"商品分类", "S M"}, {"KCS", u"库存", "nQ"}, {"KCJE", u"库存金额", "nA"},
        }},
        {"KuCunYuJingZbzdSet", "SPMC", "ASC", {
            {"SPID", nullptr, "H X"}, {"SPMC", u"商品名称", "M"}, {"XHGG", u"型号规格", ""}, {"DW", u"单位", ""},
            {"LBMC", u"类别", ""}, {"KCS", u"库存", "nQ"}, {"KCXX", u"库存下限", "nQ"}, {"KCSX", u"库存上限", "nQ"},
            {"ZT", u"状态", ""}, {"JYCGL", u"建议采购量", "nQ"},
        }},
    };
    // A reference to the static, so callers never copy the table.
    return sets;
}

// Looks a set up by name in any letter case. It returns nullptr for an unknown name, and every
// public entry point checks for that.
const TColSetDef* FindSet(const QString& name)
{
    // The index is built once, on the first lookup, and holds lower-cased Latin-1 names. Lookup is
    // then one hash probe instead of a scan of every set.
    static const QHash<QString, const TColSetDef*> index = [] {
        QHash<QString, const TColSetDef*> h;
        // Each pointer points into the static vector and stays valid. If two sets shared a name,
        // QHash::insert would let the later one replace the earlier.
        for (const TColSetDef& s : Sets()) h.insert(QString::fromLatin1(s.Name).toLower(), &s);
        return h;
    }();
    // The argument is lower-cased too, so "sangpinlbzdset" and "SangPinLbzdSet" find the same
    // entry.
    return index.value(name.toLower(), nullptr);
}

// Width of a column that shows `sample` whole in the program's font (the cell's margins and a
// little air added), never below the usual 80.
int WidthFor(const QString& sample)
{
    // kUsual is the floor for every computed width. kMargins is added to the text width for the
    // cell's margins.
    constexpr int kUsual = 80, kMargins = 16;
    // QFontMetrics needs a QGuiApplication. Without one, for example in a console run, the width
    // is estimated at 9 per character.
    const int text = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                         ? QFontMetrics(QGuiApplication::font()).horizontalAdvance(sample)
                         : int(sample.size()) * 9;
    // Without a GUI, a 10-character sample gives 10 × 9 + 16 = 106, which is above 80, so the
    // result is 106. A 3-character sample gives 27 + 16 = 43, so the result is 80.
    return qMax(kUsual, text + kMargins);
}

// Applies each code in turn to a column whose defaults Apply has already set. A later code
// overwrites an earlier one on the same member, so "nA … w0" would end with XSWS 0. An unknown
// code only logs a warning and leaves the column as it was.
void SetCodes(TColInfo_vo& c, const TColSetDef& set, const char* codes)
{
    // Splits on single blanks. A double blank or an empty Codes string yields empty parts, which
    // the next line skips.
    const QList<QByteArray> parts = QByteArray(codes).split(' ');
    for (const QByteArray& code : parts) {
        if (code.isEmpty()) continue;
        if (code == "i") {
            c.Sjlx = sjlxZs;
        } else if (code == "nP" || code == "nQ" || code == "nA" || code == "n-1") {
            c.Sjlx = sjlxXs;
            // Reads XtszInfo when Apply runs. A change to the decimal settings takes effect the
            // next time a set is applied, not in grids already set up.
            c.XSWS = code == "nP"   ? XtszInfo.DanJiaXiaoSu
                     : code == "nQ" ? XtszInfo.SuLiangXiaoSu
                     : code == "nA" ? XtszInfo.JinEXiaoSu
                                    : -1;
        } else if (code == "d") {
            c.Sjlx = sjlxRq;
            // Date and datetime columns always set Lk from WidthFor with a sample date, which is
            // why they need no N, M or P code.
            c.Lk = WidthFor(QStringLiteral("2026-12-13"));
        } else if (code == "t") {
            c.Sjlx = sjlxRqsj;
            c.Lk = WidthFor(QStringLiteral("2026-12-13 23:59:59"));
        } else if (code == "b") {
            c.Sjlx = sjlxLj;
        } else if (code == "w0") {
            // Changes only XSWS, so on "i w0" the column stays an integer column with XSWS 0.
            c.XSWS = 0;
        } else if (code == "H") {
            c.XSFS = lxsBiYin;
        } else if (code == "S") {
            c.XSFS = lxsBiXian;
        } else if (code == "E") {
            c.TXfs = ltxBiTian;
        } else if (code == "X") {
            c.TXfs = ltxBiBuTian;
        } else if (code.startsWith('%')) {
            // Only the type and two decimals are set here. The operand names after '%' are read by
            // FooterRatio, not stored on the column.
            c.Sjlx = sjlxXs;   // per cent, two decimals; see FooterRatio
            c.XSWS = 2;
        } else if (code == "C") {
            // see Apply
        } else if (code == "R") {
            // SFZD starts false in Apply, so only columns with R get true.
            c.SFZD = true;
        } else if (code == "I") {
            c.CanInport = true;
        } else if (code == "L") {
            // Replaces the Dqfs value 2 that Apply gives every column.
            c.Dqfs = 0;
        } else if (code == "N") {
            c.Lk = WidthFor(QStringLiteral("No.20261213001"));
        } else if (code == "M") {
            c.Lk = WidthFor(QStringLiteral("某某某某某某某某某某"));
        } else if (code == "P") {
            c.Lk = WidthFor(QStringLiteral("0755-88888888"));
        } else {
            // The warning names the set and field so a mistyped code in the table can be found.
            // The column keeps its defaults.
            qWarning("column set %s, column %s: unknown code %s", set.Name, qPrintable(c.DbZdm), code.constData());
        }
    }
}

// Matches C as a whole token. A code such as "%MLJE/ZJE" does not count even though it contains a
// capital letter.
bool IsCostCol(const TColDef& d)
{
    return QByteArray(d.Codes).split(' ').contains("C");
}

// Fills cols from one set. It sets the sort state when the set defines one and replaces ColInfos
// completely. Columns carrying C are left out when costs is false, before numbering, so the kept
// columns are numbered without gaps.
void Apply(const TColSetDef& set, TCols_vo& cols, bool costs)
{
    // Sets with SortField nullptr leave every sort member as the caller had it.
    if (set.SortField) {
        const QString field = QLatin1String(set.SortField);
        const QString value = QLatin1String(set.SortValue);
        cols.SortFields = QStringList{field};
        cols.SortValues = QStringList{value};
        cols.SortField = field;
        cols.SortValue = value;
        // The list form and the single-field form are written together, so both show the same
        // one-field sort.
        cols.SortType = SingleFieldSort;
    }
    QVector<TColInfo_vo> infos;
    // Reserves for every column of the set. With costs false, fewer may be appended.
    infos.reserve(int(set.Cols.size()));
    for (const TColDef& d : set.Cols) {
        // Skipped columns take no number. In SangPinLbzdSet without costs, QCCBJ, CBJ and KCJE
        // drop out, so TM gets Xh 10 instead of 13.
        if (!costs && IsCostCol(d)) continue;
        TColInfo_vo c;
        c.DbZdm = QLatin1String(d.DbZdm);
        // With no caption, the field name is shown, so a hidden ID column reads "ID".
        c.CxXsm = d.CxXsm ? QString::fromUtf16(d.CxXsm) : c.DbZdm;
        // the set's order: a column added since comes after those a saved layout places
        c.Xh = int(infos.size());
        // Each column starts from the same defaults. A code then changes only the member it names.
        c.Lk = 80;
        c.Dqfs = 2;
        c.Sjlx = sjlxWb;
        c.XSFS = lxsXianShi;
        c.TXfs = ltxTianXie;
        c.XSWS = -1;
        c.SFZD = false;
        c.CanInport = false;
        SetCodes(c, set, d.Codes);
        infos.append(c);
    }
    // Replaces the whole list. Columns the caller had before, including any not in this set, are
    // gone.
    cols.ColInfos = infos;
}

} // namespace

// Applies a set by name and decides on cost columns from the current user's rights at the moment
// of the call. It returns false and leaves cols untouched when no set has that name.
bool ApplyColSet(const QString& name, TCols_vo& cols)
{
    const TColSetDef* set = FindSet(name);
    if (!set) return false;
    Apply(*set, cols, CurUser.GetQuanXian(kQxChaKanChengBenMaoLi));
    return true;
}

// Same as ApplyColSet but always keeps the cost columns, whatever the current user's rights.
bool ApplyColSetWithCosts(const QString& name, TCols_vo& cols)
{
    const TColSetDef* set = FindSet(name);
    if (!set) return false;
    Apply(*set, cols, true);
    return true;
}

// Returns a procedure that applies the set later. The lookup happens once, here. The cost right is
// checked each time the procedure runs, so a change of user shows up on the next run. An unknown
// name gives an empty procedure.
TLbzdSetProcedure ColSetProcedure(const QString& name)
{
    const TColSetDef* set = FindSet(name);
    if (!set) return {};
    // Capturing the raw pointer is sound because it points into the table built by Sets, which is
    // never destroyed or changed.
    return [set](TCols_vo& cols) { Apply(*set, cols, CurUser.GetQuanXian(kQxChaKanChengBenMaoLi)); };
}

// True only when the named set has this field with C. It is false for an unknown set or a field
// the set marks plain.
bool IsCostColumn(const QString& set, const QString& field)
{
    if (const TColSetDef* s = FindSet(set))
        for (const TColDef& d : s->Cols)
            if (IsCostCol(d) && field.compare(QLatin1String(d.DbZdm), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Searches every set. A field marked C anywhere counts: KCJE is plain in KuCunJinEAnSangPinZbzdSet
// but C in SangPinLbzdSet, so IsCostField("KCJE") is true.
bool IsCostField(const QString& field)
{
    for (const TColSetDef& s : Sets())
        for (const TColDef& d : s.Cols)
            if (IsCostCol(d) && field.compare(QLatin1String(d.DbZdm), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Finds the first column in table order whose field matches and that has a '%' code, and returns
// the two operand names. It stops at the first such code. Fields of the same name without '%' are
// passed over. Both outputs are left unchanged when it returns false.
bool FooterRatio(const QString& field, QString& numerator, QString& denominator)
{
    for (const TColSetDef& s : Sets())
        for (const TColDef& d : s.Cols) {
            if (field.compare(QLatin1String(d.DbZdm), Qt::CaseInsensitive) != 0) continue;
            for (const QByteArray& code : QByteArray(d.Codes).split(' ')) {
                if (!code.startsWith('%')) continue;
                // "%MLJE/ZJE" becomes "MLJE" and "ZJE". Without a '/', parts.value(1) is an empty
                // QByteArray, so the denominator comes back empty.
                const QList<QByteArray> parts = code.mid(1).split('/');
                numerator = QString::fromLatin1(parts.value(0));
                denominator = QString::fromLatin1(parts.value(1));
                return true;
            }
        }
    return false;
}

// All set names in table order, with the case used in the table.
QStringList ColSetNames()
{
    QStringList names;
    for (const TColSetDef& s : Sets()) names << QLatin1String(s.Name);
    return names;
}

// Each name ORAVEL_COL_SETS passes to this macro becomes a function of that name. The function
// applies the set whose name is that identifier, spelled as a string. The bool result is dropped,
// so a name with no set leaves LbzdVar unchanged without notice.
#define ORAVEL_DEFINE_COL_SET(name) \
    void name(TCols_vo& LbzdVar) { ApplyColSet(QLatin1String(#name), LbzdVar); }
// The helper macro is undefined right after use, so it cannot leak into code included later.
ORAVEL_COL_SETS(ORAVEL_DEFINE_COL_SET)
#undef ORAVEL_DEFINE_COL_SET
