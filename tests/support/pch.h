// Precompiled headers of the test programs.
#pragma once
#include <QtTest/QtTest>
#include <QtWidgets/QWidget>
#include <QtWidgets/QApplication>
