// oravel_render: renders a report template with datasets from data packet files to any export.
//
//   oravel_render TEMPLATE.fr3 OUT.pdf|jpg|html|rtf|xls|xml [options] [数据集=PACKET ...]
//   oravel_render --default KIND OUT.fr3          writes the default template of a kind
//   oravel_render --sample KIND OUT.ext [ROWS] [--png DIR]   the default template over made-up data
//
// Options: --kind KIND (aliases of the kind's column sets), --alias 数据集=FIELD=Caption,
// --company NAME (系统设置's company name), --png DIR (every page also as PNG, 150 dpi).
#include "core/AppInfo.h"
#include "report/BaoBiaoDaoChu.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "report/BaoBiaoYinQing.h"
#include "report/MoRenMuBan.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

int Usage()
{
    std::fputs("用法：oravel_render 模板.fr3 输出文件(.pdf/.jpg/.html/.rtf/.xls/.xml) [--kind 模板类型] "
               "[--alias 数据集=字段=标题] [--company 公司名称] [--png 目录] [数据集=数据包文件 ...]\n"
               "      oravel_render --default 模板类型 输出.fr3\n"
               "      oravel_render --sample 模板类型 输出文件 [行数] [--png 目录]\n",
               stderr);
    return 1;
}

void Err(const QString& s) { std::fputs(qPrintable(s + u'\n'), stderr); }

// Prepares the report before checking the output format, then exports by the output file's
// extension. Exit codes are 1 for an unknown format, 4 for a failed export and 0 on success.
int Render(const TReportTemplate& t, TReportData& data, const QString& out, const QString& pngDir)
{
    TReportFunctions functions;
    TReportEngine engine(t, data, functions);
    // Engine log lines go to stderr, so stdout carries only the page count printed at the end.
    engine.Log = [](const QString& line) { Err(line); };
    const TPreparedReport r = engine.Prepare();
    TReportExportKind kind;
    if (!ReportExportKindOf(out, kind)) {
        Err(QStringLiteral("不认识的输出格式：") + out);
        return 1;
    }
    QString error;
    if (!ExportReport(r, kind, out, &error)) {
        Err(QStringLiteral("导出失败：") + error);
        return 4;
    }
    if (!pngDir.isEmpty()) {
        // 150 dpi divided by 25.4 mm per inch gives about 5.906 pixels per millimetre, so a page
        // 210 wide becomes qRound(1240.2) = 1240 pixels.
        const double pxPerMm = 150 / 25.4;
        for (int i = 0; i < r.Pages.size(); ++i) {
            QImage img(qRound(r.Pages[i].Width * pxPerMm), qRound(r.Pages[i].Height * pxPerMm), QImage::Format_RGB32);
            // RGB32 images start uninitialised, so the page is filled with white before painting.
            img.fill(Qt::white);
            QPainter p(&img);
            PaintReportPage(p, r, i, pxPerMm);
            // Ending the painter finishes all drawing before the image is saved.
            p.end();
            // Files are numbered from one (page1.png, page2.png, …). The save result is not
            // checked, and the directory must already exist.
            img.save(QStringLiteral("%1/page%2.png").arg(pngDir).arg(i + 1));
        }
    }
    std::printf("%d\n", int(r.Pages.size()));   // pages, for scripts
    return 0;
}

}   // namespace

int main(int argc, char** argv)
{
    // Offscreen is forced only when no platform was chosen, so the tool runs without a display but
    // still honours an explicit setting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SetAppInfo(QCoreApplication::applicationDirPath());
    XtszInfo.SetDefaults();
    QStringList args = app.arguments().mid(1);
    // Every form needs at least two arguments. The --default and --sample forms need a third,
    // which is checked below.
    if (args.size() < 2)
        return Usage();

    if (args[0] == QLatin1String("--default") || args[0] == QLatin1String("--sample")) {
        if (args.size() < 3)
            return Usage();
        TReportTemplate t;
        if (!MakeDefaultTemplate(args[1], t)) {
            Err(QStringLiteral("没有这个模板类型：") + args[1]);
            return 1;
        }
        if (args[0] == QLatin1String("--default")) {
            QString error;
            if (!t.SaveFile(args[2], &error)) {
                Err(error);
                return 4;
            }
            return 0;
        }
        // Sample mode fills the company fields of the system settings with fixed values, so the
        // sample shows filled-in contact details.
        XtszInfo.GonSiMin = QStringLiteral("杭州前进五金贸易有限公司");
        XtszInfo.GonSiDiZhi = QStringLiteral("杭州市西湖区文三路 100 号");
        XtszInfo.DianHua = QStringLiteral("0571-88886666");
        XtszInfo.CuanZen = QStringLiteral("0571-88886667");
        int rows = 5;
        QString png;
        // After KIND and OUT, --png takes the next argument as a directory. Any other argument is
        // read as the row count, and toInt gives 0 for non-numbers.
        for (int i = 3; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--png") && i + 1 < args.size()) png = args[++i];
            else rows = args[i].toInt();
        }
        TReportData data;
        FillSampleData(args[1], data, rows);
        return Render(t, data, args[2], png);
    }

    TReportTemplate t;
    QString error;
    // A template that fails to load exits with code 2.
    if (!t.LoadFile(args[0], &error)) {
        Err(kMsgLoadTemplateFailed);
        Err(error);
        return 2;
    }
    const QString out = args[1];
    TReportData data;
    QString pngDir;
    QStringList aliases;
    for (int i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        // next() moves i past the option's value, so the loop skips it. It returns an empty string
        // when the option is the last argument.
        auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--company")) {
            XtszInfo.GonSiMin = next();
        } else if (a == QLatin1String("--png")) {
            pngDir = next();
        } else if (a == QLatin1String("--alias")) {
            aliases << next();
        } else if (a == QLatin1String("--kind")) {
            const QString kind = next();
            // --kind adds the kind's column-set aliases for the main-table and sub-table datasets,
            // in the same "dataset=field=caption" shape that --alias takes.
            for (const QString& al : ColSetAliases(MuBanKindZbzdSet(kind))) aliases << kDsZhuBiao + u'=' + al;
            for (const QString& al : ColSetAliases(MuBanKindCbzdSet(kind))) aliases << kDsConBiao + u'=' + al;
        } else if (a.contains(u'=')) {
            // The name is the text before the first '='. The file is everything after it, so the
            // path may itself contain '='.
            const QString name = a.section(u'=', 0, 0), file = a.section(u'=', 1);
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                Err(QStringLiteral("无法读取数据包：") + file);
                return 3;
            }
            try {
                // Any exception thrown while parsing is reported as a bad packet and exits with
                // code 3.
                data.Add(name).LoadXml(QString::fromUtf8(f.readAll()));
            } catch (...) {
                Err(QStringLiteral("数据包格式错误：") + file);
                return 3;
            }
        } else {
            return Usage();
        }
    }
    // Aliases are applied only after every packet is loaded, so an --alias may come before its
    // dataset. Aliases naming an unknown dataset are dropped silently.
    data.FillXiTonSeZhi();
    for (const QString& al : aliases)
        if (TReportDataSet* ds = data.Find(al.section(u'=', 0, 0)))
            ds->AddAliases({al.section(u'=', 1)});
    return Render(t, data, out, pngDir);
}
