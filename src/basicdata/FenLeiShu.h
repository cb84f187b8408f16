// Category trees of products, partners and employees: building a tree from the category rows,
// finding nodes, paths, and the statements that add a category.
#pragma once
#include "core/CommandList.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// One row of a category table.
struct TFenLeiRow {
    QString Lbbh;   // code
    QString Lbmc;   // name
    QString Flbh;   // parent code, empty for a top category
};

struct TExcResult;

namespace FenLeiShu {

inline const QString kRootText = QStringLiteral("(所有)");
inline const QString kSearchText = QStringLiteral("(查找结果)");

// Clears `tree` and fills it: the root "(所有)", then every row under its parent's node when
// that parent was seen before, else under the root (rows come parents first, in level order).
// `onRow` is called after each row with the count so far. Returns the root.
QTreeWidgetItem* Fill(QTreeWidget* tree, const QVector<TFenLeiRow>& rows,
                      const std::function<void(int count, QTreeWidgetItem* node)>& onRow = {});
// Adds a node for a category under `parent`.
QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& lbbh, const QString& lbmc);
// The "(查找结果)" node (a top-level node without a code).
QTreeWidgetItem* AddSearchNode(QTreeWidget* tree);
bool IsSearchNode(const QTreeWidgetItem* node);

QTreeWidgetItem* Root(QTreeWidget* tree);
// The node whose code is `lbbh` anywhere in the tree; nullptr when none.
QTreeWidgetItem* FindNodeByCode(QTreeWidget* tree, const QString& lbbh);
// Code of a category node; empty for the root and the search node.
QString Code(const QTreeWidgetItem* node);
// 0 for the root and the search node, 1 for a top category, and so on.
int Level(const QTreeWidgetItem* node);
// Node texts from the root down, joined with "\" ("(所有)\电器\冰箱").
QString NodePath(const QTreeWidgetItem* node);
// Codes of the node and of every node below it (nodes without a code left out).
QStringList SubtreeCodes(const QTreeWidgetItem* node);

// A new category code: the current time as "yyyyMMddhhmmsszzz", never the same twice in a run.
QString NewCode();

// Statements, read-back query and notification (1131) of adding category `lbmc` to table
// `flTb` under `parentCode` (empty for a top category) at `level`.
struct TNewFenLei {
    QString Code;
    QStringList Sql;
    QStringList TbSql;
    TCommandInfo Cmd;
};
TNewFenLei NewFenLei(const QString& flTb, const QString& lbmc, const QString& parentCode, int level);
// Operator's text for a failed add: "本级分类已存在相同的类别名称！" (sibling) or
// "同级分类下已存在相同的类别名称！" (child) for a duplicate name, else "添加分类失败！" + error.
QString AddFailText(const TExcResult& result, const QString& error, bool sibling);
// "新建同级分类" / "新建下级分类": asks for the name of a category beside (`sibling`) or below
// `node`, adds it to `flTb` (right `right`, notification sent by window `formHandle`) and tells
// the operator how it went. `onAdded` runs once it is written, before "分类添加成功！" shows.
// A write whose read-back alone failed counts as written.
void TianJiaFenLei(QTreeWidgetItem* node, bool sibling, const QString& flTb, int right, int formHandle,
                   const std::function<void(QTreeWidgetItem* parent, const QString& code, const QString& name)>&
                       onAdded = {});
// The category row carried by a 1131/1132 notification (its first packet); false when none.
bool RowFromCmd(const TCommandInfo& cmd, TFenLeiRow& row);

} // namespace FenLeiShu
