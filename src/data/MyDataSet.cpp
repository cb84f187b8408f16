/*
 * Runs one query on the connection and keeps its field definitions and rows. Cds fills the
 * in-memory data set from them once after each Open, and Close resets all of it.
 */
#include "data/MyDataSet.h"

#include "data/FbConnection.h"

TMyDataSet::TMyDataSet(TFbConnection& con) : fCon(con) {}

bool TMyDataSet::Open()
{
    Close();
    if (!fCon.Exec(fCommandText, &fFields, &fRows)) {
        fLastError = fCon.LastError();
        return false;
    }
    return true;
}

void TMyDataSet::Close()
{
    fLastError.clear();
    fFields.clear();
    fRows.clear();
    fCdsFilled = false;
    fCds.ClearFields();
}

TClientDataSet& TMyDataSet::Cds()
{
    if (!fCdsFilled) {
        fCdsFilled = true;
        // A failed or unopened query has no fields, so the data set stays empty.
        if (!fFields.isEmpty()) fCds.SetXmlData(XmlData());
    }
    return fCds;
}
