// Build step for the package: the program's icon in the desktop's sizes, as
// <folder>/hicolor/<n>x<n>/apps/oravel.png.
//   oravel_makeicons <folder>
#include "ui/UiHelpers.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: oravel_makeicons <folder>\n");
        return 2;
    }
    SetUpApplication(QStringLiteral("oravel_makeicons"));   // the program's font
    const QString base = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = base + QStringLiteral("/hicolor/%1x%1/apps").arg(size);
        if (!QDir().mkpath(folder) || !ProgramIconImage(size).save(folder + QStringLiteral("/oravel.png"))) {
            std::fprintf(stderr, "oravel_makeicons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
