// TFrmMuBanSheJi: the template designer. Edits the template of one file on a page canvas of
// band strips and saves it back to that file; it cannot add pages, start a new report or preview.
#pragma once
#include "report/BaoBiaoMuBan.h"
#include "ui/BaseForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMuBanCanvas;
class TReportData;
class TReportFunctions;

class TFrmMuBanSheJi : public TFrmBase {
    Q_OBJECT
public:
    // Loads `file`; the datasets and functions are offered in the tree.
    TFrmMuBanSheJi(const QString& file, const TReportData& data, const TReportFunctions& functions,
                   QWidget* parent = nullptr);
    ~TFrmMuBanSheJi() override;

    bool IsLoaded() const { return fLoaded; }
    const TReportTemplate& MuBan() const { return fMuBan; }
    bool Modified() const;

    // ---- selection: a band, or an object of it
    void Select(int band, int object = -1);
    int SelectedBand() const { return fBand; }
    int SelectedObject() const { return fObject; }

    // ---- editing; each call is one step of the undo list
    // Any change to the template (tests, scripted edits).
    void Edit(const std::function<void(TReportTemplate&)>& change);
    // A new object of `kind` in the selected band (the first data band when none), selected.
    void AddObject(TObjectKind kind);
    void DeleteSelected();
    // Moves or resizes the selected object in millimetres (resizing the band for a band).
    void MoveSelected(double dx, double dy);
    void ResizeSelected(double dw, double dh);
    // A band of `kind` after the selected band (title, page header at the top, summary and page
    // footer at the end); data bands are bound to `dataSet`.
    void AddBand(TBandKind kind, const QString& dataSet = QString());
    void DeleteBand();
    // Puts `text` into the selected text object at the end of its text.
    void InsertText(const QString& text);
    bool CanUndo() const { return !fUndo.isEmpty(); }
    bool CanRedo() const { return !fRedo.isEmpty(); }
    void Undo();
    void Redo();
    // Writes the template to its file; false (after the message) when it could not.
    bool Save();

    double Grid() const;   // snapping step in mm, 0 when off

    // ---- components
    QToolBar* tlb1 = nullptr;
    QToolButton *btnSave = nullptr, *btnClose = nullptr, *btnUndo = nullptr, *btnRedo = nullptr;
    QToolButton *btnText = nullptr, *btnLine = nullptr, *btnRect = nullptr, *btnPicture = nullptr, *btnBarcode = nullptr;
    QToolButton *btnDelete = nullptr, *btnAddBand = nullptr, *btnDelBand = nullptr;
    QCheckBox* chkGrid = nullptr;
    TMuBanCanvas* pnlCanvas = nullptr;
    QTreeWidget* TrvShuJu = nullptr;
    QStackedWidget* pgcShuXing = nullptr;
    // object properties
    QLineEdit* edtText = nullptr;
    QLineEdit* edtFontName = nullptr;
    QDoubleSpinBox* spnFontSize = nullptr;
    QCheckBox *chkBold = nullptr, *chkItalic = nullptr, *chkUnderline = nullptr;
    QComboBox *cbbHAlign = nullptr, *cbbVAlign = nullptr;
    QCheckBox *chkFrameL = nullptr, *chkFrameT = nullptr, *chkFrameR = nullptr, *chkFrameB = nullptr;
    QCheckBox *chkWordWrap = nullptr, *chkStretch = nullptr;
    QComboBox* cbbFormat = nullptr;
    QSpinBox* spnDecimals = nullptr;
    QCheckBox* chkGrouping = nullptr;
    QLineEdit* edtDatePattern = nullptr;
    QComboBox* cbbSymbology = nullptr;   // barcode kind
    QCheckBox* chkBarcodeText = nullptr;  // the human-readable line under the bars
    QDoubleSpinBox *spnLeft = nullptr, *spnTop = nullptr, *spnWidth = nullptr, *spnHeight = nullptr;
    // band properties
    QLabel* lblBandKind = nullptr;
    QComboBox* cbbDataSet = nullptr;
    QDoubleSpinBox* spnBandHeight = nullptr;
    QCheckBox* chkRepeat = nullptr;

protected:
    bool FormCloseQuery() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class TMuBanCanvas;
    QWidget* ObjectPage();
    QWidget* BandPage();
    void FillTree(const TReportData& data, const TReportFunctions& functions);
    void TreeDoubleClicked(QTreeWidgetItem* item);
    // Takes the template as it is now onto the undo list (before a change).
    void Snapshot();
    void Changed();
    void ShowProperties();
    // Applies the property editors to the selection as one step.
    void ApplyProperties();
    TReportObject* SelectedObj();
    double Snap(double mm) const;

    QString fFile;
    bool fLoaded = false;
    TReportTemplate fMuBan;
    QByteArray fSaved;               // the file's template as last loaded or saved
    QVector<QByteArray> fUndo, fRedo;
    int fBand = -1, fObject = -1;
    bool fFilling = false;           // the property editors are being filled
    QStringList fDataSets;
};

// Opens the designer modally on `file`; the datasets and functions are offered in its tree.
void ShowMuBanSheJi(QWidget* owner, const QString& file, const TReportData& data, const TReportFunctions& functions);
