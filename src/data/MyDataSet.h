// TMyDataSet: one query on a connection together with the in-memory rows it fetched.
#pragma once
#include "data/ClientDataSet.h"

class TFbConnection;

#include <QString>

class TMyDataSet {
public:
    explicit TMyDataSet(TFbConnection& con);

    QString CommandText() const { return fCommandText; }
    void SetCommandText(const QString& sql) { fCommandText = sql; }
    // Runs the command and fetches every row; false with LastError() on failure.
    bool Open();
    void Close();
    QString LastError() const { return fLastError; }

    // The rows as an in-memory data set (filled on first use after Open).
    TClientDataSet& Cds();
    void First() { Cds().First(); }
    TField FieldByName(const QString& name) { return Cds().FieldByName(name); }
    bool Locate(const QString& keyFields, const QVariantList& keyValues, int options = 0)
    {
        return Cds().Locate(keyFields, keyValues, options);
    }
    int RecordCount() const { return int(fRows.size()); }
    // The rows as a data packet.
    QString XmlData() const { return TClientDataSet::MakeXml(fFields, fRows); }

private:
    TFbConnection& fCon;
    QString fCommandText;
    QString fLastError;
    QVector<TFieldDef> fFields;
    QVector<QVector<QVariant>> fRows;
    bool fCdsFilled = false;
    TClientDataSet fCds;
};
