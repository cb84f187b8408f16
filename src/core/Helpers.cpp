#include "core/Helpers.h"

#include "core/AppError.h"
#include "core/Fixed.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

QStringList FenGeZiFuCuan(const QString& text, const QString& delimiter)
{
    if (text.isEmpty()) return {};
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
    if (!(value > TFixed::FromInt(1)) || pattern.isEmpty() || !pattern.contains(u',')) return plain;
    const qsizetype point = plain.indexOf(u'.');
    QString whole = point < 0 ? plain : plain.left(point);
    const QString rest = point < 0 ? QString() : plain.mid(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u',');
    return whole + rest;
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
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (IsPlainLineEdit(e)) e->setReadOnly(readOnly);
    for (QAbstractSpinBox* e : form->findChildren<QAbstractSpinBox*>()) e->setReadOnly(readOnly);
    for (QPlainTextEdit* e : form->findChildren<QPlainTextEdit*>()) e->setReadOnly(readOnly);
    for (QTextEdit* e : form->findChildren<QTextEdit*>()) e->setReadOnly(readOnly);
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
    if (!src.exists() || !QDir().mkpath(to)) return false;
    for (const QFileInfo& fi : src.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir()) {
            if (!FuZhiWenJianJia(fi.filePath(), target)) return false;
        } else if (!QFile::copy(fi.filePath(), target)) {
            return false;
        }
    }
    return true;
}

void HuoQuZiWenJianJia(const QString& path, QStringList& list)
{
    QString base = path;
    while (base.endsWith(u'/') || base.endsWith(u'\\')) base.chop(1);
    const QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& n : names) list << base + u'/' + n;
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
