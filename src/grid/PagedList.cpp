/*
 * Runs a paged list: TPagedList keeps a data query and a count query, reads one page of rows plus
 * the total count in a single round trip, and shows the page in a TListGrid bound to its dataset.
 * A status label and buttons for paging, page size and sorting sit above the grid. TChaZhaoBar
 * lets the user pick a column, an operator and a value, which ChaZhaoTiaoJian turns into a where
 * clause. ApplyRow and RemoveRow patch single rows of the shown page in place and keep the record
 * count, the status and the selection in step.
 */
#include "grid/PagedList.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/Log.h"
#include "core/SafeCall.h"
#include "ui/UiHelpers.h"
#include "data/ClientDataSet.h"
#include "core/Fixed.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "grid/ColInfoSet.h"
#include "report/Cols.h"
#include "grid/ListGrid.h"
#include "grid/PaiXuSeZhi.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr qint64 kErrPaging = ErrNo::kPaging;
constexpr qint64 kErrSortType = ErrNo::kSortType;

bool IsText(const TColInfo_vo& c)
{
    return c.Sjlx == sjlxWb;
}

bool IsDate(const TColInfo_vo& c)
{
    return c.Sjlx == sjlxRq || c.Sjlx == sjlxRqsj;
}

} // namespace

// The operator list depends on the column's data type; *preselect gets the index of the default
// entry: 0 for text and logical columns, and 2 ("=") for all others.
QStringList ChaZhaoYunSuanFu(const TColInfo_vo& col, int* preselect)
{
    if (IsText(col)) {
        if (preselect) *preselect = 0;
        return {QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("等于"), QStringLiteral("不等于")};
    }
    if (col.Sjlx == sjlxLj) {
        if (preselect) *preselect = 0;
        return {QStringLiteral("=真"), QStringLiteral("=假")};
    }
    if (preselect) *preselect = 2;
    return {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("=")};
}

