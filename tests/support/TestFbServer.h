// A private Firebird server for tests: the installed server binary run as a plain process in a
// temporary folder, with its own configuration, security database, password, lock and temporary
// folders, listening on a free loopback port. No system service is touched. Started on first use,
// stopped when the test program ends.
#pragma once
#include "data/FbConnection.h"

#include <QString>

namespace TestFbServer {

// True when the server runs; otherwise `Reason()` says why not (for QSKIP).
bool Available();
QString Reason();
int Port();
QString Password();
// A fresh database path on the server's disk for `name` (unique per call).
QString NewDatabasePath(const QString& name);
// The site of `path` on the private server (host 127.0.0.1, its port, sysdba and its password).
TFbSite Site(const QString& path);
// Stops the server (also done at the end of the program); the next Available() starts it again.
void Stop();
// Kills the server process at once (SIGKILL), as a crash or a pulled plug would; its folder and
// databases stay. Restart() starts it again on the same port with the same databases.
bool Kill();
bool Restart();

} // namespace TestFbServer
