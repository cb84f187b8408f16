// "Excel导入": products, partners or employees from a spreadsheet (.xls or .xlsx), one database row
// per sheet row, each in a transaction of its own; the operator maps the list's importable
// columns to the sheet's columns.
#pragma once
#include "ui/BaseForm.h"
#include "report/Cols.h"
#include "basicdata/SheetReader.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TMyStringGrid2;

// One mapped column: the list's field, the sheet's column name, the field's type and decimals.
struct TYinSe {
    QString TbFd;
    QString XlsFd;
    TSuJuLeiXin_vo Sjlx = sjlxWb;
    qint32 XSWS = -1;
};

// The SQL value of a cell for a column of type `sjlx`: text trimmed and quoted (a number as its
// plain digits); decimals rounded to `decimals` (empty: 0); integers; booleans 1/0; dates quoted
// "yyyy-m-d" from date cells, "2012-5-4" texts and day numbers; empty cells of other types null.
// False when the cell is not a value of that type.
bool CellToSql(const TSheetValue& cell, TSuJuLeiXin_vo sjlx, int decimals, QString& sql);

class TFrmExcelImport : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmExcelImport(QWidget* parent = nullptr);
    ~TFrmExcelImport() override;

    // ---- set by the management window
    TCols_vo Lbzd;
    QString TbName;          // record table
    QString StName;          // record source (Par1 of the notification)
    int CmdFormHwnd = 0;
    int ZlTjQx = 0;          // right every row is written with (the window's add right)

    QVector<TYinSe> YinSeArr;

    // ---- components
    QLineEdit* edtFile = nullptr;        // Excel文件
    QPushButton* btnSelectFile = nullptr; // 选择Excel文件
    QComboBox* cbbSheet = nullptr;       // 当前工作表
    TMyStringGrid2* StrGrd1 = nullptr;   // 字段映射关系
    QPushButton* btnImport = nullptr;    // 开始导入
    QProgressBar* pbImport = nullptr;
    QLabel* pnlImport = nullptr;
    QWidget* pnlMain = nullptr;          // everything but the progress, disabled while importing

    // 选择Excel文件
    void SelectFile();
    // Opens `path` (the open dialog's answer); false after telling the operator why not.
    bool OpenFile(const QString& path);
    // 开始导入
    void StartImport();
    bool Importing() const { return fImporting; }
    const TSheetTable& Sheet() const { return fTable; }

protected:
    void FormShow() override;
    bool FormCloseQuery() override;

private:
    void SheetChosen(int index);
    bool BuildMapping();
    void Import();
    void ShowProgress(int done, bool force);

    std::unique_ptr<TSheetBook> fBook;
    TSheetTable fTable;
    bool fSheetRead = false;
    bool fImporting = false;
    qint64 fLastPaint = 0;
};
