// The real-time lookup frames of the voucher windows: a small list under the partner edit or
// under the current product cell with the records whose name, model or short code contains the
// text typed so far. One base reads the kind (table, fields, default columns) from a descriptor.
//
// How a voucher window uses a frame:
//   frame = new TFrmSangPinShiShiTiShi(window); frame->sName = kind.SpSsTsSName;
//   frame->ChuShiHua(); frame->SetUi();                       once, after creation
//   on every key: frame->FangZhi(anchorRect, width); frame->ownered(edit); frame->show();
//                 frame->raise(); frame->ShiShiTiShi(text);   (hide() when there is no text)
//   Up/Down: frame->Next() / frame->prior(); Enter with the frame visible, or Chosen(): read the
//   current row of frame->Cds1 and fill the window's controls.
#pragma once
#include "report/Cols.h"

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QGroupBox;
class QPushButton;
class QTimer;
class TClientDataSet;
class TListGrid;

// What one kind of frame searches.
struct TShiShiTiShiKind {
    const char* Stm;       // table searched (its fields: THintIndexes::Fields)
    const char* LbzdSet;   // default column set
};

class TFraShiShiTiShiBase : public QFrame {
    Q_OBJECT
public:
    explicit TFraShiShiTiShiBase(QWidget* parent = nullptr);
    ~TFraShiShiTiShiBase() override;   // saves the column file

    QGroupBox* Grp1 = nullptr;
    QPushButton* Btn1 = nullptr;    // ×
    QPushButton* btn13 = nullptr;   // >>
    TListGrid* DbGrd1 = nullptr;
    TClientDataSet* Cds1 = nullptr;

    QString sName;                  // settings name, given by the voucher window
    TCols_vo Lbzd;
    TLbzdSetProcedure LbzdPro;
    QString Stm;
    QString fConfigPath;
    QStringList fdNames;
    int Tag = 0;                    // which edit of the window it serves (1 partner, 2 carrier)

    // Sets the kind and the account set's folder.
    virtual void ChuShiHua() = 0;
    // Columns: the default set, overlaid by <fConfigPath><sName>_db1.db.
    void SetUi();

    // The lookup query for `text` through the database.
    QString ShiShiTiShiSql(const QString& text) const;
    // The query that gives the rows for `text`: by key, of the rows the account set's hint index
    // found, or through the database while the index is not made.
    QString LookupSql(const QString& text) const;
    // Searches for `text` once the keys already queued are handled: texts that arrive while a
    // search runs or waits replace each other, only the newest is searched. Searched() follows.
    void ShiShiTiShi(const QString& text);
    // Searches at once; false (after "实时提示失败！") when the query failed, the rows stay.
    // While the frame stays visible, a text that extends one whose search found fewer rows than
    // the limit is looked up among the rows shown.
    bool ShiShiTiShiNow(const QString& text);
    bool IsPending() const { return fPending; }

    void Next();
    void prior();

    void ownered(QWidget* w) { Fownered = w; }
    QWidget* Ownered() const { return Fownered; }
    bool IsFocused() const;

    // Frame rectangle directly below `anchor` (window coordinates), or above it when it would
    // reach past the window's height.
    static QRect WeiZhi(const QRect& anchor, int width, int height, int windowHeight);
    // Moves and sizes the frame so (its parent is the window).
    void FangZhi(const QRect& anchor, int width);
    // The same below a control of the window.
    void FangZhi(const QWidget* anchor, int width);

Q_SIGNALS:
    void Chosen();                                   // take the current row
    void Searched(const QString& text, bool ok);     // a search ran

protected:
    void SetKind(const TShiShiTiShiKind& kind);
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void RunPending();
    bool ZaiJieGuoZhongZhao(const QString& text);
    static bool HasWildcard(const QString& text);
    QString ByIdSql(const QStringList& ids) const;
    void SheZhi();
    void FocusChanged(QWidget* old, QWidget* now);
    QString ColumnFile() const;

    QPointer<QWidget> Fownered;
    QTimer* fTimer = nullptr;
    QString fPendingText;
    bool fPending = false;
    bool fBusy = false;
    bool fUiSet = false;
    QString fWanZhengText;   // text of the last search that found every match; empty when none
};

class TFrmWangLaiDanWeiShiShiTiShi : public TFraShiShiTiShiBase {
    Q_OBJECT
public:
    explicit TFrmWangLaiDanWeiShiShiTiShi(QWidget* parent = nullptr);
    void ChuShiHua() override;
};

class TFrmSangPinShiShiTiShi : public TFraShiShiTiShiBase {
    Q_OBJECT
public:
    explicit TFrmSangPinShiShiTiShi(QWidget* parent = nullptr);
    void ChuShiHua() override;
};

// The handler hint: employees by name or short code.
class TFrmYuanGonShiShiTiShi : public TFraShiShiTiShiBase {
    Q_OBJECT
public:
    explicit TFrmYuanGonShiShiTiShi(QWidget* parent = nullptr);
    void ChuShiHua() override;
};
