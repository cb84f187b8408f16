// A fresh account set for one test: a temporary program folder, a copy of the built template
// account set, the data module connected to it and the default operator logged in.
#pragma once
#include "TempApp.h"

#include <QVariant>
#include <memory>

class TDm1;
class TFbConnection;

// Hands every queued notification to the open windows, as the data module's timer would.
void DeliverNotifications();

// With ORAVEL_TEST_SERVER=1 in the environment the account set's data.mdb lies on the private test
// server (TestFbServer) instead of in the folder: the same test program then runs against a
// server. A program run that way without a server ends at once with kSkipExitCode.
class TTestAccountSet {
public:
    static constexpr int kSkipExitCode = 77;
    static bool OnServer();
    enum class TWhere { AsEnvironmentSays, Server };
    explicit TTestAccountSet(const QString& dirName = QStringLiteral("t1"), TWhere where = TWhere::AsEnvironmentSays);
    ~TTestAccountSet();

    bool IsValid() const { return fValid; }
    TDm1& Dm() { return *fDm; }
    TFbConnection& Db();
    // Test set-up and checks straight on the account set's connection (no rights, autocommit).
    bool Exec(const QString& sql, QString* error = nullptr);
    QVariant Scalar(const QString& sql);
    QList<QVariantList> Rows(const QString& sql);

    // Folder of the template account set made by the build.
    static QString DefztPath();
    bool IsOnServer() const { return fOnServer; }

private:
    TTempApp fApp;
    std::unique_ptr<TDm1> fDm;
    bool fValid = false;
    bool fOnServer = false;
};
