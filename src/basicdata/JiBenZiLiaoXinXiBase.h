// The record dialog of one kind of basic data: view (1), add (2), copy-add (3), modify (4).
// Each kind puts its controls into `Body` and supplies loading, checking and the statements.
#pragma once
#include "ui/BaseForm.h"
#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "basicdata/JiBenZiLiaoKind.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// "类别": the category path (read-only), the ">>" button that opens the category chooser, and
// the code of the category behind it (empty for none).
class TFenLeiEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFenLeiEdit(QWidget* parent = nullptr);
    QLineEdit* edtLb = nullptr;
    QPushButton* btnLb = nullptr;
    QString Lbbh;
    QString FlTb;      // category table
    int FlTjQx = 0;    // right to add categories in the chooser
    void Set(const QString& lbbh, const QString& path);
    // Opens the chooser; a choice takes its path and code.
    void Choose();
};

struct TExcResult;
class TFrmJiBenZiLiaoXinXiBase : public TFrmBase {
    Q_OBJECT
public:
    // The kind's table, rights and texts are taken from `kind`.
    explicit TFrmJiBenZiLiaoXinXiBase(const TJiBenZiLiaoKind& kind, QWidget* parent = nullptr);

    TXianShiFangShi DanJuXianShiFangShi{};   // none until the opener sets it
    QString IDValue;
    int CmdFormHwnd = 0;
    QString CurentLbbh;
    QString CurentLbPath;
    QString Caption;                  // "商品资料信息"
    TCols_vo Lbzd;
    TLbzdSetProcedure LbzdSetPro = nullptr;
    QString ZlTb, ZlSt;
    quint8 ZlTjQx = 0, ZlXgQx = 0, FlTjQx = 0;

    QLabel* lblTitle = nullptr;
    QWidget* Body = nullptr;          // the kind's controls
    QGridLayout* BodyLayout = nullptr;
    QCheckBox* chkAfterSaveAdd = nullptr;
    QPushButton* btnBc = nullptr;     // 保存
    QPushButton* btnQx = nullptr;     // 取消

    // Loads the record into the controls; false closes the dialog.
    virtual bool FillCtrls() { return false; }
    // False stops saving.
    virtual bool BeforeSaveCheck() { return false; }
    virtual QStringList SetSaveSql() { return {}; }
    virtual QStringList SetCmdSql() { return {}; }
    virtual bool SaveToDb();
    virtual void SetSelfReadOnly();
    virtual void DelSelfText();

    // "保存": check, write, then clear for the next record or close.
    void Save();
    // The key written by the last SetSaveSql (new records get a new one).
    QString SavedID;

protected:
    void FormShow() override;
    void FormClose() override;
    // A row of the body: caption and control, with Enter moving on to the next control.
    QLabel* AddRow(const QString& caption, QWidget* control, int span = 1);
    // Enter in `edit` saves (the last box of the dialog).
    void SaveOnEnter(QLineEdit* edit);
    // The "类别" box of the kind's categories, in `Body`.
    TFenLeiEdit* NewFenLeiEdit();
    // The 助记码 box and the name it is made from when saved empty (pinyin initials).
    void SetJianMaFrom(QLineEdit* jm, QLineEdit* name);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter in `from`: focus to the next box of the dialog.
    void EnterNext(QWidget* from);
    QString fFlTb;
    int fRows = 0;
    QLineEdit* fJm = nullptr;
    QLineEdit* fJmFrom = nullptr;
};

// Loads the one row of `sql` (a record's detail procedure) into `cds`; false (and the dialog's
// messages shown) when it failed or found no row.
class TClientDataSet;
bool DuJiLu(const QString& sql, TClientDataSet& cds);

// The error of a failed save as the operator reads it.
QString JiBenZiLiaoBaoCunCuoWu(const TExcResult& result, const QString& error);
