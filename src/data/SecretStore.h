// Where the server passwords of account sets are kept, by the account set's folder: the
// desktop's secret store where one runs (QtKeychain through D-Bus), otherwise data/main.secrets
// beside the account-set list, readable by its owner only. The list itself holds no password.
#pragma once
#include <QString>

#include <memory>

class TSecretStore {
public:
    virtual ~TSecretStore() = default;
    // The secret kept under `key`: false when none is kept (`error` empty) or it could not be
    // read (`error` says why).
    virtual bool Read(const QString& key, QString& secret, QString& error) = 0;
    virtual bool Write(const QString& key, const QString& secret, QString& error) = 0;
    // True when none is kept afterwards.
    virtual bool Remove(const QString& key, QString& error) = 0;
};

// A text file, mode 600, replaced as a whole on every change:
//   # comment lines
//   <key><TAB><secret as base64 of its UTF-8>
class TFileSecretStore final : public TSecretStore {
public:
    // The file; empty: main.secrets in AppInfo.DataPath at the time of each call.
    explicit TFileSecretStore(QString path = QString());
    QString Path() const;
    bool Read(const QString& key, QString& secret, QString& error) override;
    bool Write(const QString& key, const QString& secret, QString& error) override;
    bool Remove(const QString& key, QString& error) override;

private:
    QString fPath;
};

// The desktop's secret store, entries named after the data folder and the key. What it cannot
// take or give (locked, refused, gone, no answer within a bounded wait) goes to and comes from
// the file store instead; a secret written there is taken out of the file.
class TKeychainSecretStore final : public TSecretStore {
public:
    bool Read(const QString& key, QString& secret, QString& error) override;
    bool Write(const QString& key, const QString& secret, QString& error) override;
    bool Remove(const QString& key, QString& error) override;

private:
    TFileSecretStore fFile;
};

// Whether a secret service answers on the session bus (checked without starting a bus or
// waiting more than a moment; none on headless machines).
bool DesktopSecretServiceRuns();

// The store in use: the desktop's where it runs, else the file (decided at first use).
TSecretStore& SecretStore();
// Replaces the store in use (tests: the file store); nullptr decides again at the next use.
void SetSecretStore(std::unique_ptr<TSecretStore> store);
