#include "ui/UiHelpers.h"

#include "ui/Icons.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

namespace {
const QString kChineseFont = QStringLiteral("Noto Sans CJK SC");
const QString kEmojiFont = QStringLiteral("Noto Color Emoji");
} // namespace

bool SetUpApplication(const QString& name)
{
    // no display name: the platform would append it to every window title
    QApplication::setApplicationName(name);

    QStringList families;
    for (const QString& f : {kChineseFont, kEmojiFont})
        if (QFontDatabase::families().contains(f)) families << f;
    if (!families.isEmpty()) {
        QFont font(families.first(), 9);
        font.setFamilies(families);
        QApplication::setFont(font);
    }

    auto* qtTexts = new QTranslator(qApp);
    if (!qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    QCoreApplication::installTranslator(qtTexts);
    return true;
}

QPushButton* AddButton(QWidget* parent, QLayout* lay, const char* name, const QString& text)
{
    auto* b = new QPushButton(IconForCaption(text), text, parent);
    b->setObjectName(QLatin1String(name));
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
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    return l;
}
