/*
 * Holds the single main-window pointer that MainHost() returns.
 */
#include "ui/MainHost.h"

namespace {
IMainHost* gHost = nullptr;
}

IMainHost* MainHost() { return gHost; }

void SetMainHost(IMainHost* host) { gHost = host; }
