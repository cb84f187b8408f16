/*
 * Builds and queries category trees in a QTreeWidget: each category item keeps its code in item
 * data, while the root and the search node carry a kind marker, so Code, Level and FindNodeByCode
 * can tell them apart from categories. Fill rebuilds the tree from rows listed parents first,
 * linking each row to its parent through a code-to-node hash. NewFenLei composes the insert,
 * read-back query and notification for a new category. TianJiaFenLei asks for the name, runs those
 * statements through Dm1 and reports the outcome, and RowFromCmd reads a category row back out of
 * a notification.
 */
#include "basicdata/FenLeiShu.h"

#include "core/Dialogs.h"
#include "data/SuJuMuKuai.h"
#include "data/ClientDataSet.h"
#include "data/Posting.h"
#include "core/SqlText.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"

#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace FenLeiShu {

namespace {

// A category node keeps its code under kCodeRole; the root and the search node are told apart
// by kKindRole (categories leave it unset).
constexpr int kCodeRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
enum TNodeKind { kCategory = 0, kRootNode = 1, kSearchNode = 2 };

int Kind(const QTreeWidgetItem* node)
{
    // An item that never had kKindRole set yields an invalid QVariant, whose toInt() is 0, so
    // category nodes and null both read as kCategory.
    return node ? node->data(0, kKindRole).toInt() : kCategory;
}

} // namespace

QTreeWidgetItem* Fill(QTreeWidget* tree, const QVector<TFenLeiRow>& rows,
                      const std::function<void(int count, QTreeWidgetItem* node)>& onRow)
{
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, QStringList{kRootText});
    root->setData(0, kKindRole, kRootNode);
    QHash<QString, QTreeWidgetItem*> seen;
    seen.reserve(rows.size());
    int count = 0;
    for (const TFenLeiRow& row : rows) {
        // A parent code not yet seen falls back to the root. With rows A (no parent), B (parent
        // A), C (parent X, unseen), B goes under A and C under the root.
        QTreeWidgetItem* parent = row.Flbh.isEmpty() ? root : seen.value(row.Flbh, root);
        QTreeWidgetItem* node = AddNode(parent, row.Lbbh, row.Lbmc);
        // Registered after creation so later rows can hang under this node; a repeated code
        // replaces the earlier entry, so later children attach to the newest node.
        seen.insert(row.Lbbh, node);
        ++count;
        if (onRow) onRow(count, node);
    }
    root->setExpanded(true);
    return root;
}

QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& lbbh, const QString& lbmc)
{
    auto* node = new QTreeWidgetItem(parent, QStringList{lbmc});
    node->setData(0, kCodeRole, lbbh);
    return node;
}

QTreeWidgetItem* AddSearchNode(QTreeWidget* tree)
{
    auto* node = new QTreeWidgetItem(tree, QStringList{kSearchText});
    node->setData(0, kKindRole, kSearchNode);
    return node;
}

bool IsSearchNode(const QTreeWidgetItem* node)
{
    return Kind(node) == kSearchNode;
}

QTreeWidgetItem* Root(QTreeWidget* tree)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (Kind(item) == kRootNode) return item;
    }
    return nullptr;
}

QTreeWidgetItem* FindNodeByCode(QTreeWidget* tree, const QString& lbbh)
{
    // Stops an empty code from matching a category that was stored with an empty code.
    if (lbbh.isEmpty()) return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (Kind(*it) == kCategory && (*it)->data(0, kCodeRole).toString() == lbbh) return *it;
    return nullptr;
}

QString Code(const QTreeWidgetItem* node)
{
    if (!node || Kind(node) != kCategory) return QString();
    return node->data(0, kCodeRole).toString();
}

int Level(const QTreeWidgetItem* node)
{
    int level = 0;
    // Counts ancestors: top-level items (root, search node) are 0, a category directly under the
    // root is 1.
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++level;
    return level;
}

QString NodePath(const QTreeWidgetItem* node)
{
    QStringList texts;
    // Includes the node's own text and the root's, walking upward and prepending each text.
    for (const QTreeWidgetItem* p = node; p; p = p->parent()) texts.prepend(p->text(0));
    return texts.join(u'\\');
}

