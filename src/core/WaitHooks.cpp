/*
 * One seam holds the hooks; the default methods do nothing, so calls without installed hooks show
 * nothing.
 */
#include "core/WaitHooks.h"

#include "core/Seam.h"

namespace {
TSeam<TWaitHooks> gWaitHooks;
}

void TWaitHooks::ShowBusy(const QString&) {}
void TWaitHooks::HideBusy() {}
void TWaitHooks::ServerState(const QString&) {}

TWaitHooks* SetWaitHooks(TWaitHooks* hooks)
{
    return gWaitHooks.Set(hooks);
}

TWaitHooks& WaitHooks()
{
    return gWaitHooks.Get();
}
