// What the data module shows while it waits on other computers or has lost the server: the main
// window installs hooks that put it on its busy banner and status line. Without them (tools, tests
// that do not record it) nothing is shown.
#pragma once
#include <QString>

class TWaitHooks {
public:
    virtual ~TWaitHooks() = default;
    // A banner over the window while an operation waits; the window keeps painting, input waits.
    virtual void ShowBusy(const QString& text);
    virtual void HideBusy();
    // The account set's server was lost (`text` says so and that the program reconnects), or is
    // back (empty `text`).
    virtual void ServerState(const QString& text);
};

// Installs new hooks (nullptr = none); returns the previous ones. Not owned.
TWaitHooks* SetWaitHooks(TWaitHooks* hooks);
TWaitHooks& WaitHooks();