QStringList SubtreeCodes(const QTreeWidgetItem* node)
{
    QStringList codes;
    if (!node) return codes;
    // depth first, the node before its children, without recursion (trees may be deep)
    QVector<const QTreeWidgetItem*> stack{node};
    while (!stack.isEmpty()) {
        const QTreeWidgetItem* n = stack.takeLast();
        const QString code = Code(n);
        if (!code.isEmpty()) codes << code;
        // Children are pushed last to first, so the first child is popped next; for children a, b
        // the stack gets b then a, and a comes out first.
        for (int i = n->childCount() - 1; i >= 0; --i) stack << n->child(i);
    }
    return codes;
}

QString NewCode()
{
    return XinLsh();
}

TNewFenLei NewFenLei(const QString& flTb, const QString& lbmc, const QString& parentCode, int level)
{
    TNewFenLei out;
    out.Code = NewCode();
    // A top category stores SQL null as its parent code rather than an empty string.
    const QString parent = parentCode.isEmpty() ? QStringLiteral("null") : QuotedStr(parentCode);
    out.Sql << QStringLiteral("insert into ") + flTb + QStringLiteral(" (lbbh, lbmc, flbh, cc) values (") +
                   QuotedStr(out.Code) + QStringLiteral(", ") + QuotedStr(lbmc) + QStringLiteral(", ") + parent +
                   QStringLiteral(", ") + SqlNum(qint64(level)) + u')';
    out.TbSql << QStringLiteral("select lbbh, lbmc, flbh, cc from ") + flTb + QStringLiteral(" where lbbh = ") +
                     QuotedStr(out.Code);
    out.Cmd.MessageID = kCmdFenLeiAdded;
    out.Cmd.Par1 = parentCode.isEmpty() ? QStringLiteral("") : parentCode;
    out.Cmd.Par2 = flTb;
    return out;
}

QString AddFailText(const TExcResult& result, const QString& error, bool sibling)
{
    if (result.IsUniqueKey())
        return sibling ? QStringLiteral("本级分类已存在相同的类别名称！") : QStringLiteral("同级分类下已存在相同的类别名称！");
    return QStringLiteral("添加分类失败！") + error;
}

void TianJiaFenLei(QTreeWidgetItem* node, bool sibling, const QString& flTb, int right, int formHandle,
                   const std::function<void(QTreeWidgetItem* parent, const QString& code, const QString& name)>& onAdded)
{
    // Level 0 covers both the root and the search node, so neither can get a sibling.
    if (sibling && Level(node) == 0) {
        TiShiKuang(QStringLiteral("此为系统分类，不可添加同级分类！"));
        return;
    }
    if (!sibling && IsSearchNode(node)) {
        TiShiKuang(QStringLiteral("此为查找结果，不可添加下级分类！"));
        return;
    }
    QString name;
    if (!ShuRuKuang(QStringLiteral("请输入分类名："), name, QChar(), 10)) return;
    name = name.trimmed();
    if (name.isEmpty()) return;
    // Adding a child under the root gives Code(root) empty, so the category is written with a null
    // parent at level 1.
    QTreeWidgetItem* parent = sibling ? node->parent() : node;
    // A sibling of a level-2 node is written at level 2 under that node's parent; a child of it is
    // written at level 3.
    TNewFenLei add = NewFenLei(flTb, name, Code(parent), sibling ? Level(node) : Level(node) + 1);
    add.Cmd.CtrlFormHandle = formHandle;
    QString message;
    const TExcResult written = Dm1->dmExcSql(add.Sql, add.TbSql, message, add.Cmd, right);
    if (!written) {
        TiShiKuang(AddFailText(written, message, sibling));
        return;
    }
    if (onAdded) onAdded(parent, add.Code, name);
    TiShiKuang(QStringLiteral("分类添加成功！"));
}

bool RowFromCmd(const TCommandInfo& cmd, TFenLeiRow& row)
{
    const QVariantList packets = cmd.NeiRon.toList();
    // Only the first packet is read, and only its first record; no packet, an empty packet or an
    // empty dataset all return false.
    if (packets.isEmpty()) return false;
    const QString packet = packets.first().toString();
    if (packet.isEmpty()) return false;
    TClientDataSet cds;
    cds.SetXmlData(packet);   // a packet that cannot be read throws
    if (cds.IsEmpty()) return false;
    cds.First();
    row.Lbbh = cds.FieldByName(QStringLiteral("lbbh")).AsString();
    row.Lbmc = cds.FieldByName(QStringLiteral("lbmc")).AsString();
    row.Flbh = cds.FieldByName(QStringLiteral("flbh")).AsString();
    return true;
}

} // namespace FenLeiShu
