/*
 * Looks up the program's scalable icons from the resource tree under :/icons, either by a short
 * key or by a button or menu caption. Captions resolve to a key first and then go through the same
 * key table. Both tables are static consts built on first use and never change afterwards, and any
 * miss gives an empty QIcon instead of an error.
 */
#include "ui/Icons.h"

#include <QHash>

namespace {

// key → file under :/icons (the icon set's scalable files, see CMakeLists.txt)
const QHash<QString, QString>& Files()
{
    // Paths are relative to :/icons/. Some files serve several keys: "stockTake" and "view" both
    // use edit-find, and "income" and "add" both use list-add. A new key needs its file copied
    // into the resources too, or the QIcon comes out blank.
    static const QHash<QString, QString> files{
        {QStringLiteral("users"), QStringLiteral("apps/config-users.svg")},
        {QStringLiteral("settings"), QStringLiteral("categories/preferences-system.svg")},
        {QStringLiteral("misc"), QStringLiteral("categories/preferences-desktop.svg")},
        {QStringLiteral("sales"), QStringLiteral("actions/go-next.svg")},
        {QStringLiteral("salesReturn"), QStringLiteral("actions/go-previous.svg")},
        {QStringLiteral("purchase"), QStringLiteral("actions/go-down.svg")},
        {QStringLiteral("purchaseReturn"), QStringLiteral("actions/go-up.svg")},
        {QStringLiteral("income"), QStringLiteral("actions/list-add.svg")},
        {QStringLiteral("expense"), QStringLiteral("actions/list-remove.svg")},
        {QStringLiteral("receipt"), QStringLiteral("actions/go-jump.svg")},
        {QStringLiteral("payment"), QStringLiteral("actions/mail-forward.svg")},
        {QStringLiteral("stockIn"), QStringLiteral("actions/go-bottom.svg")},
        {QStringLiteral("stockOut"), QStringLiteral("actions/go-top.svg")},
        {QStringLiteral("stockTake"), QStringLiteral("actions/edit-find.svg")},
        {QStringLiteral("split"), QStringLiteral("actions/edit-cut.svg")},
        {QStringLiteral("product"), QStringLiteral("mimetypes/package-x-generic.svg")},
        {QStringLiteral("partner"), QStringLiteral("places/network-workgroup.svg")},
        {QStringLiteral("employee"), QStringLiteral("actions/contact-new.svg")},
        {QStringLiteral("statement"), QStringLiteral("mimetypes/x-office-spreadsheet.svg")},
        {QStringLiteral("detail"), QStringLiteral("mimetypes/text-x-generic.svg")},
        {QStringLiteral("moneyReport"), QStringLiteral("apps/accessories-calculator.svg")},
        {QStringLiteral("balances"), QStringLiteral("apps/office-calendar.svg")},
        {QStringLiteral("stockReport"), QStringLiteral("places/folder.svg")},
        {QStringLiteral("profit"), QStringLiteral("mimetypes/x-office-presentation.svg")},
        {QStringLiteral("profitChart"), QStringLiteral("apps/utilities-system-monitor.svg")},
        {QStringLiteral("stockValue"), QStringLiteral("apps/system-installer.svg")},
        {QStringLiteral("view"), QStringLiteral("actions/edit-find.svg")},
        {QStringLiteral("add"), QStringLiteral("actions/list-add.svg")},
        {QStringLiteral("edit"), QStringLiteral("actions/document-properties.svg")},
        {QStringLiteral("refresh"), QStringLiteral("actions/view-refresh.svg")},
        {QStringLiteral("delete"), QStringLiteral("actions/edit-delete.svg")},
        {QStringLiteral("audit"), QStringLiteral("emblems/emblem-readonly.svg")},
        {QStringLiteral("print"), QStringLiteral("actions/document-print.svg")},
        {QStringLiteral("export"), QStringLiteral("actions/document-save-as.svg")},
        {QStringLiteral("save"), QStringLiteral("actions/document-save.svg")},
        {QStringLiteral("cancel"), QStringLiteral("actions/process-stop.svg")},
        {QStringLiteral("find"), QStringLiteral("actions/system-search.svg")},
        {QStringLiteral("backup"), QStringLiteral("devices/drive-harddisk.svg")},
        {QStringLiteral("exit"), QStringLiteral("actions/system-log-out.svg")},
        {QStringLiteral("stockAlert"), QStringLiteral("status/dialog-warning.svg")},
    };
    return files;
}

} // namespace

QIcon Icon(const QString& key)
{
    // value() gives an empty QString for an unknown key, which becomes an empty QIcon. For
    // example, Icon("add") loads ":/icons/actions/list-add.svg".
    const QString file = Files().value(key);
    return file.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/icons/") + file);
}

QIcon IconForCaption(const QString& caption)
{
    // Captions must match exactly, so a caption with extra spaces or an accelerator mark finds
    // nothing. Several captions share a key, e.g. "生成报表" uses refresh and both "导出Excel" and
    // "保存Excel" use export, and menu captions such as "退出系统" sit in the same table as button
    // captions.
    static const QHash<QString, QString> keys{
        {QStringLiteral("查看"), QStringLiteral("view")},     {QStringLiteral("添加"), QStringLiteral("add")},
        {QStringLiteral("修改"), QStringLiteral("edit")},     {QStringLiteral("刷新"), QStringLiteral("refresh")},
        {QStringLiteral("删除"), QStringLiteral("delete")},   {QStringLiteral("审核"), QStringLiteral("audit")},
        {QStringLiteral("打印"), QStringLiteral("print")},    {QStringLiteral("设置"), QStringLiteral("settings")},
        {QStringLiteral("导出Excel"), QStringLiteral("export")}, {QStringLiteral("保存"), QStringLiteral("save")},
        {QStringLiteral("取消"), QStringLiteral("cancel")},   {QStringLiteral("查找"), QStringLiteral("find")},
        {QStringLiteral("生成报表"), QStringLiteral("refresh")}, {QStringLiteral("保存Excel"), QStringLiteral("export")},
        {QStringLiteral("打印报表"), QStringLiteral("print")},
        // menu items
        {QStringLiteral("系统设置"), QStringLiteral("settings")}, {QStringLiteral("杂项设置"), QStringLiteral("misc")},
        {QStringLiteral("操作员管理"), QStringLiteral("users")}, {QStringLiteral("账套数据备份"), QStringLiteral("backup")},
        {QStringLiteral("账套数据恢复"), QStringLiteral("backup")}, {QStringLiteral("退出系统"), QStringLiteral("exit")},
        {QStringLiteral("商品资料管理"), QStringLiteral("product")}, {QStringLiteral("往来单位管理"), QStringLiteral("partner")},
        {QStringLiteral("员工资料管理"), QStringLiteral("employee")},
    };
    // A caption not in the table returns an empty icon straight away. Otherwise the key goes to
    // Icon, so the file path is only held in Files.
    const QString key = keys.value(caption);
    return key.isEmpty() ? QIcon() : Icon(key);
}
