// The program's icons: one freedesktop icon set (scalable, so crisp at every screen scale),
// copied into the program's resources by the build. Looked up by what they stand for.
#pragma once
#include <QIcon>
#include <QString>

// The icon of `key` ("add", "print", "sales", …); an empty icon for an unknown key.
QIcon Icon(const QString& key);
// The icon a button with this caption shows ("添加", "打印", …); empty when none fits.
QIcon IconForCaption(const QString& caption);
