/*
 * Keeps every row's fields in one flat text, each field followed by U+0000, with fStart marking
 * where each row begins and fIds naming each row. Put appends a new row and retires the old one.
 * Remove only blanks a row's id and subtracts its characters from the unit counts, until Compact
 * copies the live rows into a fresh index. Search scans the flat text for the rarest unit of the
 * typed text and maps each hit back to its row through fStart.
 */
#include "data/HintIndex.h"

#include <algorithm>
#include <limits>

void THintIndex::Clear()
{
    fText.clear();
    fStart.clear();
    fIds.clear();
    fRowOfId.clear();
    fDeadChars = 0;
    fCount.clear();
    fIdOfKey.clear();
}

void THintIndex::Count(QStringView text, int by)
{
    // The 65536 counters, one per UTF-16 unit, are allocated on first use.
    if (fCount.empty()) fCount.assign(0x10000, 0);
    for (QChar c : text) fCount[c.unicode()] += by;
}

void THintIndex::Put(const QString& id, const QStringList& fields)
{
    // A replaced row is retired first, so its id always points to the newest copy at the end.
    Remove(id);
    if (fStart.isEmpty()) fStart.append(0);
    for (const QString& f : fields) {
        fText += f;
        fText += QChar(0);
        Count(f, 1);
    }
    fRowOfId.insert(id, qint32(fIds.size()));
    fIds.append(id);
    fStart.append(qint32(fText.size()));
    // fields.value gives an empty text when the row has fewer fields, so such a row gets no key.
    if (fKeyField >= 0 && !fields.value(fKeyField).isEmpty()) fIdOfKey.insert(fields.at(fKeyField), id);
}

QStringView THintIndex::KeyOfRow(qint32 row) const
{
    const QStringView fields = QStringView(fText).mid(fStart[row], fStart[row + 1] - fStart[row]);
    qsizetype from = 0;
    // Skips one U+0000 per field before the key field, so for fKeyField 2 the key starts after the
    // second separator.
    for (int f = 0; f < fKeyField; ++f) {
        from = fields.indexOf(QChar(0), from);
        if (from < 0) return {};
        ++from;
    }
    const qsizetype end = fields.indexOf(QChar(0), from);
    return end < 0 ? QStringView() : fields.mid(from, end - from);
}

void THintIndex::Remove(const QString& id)
{
    const auto it = fRowOfId.constFind(id);
    if (it == fRowOfId.cend()) return;
    const qint32 row = it.value();
    fRowOfId.erase(it);
    if (fKeyField >= 0) {
        const QString key = KeyOfRow(row).toString();
        // The key is dropped only if it still names this id, since a later row may have taken the
        // same key.
        if (!key.isEmpty() && fIdOfKey.value(key) == id) fIdOfKey.remove(key);
    }
    fIds[row].clear();
    fDeadChars += fStart[row + 1] - fStart[row];
    Count(QStringView(fText).mid(fStart[row], fStart[row + 1] - fStart[row]), -1);
    // a table renamed or emptied row by row would keep growing otherwise
    if (fDeadChars > 4096 && fDeadChars > fText.size() / 2) Compact();
}

void THintIndex::Compact()
{
    THintIndex live;
    live.fKeyField = fKeyField;
    // Row numbers change in the copy, but this map holds ids, so it can move over unchanged.
    live.fIdOfKey = std::move(fIdOfKey);   // by id: the same
    live.fText.reserve(fText.size() - fDeadChars);
    for (qint32 row = 0; row < fIds.size(); ++row) {
        if (fIds[row].isEmpty()) continue;
        if (live.fStart.isEmpty()) live.fStart.append(0);
        live.fText += QStringView(fText).mid(fStart[row], fStart[row + 1] - fStart[row]);
        live.fRowOfId.insert(fIds[row], qint32(live.fIds.size()));
        live.fIds.append(fIds[row]);
        live.fStart.append(qint32(live.fText.size()));
    }
    live.fCount = std::move(fCount);   // the live rows' counts are the same
    *this = std::move(live);
}

QStringList THintIndex::Search(QStringView text, int limit) const
{
    QStringList ids;
    // A U+0000 in the text could match across a field boundary, so it never matches.
    if (text.isEmpty() || limit <= 0 || text.contains(QChar(0)) || fIds.isEmpty()) return ids;
    const QString keyed = fIdOfKey.isEmpty() ? QString() : fIdOfKey.value(text.toString());
    if (!keyed.isEmpty()) ids.append(keyed);
    // the text's rarest unit is looked for (a vectorised scan) and the text checked around it
    qsizetype anchor = 0;
    qint32 fewest = std::numeric_limits<qint32>::max();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qint32 n = fCount[text[i].unicode()];
        if (n < fewest) {
            fewest = n;
            anchor = i;
        }
    }
    // A count of zero means no live row holds that unit, so only the key hit can be returned.
    if (fewest <= 0) return ids;
    const QStringView all(fText);
    const QChar unit = text[anchor];
    // A match cannot start before position 0, so its anchor unit lies at least `anchor` units in.
    qsizetype from = anchor;
    while (ids.size() < limit) {
        const qsizetype at = all.indexOf(unit, from);
        if (at < 0) break;
        const qsizetype start = at - anchor;
        if (all.mid(start, text.size()) != text) {   // a U+0000 inside: not within one field
            from = at + 1;
            continue;
        }
        // the row whose fields hold the match
        const auto next = std::upper_bound(fStart.cbegin(), fStart.cend(), qint32(start));
        // With fStart {0,10,20} and a match starting at 12, upper_bound points at 20, which gives
        // row 1.
        const qint32 row = qint32(next - fStart.cbegin()) - 1;
        if (!fIds[row].isEmpty() && fIds[row] != keyed) ids.append(fIds[row]);
        // The next search starts at the next row's start plus `anchor`, skipping the rest of this
        // row.
        from = *next + anchor;   // one hit per row
    }
    return ids;
}

qsizetype THintIndex::MemoryBytes() const
{
    // A rough estimate: 2 bytes per QChar and 4 per qint32, plus a guessed overhead per hash node.
    qsizetype bytes = fText.capacity() * 2 + fStart.capacity() * 4 + qsizetype(fCount.capacity()) * 4 + fIds.capacity() * qsizetype(sizeof(QString));
    for (const QString& id : fIds) bytes += id.capacity() * 2 + 24;   // text and its header
    for (auto it = fIdOfKey.cbegin(); it != fIdOfKey.cend(); ++it)
        bytes += it.key().capacity() * 2 + 24 + 2 * qsizetype(sizeof(QString)) + 16;
    return bytes + fRowOfId.size() * (qsizetype(sizeof(QString)) + 4 + 16);
}
