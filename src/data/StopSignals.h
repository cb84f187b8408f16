// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C) reach the window thread as a call of `stop`,
// and never take the database connections away first: the engine's client library would handle
// these signals itself by ending every attachment and leaving the program running on dead
// connections. Its shutdown is refused and the program closes the way it closes by hand.
#pragma once
#include <functional>

// Installs the handlers (again: after the engine was loaded, ours come first); the last `stop`
// given is called, on the window thread, once per signal.
void WatchStopSignals(std::function<void()> stop);
