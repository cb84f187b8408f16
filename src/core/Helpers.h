// Small shared routines: text, number format, folders, digests.
#pragma once
#include <QString>
#include <QStringList>

class TFixed;

// Whether every character of `text` is one of 0–9 (true for an empty text).
bool AllDigits(QStringView text);

QStringList FenGeZiFuCuan(const QString& text, const QString& delimiter);
QString ChongFuZiFuCuan(const QString& text, int n);
// n decimals; a value above 1 with a pattern containing ',' is grouped by thousands.
QString GeShiHuaXiaoSu(int n, const QString& pattern, const TFixed& value);

// Deletes a folder with everything in it; throws EAppError("文件夹删除失败！") on failure.
void ShanChuWenJianJia(const QString& path);
// Copies a folder with everything in it; false when something could not be copied.
bool FuZhiWenJianJia(const QString& from, const QString& to);
// Appends the full path of every sub-folder of `path` to `list`.
void HuoQuZiWenJianJia(const QString& path, QStringList& list);

QString MD5Str(const QString& text);     // of the UTF-8 bytes, 32 lower-case hex digits
QString MD5File(const QString& path);    // an unreadable file gives the digest of no bytes
