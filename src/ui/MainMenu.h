// The main window's menu as data: every item, its handler and what it opens.
#pragma once
#include <QString>
#include <QVector>

enum class TMenuKind {
    Separator,
    MdiChild,    // DaKaiZiCuangKou(class, right)
    Modal,       // right check, then the class shown modally
    Action,      // a registered action under the handler's name
};

struct TMenuEntry {
    QString Path;        // captions from the menu bar down, joined by '|'
    QString Handler;     // "N8Click"; the menu item's objectName is the handler without "Click"
    TMenuKind Kind;
    QString ClassName;
    int Right;
    QStringList Args;    // handed to the window's factory
};

const QVector<TMenuEntry>& MainMenuEntries();
