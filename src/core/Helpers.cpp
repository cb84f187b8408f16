/*
 * Text, number-format, folder and digest helpers built on Qt containers, QDir and
 * QCryptographicHash. Folder failures come back as false, except deletion, which throws EAppError.
 */
#include "core/Helpers.h"

#include "core/AppError.h"
#include "core/Fixed.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

QStringList FenGeZiFuCuan(const QString& text, const QString& delimiter)
{
    if (text.isEmpty()) return {};
    // A text without the delimiter gives one piece, the text itself; "a,b," splits into "a" and
    // "b", while "a,,b" keeps its empty middle piece.
    if (delimiter.isEmpty() || !text.contains(delimiter)) return {text};
    QStringList parts = text.split(delimiter);
    if (parts.last().isEmpty()) parts.removeLast();   // a trailing delimiter adds no piece
    return parts;
}

QString ChongFuZiFuCuan(const QString& text, int n)
{
    return n <= 0 ? QString() : text.repeated(n);
}

QString GeShiHuaXiaoSu(int n, const QString& pattern, const TFixed& value)
{
    const QString plain = value.ToString(n);
    // Only values above 1 are grouped, so negatives stay plain. With n 2, 1234567.5 becomes
    // "1234567.50", and commas go in every three digits from the right of the whole part, giving
    // "1,234,567.50".
    if (!(value > TFixed::FromInt(1)) || pattern.isEmpty() || !pattern.contains(u',')) return plain;
    const qsizetype point = plain.indexOf(u'.');
    QString whole = point < 0 ? plain : plain.left(point);
    const QString rest = point < 0 ? QString() : plain.mid(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u',');
    return whole + rest;
}

void ShanChuWenJianJia(const QString& path)
{
    QDir dir(path);
    if (!dir.exists()) return;
    if (!dir.removeRecursively()) throw EAppError(QStringLiteral("文件夹删除失败！"));
}

bool FuZhiWenJianJia(const QString& from, const QString& to)
{
    const QDir src(from);
    // The target path is created first. An existing target folder is merged into, and an existing
    // file of the same name makes QFile::copy fail.
    if (!src.exists() || !QDir().mkpath(to)) return false;
    for (const QFileInfo& fi : src.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir()) {
            if (!FuZhiWenJianJia(fi.filePath(), target)) return false;
        } else if (!QFile::copy(fi.filePath(), target)) {
            return false;
        } else {
            // a copy of an installed, read-only template is the owner's to write
            QFile copy(target);
            // The whole copy fails when write permission cannot be added.
            if (!copy.setPermissions(copy.permissions() | QFileDevice::WriteOwner)) return false;
        }
    }
    return true;
}

void HuoQuZiWenJianJia(const QString& path, QStringList& list)
{
    // Trailing separators are stripped so each entry gets exactly one '/' before the sub-folder
    // name; the names come sorted.
    QString base = path;
    while (base.endsWith(u'/') || base.endsWith(u'\\')) base.chop(1);
    const QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& n : names) list << base + u'/' + n;
}

bool AllDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString MD5Str(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString MD5File(const QString& path)
{
    QCryptographicHash h(QCryptographicHash::Md5);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}
