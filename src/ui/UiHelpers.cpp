/*
 * Application setup and small widget helpers shared by the windows. SetUpApplication installs the
 * on-screen dialogs and the cost progress window, picks the installed fonts and loads Qt's own
 * Chinese texts. The progress callback keeps one dialog in a function-local static between calls
 * and removes it when the work completes. The form-wide routines walk every child editor of a form
 * and apply one text transform or read-only flag to each. Line edits inside spin boxes and combo
 * boxes are reached only through their owning widget.
 */
#include "ui/UiHelpers.h"

#include "data/Cost.h"
#include "ui/Icons.h"
#include "ui/ScreenDialogs.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTranslator>
#include <QGuiApplication>
#include <QPainter>
#include <QImage>
#include <QPointer>
#include <QProgressDialog>

namespace {
const QString kChineseFont = QStringLiteral("Noto Sans CJK SC");
const QString kEmojiFont = QStringLiteral("Noto Color Emoji");
} // namespace

// The dialogs and the cost progress are installed before anything can fail, so they stay in place
// even when the function returns false.
bool SetUpApplication(const QString& name)
{
    // no display name: the platform would append it to every window title
    QApplication::setApplicationName(name);
    InstallScreenDialogs();
    InstallCostProgress();

    // Only fonts actually installed are used, Chinese first, so the first family is the main font
    // and the emoji font is its fallback. With neither installed, the application font is left
    // alone.
    QStringList families;
    for (const QString& f : {kChineseFont, kEmojiFont})
        if (QFontDatabase::families().contains(f)) families << f;
    if (!families.isEmpty()) {
        QFont font(families.first(), 9);
        font.setFamilies(families);
        QApplication::setFont(font);
    }

    // The translator is parented to qApp so it lives as long as the application. It is loaded for
    // China's Chinese whatever the machine's locale, from Qt's translations folder, using the file
    // prefix "qtbase" and separator "_". On failure it is deleted and never installed.
    auto* qtTexts = new QTranslator(qApp);
    if (!qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    QCoreApplication::installTranslator(qtTexts);
    return true;
}

void InstallCostProgress()
{
    // The callback reports `done` out of `total`. The dialog pointer is static so one window
    // survives between calls, and being a QPointer it reads null again once deleted. Runs below
    // 20000 rows never create a window. When done reaches total the window is deleted; deleting a
    // null pointer does nothing.
    SetCostProgress([](int done, int total) {
        constexpr int kLong = 20000;   // stock record rows; fewer are written in a moment
        static QPointer<QProgressDialog> dialog;
        if (total < kLong) return;
        if (done >= total) {
            delete dialog;
            return;
        }
        if (!dialog) {
            dialog = new QProgressDialog(QStringLiteral("正在按已审核单据计算商品成本，请稍候……"), QString(), 0, total);
            dialog->setObjectName(QStringLiteral("CostProgress"));
            dialog->setWindowTitle(QApplication::applicationName());
            dialog->setWindowModality(Qt::ApplicationModal);
            // No cancel button and no delay, so the window appears at once and the computation
            // cannot be interrupted from it.
            dialog->setCancelButton(nullptr);
            dialog->setMinimumDuration(0);
        }
        // The maximum is set on every call because a later run may report a different total than
        // the one the window was created with.
        dialog->setMaximum(total);
        dialog->setValue(done);
        // Repaints the window during the computation while leaving clicks and keys unprocessed.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

QImage ProgramIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 128));
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    QFont f = QGuiApplication::font();
    // The glyph is 11/16 of the square, for example 32 px gives 22 px. qMax keeps tiny sizes such
    // as 1 px from asking for a 0 px font.
    f.setPixelSize(qMax(1, size * 11 / 16));
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("进"));
    return image;
}

QPushButton* AddButton(QWidget* parent, QLayout* lay, const char* name, const QString& text)
{
    auto* b = new QPushButton(IconForCaption(text), text, parent);
    b->setObjectName(QLatin1String(name));
    // Without autoDefault a focused button does not become the dialog's default, so Enter does not
    // press it.
    b->setAutoDefault(false);
    lay->addWidget(b);
    return b;
}

QLabel* TitleLabel(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("lblTitle"));
    QFont f = l->font();
    f.setBold(true);
    // Scales the label's own point size, for example 9 pt becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    return l;
}

namespace {

// Line edits that belong to a spin box or combo box are handled through their owner.
bool IsPlainLineEdit(const QLineEdit* e)
{
    const QObject* p = e->parent();
    return !qobject_cast<const QAbstractSpinBox*>(p) && !qobject_cast<const QComboBox*>(p);
}

template <class Fn>
void ForEachText(QWidget* form, Fn fn)
{
    // findChildren searches the whole widget tree under the form. A line edit is written back only
    // when the transform changed its text; editable combo boxes and both text box kinds are always
    // rewritten, and QTextEdit is rewritten as plain text.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (IsPlainLineEdit(e)) {
            const QString t = e->text();
            const QString n = fn(t);
            if (n != t) e->setText(n);
        }
    for (QComboBox* c : form->findChildren<QComboBox*>())
        if (c->isEditable()) c->setEditText(fn(c->currentText()));
    for (QPlainTextEdit* e : form->findChildren<QPlainTextEdit*>()) e->setPlainText(fn(e->toPlainText()));
    for (QTextEdit* e : form->findChildren<QTextEdit*>()) e->setPlainText(fn(e->toPlainText()));
}

} // namespace

void QuKongGeQuanBu(QWidget* form)
{
    ForEachText(form, [](const QString& t) { return t.trimmed(); });
}

void QingKongQuanBu(QWidget* form)
{
    ForEachText(form, [](const QString&) { return QString(); });
}

void SheZhiZhiDuQuanBu(QWidget* form, bool readOnly)
{
    // Combo boxes are left out because they have no read-only property. Spin boxes take the flag
    // themselves, which is why their inner line edits are skipped.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (IsPlainLineEdit(e)) e->setReadOnly(readOnly);
    for (QAbstractSpinBox* e : form->findChildren<QAbstractSpinBox*>()) e->setReadOnly(readOnly);
    for (QPlainTextEdit* e : form->findChildren<QPlainTextEdit*>()) e->setReadOnly(readOnly);
    for (QTextEdit* e : form->findChildren<QTextEdit*>()) e->setReadOnly(readOnly);
}
