#include "core/SqlText.h"

#include "core/Fixed.h"

QString QuotedStr(const QString& text)
{
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString SqlNum(const TFixed& value)
{
    return value.ToSql();
}

QString SqlNum(qint64 value)
{
    return QString::number(value);
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
