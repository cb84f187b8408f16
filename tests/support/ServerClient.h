// A second program on a server account set, for tests and benchmarks that start themselves again
// as clients: a program folder of its own, the account set on `site`, the data module logged in as
// the default operator, every dialog recorded.
#pragma once
#include "DialogRecorder.h"
#include "TempApp.h"

#include "data/FbConnection.h"

#include <QStringList>
#include <memory>

class TDm1;

class TServerClient {
public:
    explicit TServerClient(const TFbSite& site);
    ~TServerClient();
    bool IsValid() const { return fValid; }
    QString Error() const { return fError; }
    TDm1& Dm() { return *fDm; }

    // The site as arguments of the client's command line (host, port, path, password) and back,
    // read from `args` starting at `first`.
    static QStringList SiteArgs(const TFbSite& site);
    static TFbSite SiteFromArgs(const QStringList& args, int first);

private:
    TDialogRecorder fDialogs;
    TTempApp fApp;
    std::unique_ptr<TDm1> fDm;
    bool fValid = false;
    QString fError;
};
