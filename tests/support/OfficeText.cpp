/*
 * Drives headless LibreOffice to turn documents into UTF-8 text and checks that expected texts
 * appear in it. Texts converts all files in one soffice run inside a temporary folder, Missing
 * compares with whitespace ignored, and RtfMissing exports a prepared report as RTF and looks for
 * each text item of every page. Failures return false with a reason in `why`.
 */
#include "OfficeText.h"

#include "report/BaoBiaoDaoChu.h"

#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace TestOffice {

bool Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

bool Texts(const QStringList& files, QStringList& texts, QString& why)
{
    texts.clear();
    if (!Available()) {
        why = QStringLiteral("soffice not found");
        return false;
    }
    QTemporaryDir dir;   // own profile and output folder, nothing shared with a running office
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                     QStringLiteral("txt:Text:UTF8"), QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out"))};
    args += files;
    QProcess p;
    p.start(QStringLiteral("soffice"), args);
    // Waits up to three minutes; a run that has not ended by then is killed before its error
    // output is taken.
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
        p.kill();
        why = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    for (const QString& f : files) {
        // soffice names each output after the input's base name plus .txt, so "a.b.rtf" is looked
        // for as "out/a.b.txt".
        QFile out(dir.filePath(QStringLiteral("out/") + QFileInfo(f).completeBaseName() + QStringLiteral(".txt")));
        if (!out.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("no text from ") + f + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardOutput());
            return false;
        }
        QString text = QString::fromUtf8(out.readAll());
        // A leading byte order mark is dropped so the text compares from its first real character.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        texts << text;
    }
    return true;
}

QStringList Missing(const QStringList& want, const QString& text)
{
    static const QRegularExpression blank(QStringLiteral("\\s"));
    QString all = text;
    all.remove(blank);
    QStringList out;
    for (QString w : want) {
        w.remove(blank);
        // Example: want "12 34" against text "x1234y" counts as found, since both become "1234";
        // wants made only of blanks are never reported, and reported texts come back without their
        // blanks.
        if (!w.isEmpty() && !all.contains(w)) out << w;
    }
    return out;
}

bool RtfMissing(const TPreparedReport& r, QStringList& missing, QString& why, bool& skipped)
{
    missing.clear();
    skipped = !Available();
    // Without soffice the check passes with nothing missing, and the caller tells this case by
    // `skipped`.
    if (skipped) return true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.rtf"));
    if (!ExportReport(r, TReportExportKind::Rtf, path, &why)) return false;
    QStringList texts;
    if (!Texts({path}, texts, why)) return false;
    QStringList want;
    for (const TPreparedPage& p : r.Pages)
        for (const TPageItem& it : p.Items)
            if (it.Kind == TObjectKind::Text) want << it.Text;
    missing = Missing(want, texts.value(0));
    return true;
}

} // namespace TestOffice
