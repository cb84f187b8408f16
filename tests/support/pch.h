// Precompiled headers of the test programs (compiled once per kind: without widgets, with them).
#pragma once
#include <QtTest/QtTest>
#ifdef QT_WIDGETS_LIB
#include <QtWidgets/QWidget>
#include <QtWidgets/QApplication>
#endif
