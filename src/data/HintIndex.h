// The search fields of one table's lookup hints in memory: a text is found where the database's
// "field like '%text%'" finds it (case as stored, any field of the row), without reading the
// table. Rows keep the order they were put in; a changed row goes to the end. One field may also
// be a key (a product's barcode): a text equal to it is found at once and comes first.
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class THintIndex {
public:
    void Clear();
    // Field `field` of every row is also a key (-1: none); set before the first Put.
    void SetKeyField(int field) { fKeyField = field; }
    // Adds the row `id` or replaces its fields.
    void Put(const QString& id, const QStringList& fields);
    void Remove(const QString& id);
    // Ids of the first `limit` rows with a field that contains `text`.
    // A row whose key equals `text` comes first.
    QStringList Search(QStringView text, int limit) const;
    // The row whose key is `key`; empty when none.
    QString FindKey(const QString& key) const { return fIdOfKey.value(key); }
    int Count() const { return int(fRowOfId.size()); }
    // What the index holds in memory, roughly.
    qsizetype MemoryBytes() const;

private:
    void Compact();
    QStringView KeyOfRow(qint32 row) const;

    // every row's fields one after another, each followed by a U+0000 (no text matches across)
    QString fText;
    QVector<qint32> fStart;   // row r's fields start at fStart[r]; one more entry for the end
    QStringList fIds;         // by row; empty for a row removed or replaced
    QHash<QString, qint32> fRowOfId;
    qsizetype fDeadChars = 0;
    int fKeyField = -1;
    QHash<QString, QString> fIdOfKey;
    // how often each UTF-16 unit occurs in the live rows: a search looks for its rarest one
    std::vector<qint32> fCount;
    void Count(QStringView text, int by);
};
