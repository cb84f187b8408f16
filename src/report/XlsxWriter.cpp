/*
 * Writes a list to an .xlsx workbook through libxlsxwriter. WriteXlsx checks the sheet limits,
 * reserves a uniquely named hidden file beside the target, and lets FillWorkbook put the heading
 * lines, captions and cells into one worksheet. The library writes everything at workbook_close.
 * Only when all of that succeeds is the temporary file renamed over the target; on any failure
 * QTemporaryFile deletes it when `temp` goes out of scope, and `error` carries the library's or
 * the system's message.
 */
#include "report/XlsxWriter.h"

#include "report/SheetData.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>

namespace {

// The one message form for every write failure, with the path in native separators.
QString WriteError(const QString& path, const QString& why)
{
    return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), why);
}

// Fills the workbook; the first failure of the library, if any.
lxw_error FillWorkbook(lxw_workbook* book, const TSheetData& data)
{
    // A null name leaves the sheet name to the library.
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    if (!sheet || !bold) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    format_set_bold(bold);

    QHash<QString, lxw_format*> formats;
    // One library format per distinct number format string, made on first use and kept in the
    // hash; an empty format writes the number with the library's default.
    auto formatOf = [&](const QString& numberFormat) -> lxw_format* {
        if (numberFormat.isEmpty()) return nullptr;
        lxw_format*& f = formats[numberFormat];
        if (!f) {
            f = workbook_add_format(book);
            if (f) format_set_num_format(f, numberFormat.toUtf8().constData());
        }
        return f;
    };

    lxw_error result = LXW_NO_ERROR;
    // Keeps only the first error; later calls still run, but their results are dropped.
    auto check = [&](lxw_error e) {
        if (result == LXW_NO_ERROR) result = e;
    };
    const int columns = data.ColumnCount();
    const QVector<int> widths = SheetColumnWidths(data);
    for (int c = 0; c < columns; ++c) check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr));

    const int header = data.HeaderRows();
    const int heading = int(data.Heading.size());
    // Heading lines fill the first rows of column 0 in bold, cut to kSheetMaxText characters;
    // empty lines stay blank.
    for (int r = 0; r < heading; ++r)
        if (!data.Heading.at(r).isEmpty())
            check(worksheet_write_string(sheet, lxw_row_t(r), 0, data.Heading.at(r).left(kSheetMaxText).toUtf8().constData(), bold));
    // The caption row goes on the row after the headings, and only when HeaderRows leaves a row
    // beyond them.
    for (int c = 0; header > heading && c < columns; ++c) {
        const QString caption = SheetCaption(data, c);
        if (!caption.isEmpty())
            check(worksheet_write_string(sheet, lxw_row_t(heading), lxw_col_t(c), caption.toUtf8().constData(), bold));
    }
    for (int r = 0; r < data.Rows.size(); ++r) {
        // Data rows start after every header row.
        const lxw_row_t row = lxw_row_t(r + header);
        const int n = int(data.Rows[r].size());
        for (int c = 0; c < n; ++c) {
            const TSheetCell cell = SheetCell(data, r, c);
            if (cell.Kind == TSheetCell::TKind::Text)
                check(worksheet_write_string(sheet, row, lxw_col_t(c), cell.Text.toUtf8().constData(), nullptr));
            else if (cell.Kind == TSheetCell::TKind::Number)
                check(worksheet_write_number(sheet, row, lxw_col_t(c), cell.Number, formatOf(cell.Format)));
        }
        // Stops after the first row in which a call failed.
        if (result != LXW_NO_ERROR) break;
    }
    return result;
}

} // namespace

bool WriteXlsx(const QString& path, const TSheetData& data, QString& error)
{
    error.clear();
    if (data.HeaderRows() + data.Rows.size() > LXW_ROW_MAX) {
        error = QStringLiteral("数据行数超过Excel 文件的上限（1048576行）");
        return false;
    }
    if (data.ColumnCount() > LXW_COL_MAX) {
        error = QStringLiteral("数据列数超过Excel 文件的上限（16384列）");
        return false;
    }

    // The library writes the whole file at close; it goes to a file beside the target first.
    const QFileInfo target(path);
    // The leading dot and the six X's give a hidden, unique name in the target's folder.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open()) {
        error = WriteError(path, temp.errorString());
        return false;
    }
    // Closed again so the library can write to that name; QTemporaryFile still deletes the file on
    // destruction until auto-remove is turned off.
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());

    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book) {
        error = WriteError(path, QStringLiteral("内存不足"));
        return false;
    }
    lxw_error e = FillWorkbook(book, data);
    const lxw_error closed = workbook_close(book);   // frees the workbook in any case
    // The close result counts only when filling succeeded, so the first cause is the one reported.
    if (e == LXW_NO_ERROR) e = closed;
    if (e != LXW_NO_ERROR) {
        error = WriteError(path, QString::fromUtf8(lxw_strerror(e)));
        return false;
    }

    // The file gets the usual rights, or those of the file it replaces.
    const QFile::Permissions rights = target.exists() ? QFile::permissions(path)
        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(temp.fileName(), rights);
    // rename() replaces the target in one step
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        // The errno left by rename, as system text.
        error = WriteError(path, qt_error_string(errno));
        return false;
    }
    temp.setAutoRemove(false);   // it has become the target
    return true;
}
