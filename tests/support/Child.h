// Finding a window's components by their object names, as the operator's settings and the tests
// know them.
#pragma once
#include <QObject>
#include <QString>

// The child of `parent` (at any depth) named `name`; stops the test program, naming what is
// missing, when there is none of type T.
template <class T>
T* Child(const QObject* parent, const char* name)
{
    T* c = parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!c) qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return c;
}