// Builds the clause as " where <DbZdm> <op> <value>" and returns true, or returns false with a
// message in error; where is written only on success.
bool ChaZhaoTiaoJian(const TColInfo_vo& col, const QString& op, const QString& text, const QDateTime& date,
                     QString& where, QString& error)
{
    const QString field = QStringLiteral(" where ") + col.DbZdm;
    if (IsText(col)) {
        if (op == QStringLiteral("包含")) where = field + QStringLiteral(" like ") + QuotedStr(u'%' + text + u'%');
        else if (op == QStringLiteral("不包含")) where = field + QStringLiteral(" not like ") + QuotedStr(u'%' + text + u'%');
        else if (op == QStringLiteral("等于")) where = field + QStringLiteral(" = ") + QuotedStr(text);
        else where = field + QStringLiteral(" <> ") + QuotedStr(text);
        return true;
    }
    if (col.Sjlx == sjlxLj) {
        // flags are stored as 1 and 0; the check marks are only how the grid shows them
        where = field + (op == QStringLiteral("=真") ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
        return true;
    }
    // For numbers and dates, an operator other than ">" or "<" becomes "=".
    const QString cmp = op == QLatin1String(">") || op == QLatin1String("<") ? op : QStringLiteral("=");
    if (IsDate(col)) {
        // A date-only column compares on the day alone; other date columns use the full timestamp.
        const QString value = col.Sjlx == sjlxRq ? date.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                  : date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        where = field + u' ' + cmp + u' ' + QuotedStr(value);
        return true;
    }
    const QString value = text.trimmed();
    const auto number = TFixed::Parse(value);
    // A number is refused if it does not parse, or if the column is an integer column and the
    // value has a fractional part: "2.5" is refused there, "3" is accepted.
    if (!number || (col.Sjlx == sjlxZs && number->Raw() % TFixed::kFactor != 0)) {
        error = QStringLiteral("请输入正确的“数字”");
        return false;
    }
    where = field + u' ' + cmp + u' ' + SqlNum(*number);
    return true;
}

// ---- TPagedList

TPagedList::TPagedList(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    btnSyy = AddButton(this, bar, "btnSyy", QStringLiteral("上一页"));
    btnXyy = AddButton(this, bar, "btnXyy", QStringLiteral("下一页"));
    btnDzdy = AddButton(this, bar, "btnDzdy", QStringLiteral("到指定页"));
    btnDwy = AddButton(this, bar, "btnDwy", QStringLiteral("到尾页"));
    btnDsy = AddButton(this, bar, "btnDsy", QStringLiteral("到首页"));
    btnXgjls = AddButton(this, bar, "btnXgjls", QStringLiteral("修改每页记录数"));
    btnPx = AddButton(this, bar, "btnPx", QStringLiteral("单列排序"));
    lblZt = new QLabel(this);
    lblZt->setObjectName(QStringLiteral("lblZt"));
    lblZt->setTextFormat(Qt::RichText);
    lblZt->setIndent(6);
    bar->addWidget(lblZt, 1);
    lay->addLayout(bar);

    Cds1 = new TClientDataSet(this);
    DbGrd1 = new TListGrid(this);
    DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
    DbGrd1->SetDataSet(Cds1);
    lay->addWidget(DbGrd1, 1);

    OnClick(btnSyy, this, &TPagedList::PriorPage, kErrPaging);
    OnClick(btnXyy, this, &TPagedList::NextPage, kErrPaging);
    OnClick(btnDzdy, this, &TPagedList::GoToPage, kErrPaging);
    OnClick(btnDwy, this, &TPagedList::LastPage, kErrPaging);
    OnClick(btnDsy, this, &TPagedList::FirstPage, kErrPaging);
    OnClick(btnXgjls, this, &TPagedList::ChangePageSize, kErrPaging);
    OnClick(btnPx, this, &TPagedList::SortDialog, kErrPaging);
    connect(DbGrd1, &TListGrid::TitleBtnClick, this,
            [this](const QString& field) { SafeCall(kErrPaging, [&] { SortByTitle(field); }); });
}

// SetQuery must run before a fill; it only builds the two SQL texts and reads nothing. Without
// baseTable the count runs over the same source and where as the data query.
void TPagedList::SetQuery(const QString& source, const QString& where, const QString& baseTable, const QString& baseCondition)
{
    fCdsDbgrd1Sql = Lbzd->GetSql() + QStringLiteral(" from ") + source + where;
    if (baseTable.isEmpty()) {
        fCdsDbGrd1CountSql = QStringLiteral("select count(*) as jls from ") + source + where;
        return;
    }
    QStringList conditions;
    if (!baseCondition.trimmed().isEmpty()) conditions << u'(' + baseCondition.trimmed() + u')';
    QString body = where.trimmed();
    // Drops the leading "where" keyword so the condition can be joined with the base condition:
    // baseCondition "a=1" and where " where b=2" give "select count(*) as jls from T where (a=1)
    // and (b=2)".
    if (body.startsWith(QStringLiteral("where"), Qt::CaseInsensitive)) body = body.mid(5).trimmed();
    if (!body.isEmpty()) conditions << u'(' + body + u')';
    fCdsDbGrd1CountSql = QStringLiteral("select count(*) as jls from ") + baseTable +
                         (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
}

// Page rows are numbered from 1; qint64 keeps page times size from overflowing int.
QString TPagedList::PageSql(int recordCount, bool* reversed) const
{
    qint64 first = qint64(fCurrentPage - 1) * fRecordInAPage + 1;
    qint64 last = qint64(fCurrentPage) * fRecordInAPage;
    // past the middle: fewer rows after the page than before it
    const bool back = !UniqueKeys.isEmpty() && first <= recordCount &&
                      first - 1 > recordCount - qMin<qint64>(last, recordCount);
    if (reversed) *reversed = back;
    QString order;
    if (back) {
        const qint64 end = qMin<qint64>(last, recordCount);
        // Mirrors the range into the reversed order: for the example above, end 250 gives rows 1
        // to 50 of the reversed order, which are records 250 down to 201.
        last = recordCount - first + 1;
        first = recordCount - end + 1;
        order = Lbzd->OrderByText(UniqueKeys, true, CollatedFields);
    } else {
        order =
            UniqueKeys.isEmpty() ? Lbzd->OrderByText() : Lbzd->OrderByText(UniqueKeys, false, CollatedFields);
    }
    return fCdsDbgrd1Sql + (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order) + QStringLiteral(" rows ") +
           QString::number(first) + QStringLiteral(" to ") + QString::number(last);
}

namespace {

// Reads the first field of the first record of a count packet; an empty packet counts 0.
int CountOf(const QString& countPacket)
{
    TClientDataSet count;
    count.SetXmlData(countPacket);
    count.First();
    return count.IsEmpty() ? 0 : int(count.Fields(0).AsInteger());
}

} // namespace

// Sends the count query, the page query and any extraSql in one dmGetSj2 call; the results come
// back in that order, so data[0] is the count, data[1] the page, and the rest the extra results.
// Returns false without Dm1 or when a read fails.
bool TPagedList::DbGrd1Fill(const QStringList& extraSql, QStringList* extraData)
{
    if (!Dm1) return false;
    // the count of the last read decides the direction; a count changed since then reads the
    // page once more
    const int assumed = fRecordCount;
    bool reversed = false;
    QStringList data;
    if (!Dm1->dmGetSj2(QStringList{fCdsDbGrd1CountSql, PageSql(assumed, &reversed)} + extraSql, data, ReadRight))
        return false;
    if (extraData) *extraData = data.mid(2);
    const int count = CountOf(data.value(0));
    // A backward range depends on the total, so a stale total would give the wrong rows; a forward
    // range does not, so only the backward case is read again. The second PageSql also updates
    // reversed, in case the new total no longer calls for it.
    if (reversed && count != assumed) {
        QStringList again;
        if (!Dm1->dmGetSj2(QStringList{PageSql(count, &reversed)}, again, ReadRight)) return false;
        data[1] = again.value(0);
    }
    ShowRows(count, data.value(1), reversed);
    return true;
}

void TPagedList::ShowPage(const QString& countPacket, const QString& pagePacket)
{
    ShowRows(CountOf(countPacket), pagePacket, false);
}

// fRecordCount is set before CountPages, and UpdateStatus runs after Cds1 is loaded, because the
// status shows Cds1's row count.
void TPagedList::ShowRows(int count, const QString& pagePacket, bool reversed)
{
    fRecordCount = count;
    // A backward read arrives last row first; copying it in reverse restores the list order before
    // it goes into Cds1.
    if (reversed) {
        TClientDataSet read;
        read.SetXmlData(pagePacket);
        const QVector<TFieldDef> fields = read.FieldDefs();
        QVector<QVector<QVariant>> rows;
        rows.reserve(read.RecordCount());
        for (int r = read.RecordCount() - 1; r >= 0; --r) {
            QVector<QVariant> row;
            row.reserve(fields.size());
            for (int f = 0; f < fields.size(); ++f) row << read.RowValue(r, f);
            rows << row;
        }
        Cds1->SetData(fields, rows);
    } else {
        Cds1->SetXmlData(pagePacket);
    }
    Lbzd->FormatCds(*Cds1);
    CountPages();
    fLoaded = true;
    UpdateStatus();
    MarkSort();
    if (!Cds1->IsEmpty()) {
        DbGrd1->SetCurrentRow(0);
        if (isVisible()) DbGrd1->View()->setFocus();
    }
    Q_EMIT PageLoaded();
}

QString TPagedList::StatusText() const
{
    // Plain-text form of the status that UpdateStatus shows with the numbers in bold.
    return QStringLiteral("共%1条. %2条/页.共%3页第%4页.当前页：%5条")
        .arg(fRecordCount)
        .arg(fRecordInAPage)
        .arg(fPagesCount)
        .arg(fCurrentPage)
        .arg(Cds1->RecordCount());
}

void TPagedList::CountPages()
{
    // Ceiling division: 250 records at 100 per page give 3 pages; no records, or a page size of 0
    // or less, give 0 pages.
    fPagesCount = fRecordInAPage > 0 ? (fRecordCount + fRecordInAPage - 1) / fRecordInAPage : 0;
}

// Adjusts the total for rows added to or removed from the shown page without reading again; the
// total never drops below 0, and the current page stays as it is.
void TPagedList::RecordsAddedOrRemoved(int delta)
{
    fRecordCount = qMax(0, fRecordCount + delta);
    CountPages();
    UpdateStatus();
}

void TPagedList::UpdateStatus()
{
    lblZt->setText(QStringLiteral("共<b>%1</b>条. <b>%2</b>条/页.共<b>%3</b>页第<b>%4</b>页.当前页：<b>%5</b>条")
                       .arg(fRecordCount)
                       .arg(fRecordInAPage)
                       .arg(fPagesCount)
                       .arg(fCurrentPage)
                       .arg(Cds1->RecordCount()));
}

void TPagedList::MarkSort()
{
    // Multi-column sorting marks every sort field with its direction; single sorting marks one
    // field. The button caption follows the sort type.
    if (Lbzd->SortType == MuiltFieldSort)
        DbGrd1->MarkSort(Lbzd->SortFields, Lbzd->SortValues);
    else
        DbGrd1->MarkSort({Lbzd->SortField}, {Lbzd->SortValue});
    btnPx->setText(Lbzd->SortType == MuiltFieldSort ? QStringLiteral("多列排序") : QStringLiteral("单列排序"));
}

void TPagedList::PriorPage()
{
    if (fCurrentPage <= 1) {
        TiShiKuang(QStringLiteral("当前已是第一页!"));
        return;
    }
    --fCurrentPage;
    DbGrd1Fill();
}

void TPagedList::FirstPage()
{
    if (fCurrentPage <= 1) {
        TiShiKuang(QStringLiteral("当前已是第一页!"));
        return;
    }
    // The page number changes before the fill, which reads using fCurrentPage.
    fCurrentPage = 1;
    DbGrd1Fill();
}

void TPagedList::NextPage()
{
    // with no records (no pages) this is the last page too
    if (fCurrentPage >= fPagesCount) {
        TiShiKuang(QStringLiteral("当前已是最后一页!"));
        return;
    }
    ++fCurrentPage;
    DbGrd1Fill();
}

void TPagedList::LastPage()
{
    if (fCurrentPage >= fPagesCount) {
        TiShiKuang(QStringLiteral("当前已是最后一页!"));
        return;
    }
    fCurrentPage = fPagesCount;
    DbGrd1Fill();
}

void TPagedList::GoToPage()
{
    // With one page or none there is nowhere to jump to, so no input is asked for.
    if (fPagesCount <= 1) {
        TiShiKuang(QStringLiteral("共计仅有一页!"));
        return;
    }
    QString value;
    if (!ShuRuKuang(QStringLiteral("请输入欲跳转的页"), value)) return;
    bool ok = false;
    const int page = value.trimmed().toInt(&ok);
    // Only whole numbers from 1 to the page count are accepted.
    if (!ok || page < 1 || page > fPagesCount) {
        TiShiKuang(QStringLiteral("输入的值应该为1到总页数之间!"));
        return;
    }
    fCurrentPage = page;
    DbGrd1Fill();
}

void TPagedList::ChangePageSize()
{
    QString value = QString::number(fRecordInAPage);
    if (!ShuRuKuang(QStringLiteral("请输入每页欲显示记录数。\n视电脑配置情况，建议取值1000以下。此值不宜过大，以免造成载入缓慢。"),
                    value))
        return;
    bool ok = false;
    const int size = value.trimmed().toInt(&ok);
    if (!ok || size <= 0) {
        TiShiKuang(QStringLiteral("输入的值应该为大于0的整数!"));
        return;
    }
    fRecordInAPage = size;
    // Goes back to page 1, because the old page number counted pages of the old size.
    fCurrentPage = 1;
    DbGrd1Fill();
}

void TPagedList::SortByTitle(const QString& field)
{
    // Any sort type other than single or multi-column is reported with its error number, and the
    // list is read again.
    if (Lbzd->SortType != SingleFieldSort && Lbzd->SortType != MuiltFieldSort) {
        TiShiKuang(QStringLiteral("出现程序错误，请和厂商联系。错误号：") + QString::number(kErrSortType));
        DbGrd1Fill();
        return;
    }
    // SetSort returns true when the title click changed the sort; only then is the page read
    // again.
    if (Lbzd->SetSort(field)) DbGrd1Fill();
}

void TPagedList::SortDialog()
{
    TFrmPaiXuSeZhi d;
    d.Lbzd = Lbzd;
    d.ShowModal(window());
    // Reads again only when the dialog saved; the sort marks and button caption are refreshed
    // either way.
    if (d.HadSave) DbGrd1Fill();
    MarkSort();
}

bool TPagedList::ColumnDialog()
{
    // Stores the grid's current column order and widths in Lbzd first, so the dialog starts from
    // what is on screen.
    Lbzd->SetColSortandWidthFromDbGrd(DbGrd1);
    TFrmColInfoSet d;
    d.Lbzd = Lbzd;
    d.ShowType = Xs;
    d.ShowModal(window());
    // Returns whether the dialog saved; only then are the grid columns rebuilt from Lbzd.
    if (!d.HasSave) return false;
    Lbzd->FillDbgrdCol(DbGrd1);
    MarkSort();
    return true;
}

// ---- TChaZhaoBar

TChaZhaoBar::TChaZhaoBar(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    cbbZd = new QComboBox(this);
    cbbZd->setObjectName(QStringLiteral("cbbZd"));
    cbbYsf = new QComboBox(this);
    cbbYsf->setObjectName(QStringLiteral("cbbYsf"));
    edtZ = new QLineEdit(this);
    edtZ->setObjectName(QStringLiteral("edtZ"));
    // The date editor starts at today's midnight and stays hidden until a date column is chosen.
    dtpZ = new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(0, 0)), this);
    dtpZ->setObjectName(QStringLiteral("dtpZ"));
    dtpZ->setCalendarPopup(true);
    dtpZ->hide();
    lay->addWidget(cbbZd);
    lay->addWidget(cbbYsf);
    lay->addWidget(edtZ);
    lay->addWidget(dtpZ);
    btnCz = AddButton(this, lay, "btnCz", QStringLiteral("查找"));
    btnGbcz = AddButton(this, lay, "btnGbcz", QStringLiteral("关闭查找"));
    // The close button appears only while a search is active (SetSearchActive).
    btnGbcz->hide();
    connect(cbbZd, &QComboBox::currentIndexChanged, this, [this] { FieldChanged(); });
    connect(btnCz, &QPushButton::clicked, this, &TChaZhaoBar::SearchRequested);
    connect(edtZ, &QLineEdit::returnPressed, this, &TChaZhaoBar::SearchRequested);
    connect(btnGbcz, &QPushButton::clicked, this, &TChaZhaoBar::CloseRequested);
}

