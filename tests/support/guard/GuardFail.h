// Fails the running test with "unexpected dialog: <what>".
#pragma once
#include <QString>
#include <QtTest>

inline void FailUnexpectedDialog(const QString& what)
{
    const QByteArray message = (QStringLiteral("unexpected dialog: ") + what).toUtf8();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}
