// Boundary of every slot and event handler: no exception gets past it.
#pragma once
#include <QString>
#include <exception>

#include "core/AppError.h"
#include "core/ErrorNumbers.h"

// Logs the failure under `errNo` and tells the operator; never throws.
void ReportException(qint64 errNo, const QString& detail) noexcept;

template <class Fn>
void SafeCall(qint64 errNo, Fn&& fn) noexcept;

// A slot calling obj->fn() at the boundary: connect(b, &QPushButton::clicked, this, SafeSlot(kErr, this, &T::Fn)).
template <class T>
auto SafeSlot(qint64 errNo, T* obj, void (T::*fn)())
{
    return [errNo, obj, fn] { SafeCall(errNo, [&] { (obj->*fn)(); }); };
}

template <class Fn>
void SafeCall(qint64 errNo, Fn&& fn) noexcept
{
    try {
        fn();
    } catch (const EAppError& e) {
        ReportException(errNo, e.Message());
    } catch (const std::exception& e) {
        ReportException(errNo, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportException(errNo, QStringLiteral("未知错误"));
    }
}