void TChaZhaoBar::SetColumns(const TCols_vo* cols, const QString& caption)
{
    fCols = cols;
    // Signals are blocked while the combo is refilled, so FieldChanged runs once at the end and
    // not for each added item.
    const QSignalBlocker block(cbbZd);
    cbbZd->clear();
    for (const TColInfo_vo& c : cols->ColInfos)
        if (c.XSFS != lxsBiYin) cbbZd->addItem(c.CxXsm, c.DbZdm);
    const int i = cbbZd->findText(caption);
    // Falls back to the first column when the caption is not among the items.
    cbbZd->setCurrentIndex(i >= 0 ? i : 0);
    FieldChanged();
}

QString TChaZhaoBar::FieldCaption() const
{
    return cbbZd->currentText();
}

const TColInfo_vo* TChaZhaoBar::Column() const
{
    if (!fCols) return nullptr;
    const int i = fCols->IndexOfDbZdm(cbbZd->currentData().toString());
    return i >= 0 ? &fCols->ColInfos[i] : nullptr;
}

void TChaZhaoBar::FieldChanged()
{
    const TColInfo_vo* c = Column();
    cbbYsf->clear();
    // Without a matching column the operator list stays empty.
    if (!c) return;
    int pre = 0;
    cbbYsf->addItems(ChaZhaoYunSuanFu(*c, &pre));
    cbbYsf->setCurrentIndex(pre);
    const bool date = IsDate(*c);
    edtZ->setVisible(!date);
    dtpZ->setVisible(date);
    dtpZ->setDisplayFormat(c->Sjlx == sjlxRq ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Logical columns take no value (the operator carries it), so the text editor is disabled and
    // greyed.
    edtZ->setEnabled(c->Sjlx != sjlxLj);
    QPalette p = edtZ->palette();
    p.setColor(QPalette::Base, c->Sjlx == sjlxLj ? QColor(Qt::lightGray) : palette().color(QPalette::Base));
    edtZ->setPalette(p);
}

// On a bad value the message is shown and false returned, leaving where untouched.
bool TChaZhaoBar::Condition(QString& where) const
{
    const TColInfo_vo* c = Column();
    if (!c) return false;
    QString error;
    if (ChaZhaoTiaoJian(*c, cbbYsf->currentText(), edtZ->text(), dtpZ->dateTime(), where, error)) return true;
    TiShiKuang(error);
    return false;
}

void TChaZhaoBar::SetSearchActive(bool on)
{
    if (fActive && !on) edtZ->clear();   // a closed search leaves no value behind
    fActive = on;
    btnGbcz->setVisible(on);
}

// Merges a one-row packet into the shown page: append adds the row, otherwise the row with the
// same keyField value is updated. mine selects the changed row; otherwise the selection stays
// where it was.
void TPagedList::ApplyRow(const QString& packet, const QString& keyField, bool append, bool mine)
{
    constexpr qint64 kErrPacket = ErrNo::kPacketLoad;
    constexpr qint64 kErrAppend = ErrNo::kPacketAppend;
    constexpr qint64 kErrUpdate = ErrNo::kPacketUpdate;
    TClientDataSet* cds = Cds1;
    // With no fields, no page has been loaded yet, so there is nothing to merge into.
    if (cds->FieldCount() == 0) return;
    TClientDataSet res;
    try {
        res.SetXmlData(packet);
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrPacket);
        return;
    }
    if (res.IsEmpty()) return;
    res.First();
    const int previous = DbGrd1->CurrentRow();
    const TField key = res.FindField(keyField);
    const bool shown = key.IsValid() && cds->Locate(keyField, {key.AsString()});
    // a list read after the row was added shows it already, as it is now: the packet is older
    if (append == shown) {
        if (shown) DbGrd1->SetCurrentRow(previous);
        return;
    }
    try {
        if (append)
            cds->Append();
        else
            cds->Edit();
        // Fields are matched by name; a field missing from the packet keeps its value.
        for (int i = 0; i < cds->FieldCount(); ++i) {
            const TField target = cds->Fields(i);
            const TField source = res.FindField(target.FieldName());
            if (source.IsValid()) target.SetValue(source.Value());
        }
        cds->Post();
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, append ? kErrAppend : kErrUpdate);
        return;
    }
    const int row = cds->RecNo() - 1;
    // The new or changed row is selected when mine, or when no row was current before.
    DbGrd1->SetCurrentRow(mine || previous < 0 ? row : previous);
    if (append)
        RecordsAddedOrRemoved(1);
    else
        UpdateStatus();
}

// Deletes the row with this key from the shown page; a key not found changes nothing.
void TPagedList::RemoveRow(const QString& keyField, const QVariant& key, bool mine)
{
    TClientDataSet* cds = Cds1;
    if (cds->IsEmpty()) return;
    const int previous = DbGrd1->CurrentRow();
    if (!cds->Locate(keyField, {key})) return;
    const int removed = cds->RecNo() - 1;
    cds->Delete();
    // Keeps the same record selected: rows below the removed one move up by one, so previous 5
    // with removed 2 gives 4; if the selected row itself was removed, the selection stays at that
    // position, clamped to the last row.
    if (!mine && previous >= 0)
        DbGrd1->SetCurrentRow(previous > removed ? previous - 1 : qMin(previous, cds->RecordCount() - 1));
    RecordsAddedOrRemoved(-1);
}
