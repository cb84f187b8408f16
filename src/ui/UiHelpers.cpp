#include "ui/UiHelpers.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

QPushButton* AddButton(QWidget* parent, QLayout* lay, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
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
