/*
 * Builds SQL text pieces and takes plain statements apart into a parameterised shape plus values.
 * QuotedStr, SqlNum and SameName are small helpers; SplitLiteralInsert drives a TSqlReader, a
 * cursor over the statement whose Word, Char, Names and Value steps skip blanks and advance only
 * when they match, while SplitSerialNumbers works with one regular expression. Each split gives
 * false when the text does not fit its form, and the caller then runs the statement as written.
 */
#include "core/SqlText.h"

#include "core/Fixed.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

QString QuotedStr(const QString& text)
{
    QString s = text;
    // it's becomes 'it''s', which SQL reads back as it's.
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString SqlNum(const TFixed& value)
{
    return value.ToSql();
}

QString SqlNum(qint64 value)
{
    return QString::number(value);
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

namespace {

// A reader of SQL text that knows only what a plain insert holds.
struct TSqlReader {
    const QString& s;
    // Position of the next unread character; each step moves it forward only when it matches.
    qsizetype i = 0;
    void Blanks()
    {
        while (i < s.size() && s.at(i).isSpace()) ++i;
    }
    bool Word(QLatin1String w)
    {
        Blanks();
        if (!QStringView(s).mid(i, w.size()).startsWith(w, Qt::CaseInsensitive)) return false;
        const qsizetype end = i + w.size();
        // A match must end at a word boundary, so "null" does not match the start of "nulls".
        if (end < s.size() && (s.at(end).isLetterOrNumber() || s.at(end) == u'_' || s.at(end) == u'$')) return false;
        i = end;
        return true;
    }
    bool Char(char16_t c)
    {
        Blanks();
        if (i >= s.size() || s.at(i) != c) return false;
        ++i;
        return true;
    }
    // A name, or a list of names in brackets: copied as written.
    bool Names(bool bracketed)
    {
        Blanks();
        const qsizetype from = i;
        while (i < s.size()) {
            const QChar c = s.at(i);
            // Quotes, parameter marks, comment starts and semicolons are refused, so the copied
            // name cannot hold a text, a parameter, a comment or a statement end.
            if (c == u'"' || c == u'\'' || c == u'?' || c == u':' || c == u';' || c == u'-' || c == u'/') return false;
            if (bracketed ? c == u')' : (c.isSpace() || c == u'(')) break;
            ++i;
        }
        // Fails on an empty name and when the text ends before the closing bracket or the
        // following '('.
        return i > from && i < s.size();
    }
    // One value: 'text' (quotes doubled inside), a plain decimal with an optional sign, or null.
    bool Value(QVariant& v)
    {
        constexpr qsizetype kLongest = 8000;   // longer texts stay in the statement
        Blanks();
        if (i >= s.size()) return false;
        if (s.at(i) == u'\'') {
            QString text;
            text.reserve(16);   // '' is an empty text, not null
            for (++i;; ++i) {
                if (i >= s.size()) return false;
                if (s.at(i) == u'\'') {
                    // A doubled quote stands for one quote and the text goes on; a lone quote ends
                    // it.
                    if (i + 1 < s.size() && s.at(i + 1) == u'\'') {
                        text += u'\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s.at(i);
            }
            if (text.size() > kLongest) return false;
            v = text;
            return true;
        }
        if (Word(QLatin1String("null"))) {
            v = QVariant();
            return true;
        }
        const qsizetype from = i;
        // An optional sign, ASCII digits and at most one dot: "-1.5" and ".5" pass, "1.2.3" and
        // "1e5" fail; the value keeps its text form, sign included.
        if (s.at(i) == u'-' || s.at(i) == u'+') ++i;
        qsizetype digits = 0, dots = 0;
        for (; i < s.size(); ++i) {
            if (s.at(i).isDigit() && s.at(i).unicode() < 128)
                ++digits;
            else if (s.at(i) == u'.')
                ++dots;
            else
                break;
        }
        if (digits == 0 || dots > 1) return false;
        if (i < s.size() && (s.at(i).isLetter() || s.at(i) == u'_')) return false;   // 1e5, 0x1f
        v = s.mid(from, i - from);
        return true;
    }
};

} // namespace

bool SplitLiteralInsert(const QString& sql, QString& shape, QList<QVariant>& values, QString* table,
                        QList<QString>* columns)
{
    // values is emptied first; on false it may still hold values read before the failure, and
    // shape may be partly built.
    values.clear();
    TSqlReader r{sql};
    if (!r.Word(QLatin1String("insert")) || !r.Word(QLatin1String("into"))) return false;
    r.Blanks();
    const qsizetype tableFrom = r.i;
    if (!r.Names(false)) return false;
    const QString tableName = sql.mid(tableFrom, r.i - tableFrom);
    if (!r.Char(u'(')) return false;
    const qsizetype namesFrom = r.i;
    if (!r.Names(true)) return false;
    // Names are split on commas and trimmed only when paired with a value; a slot past the list's
    // end pairs with an empty text.
    const QStringList names = sql.mid(namesFrom, r.i - namesFrom).split(u',');
    if (!r.Char(u')')) return false;
    const qsizetype head = r.i;
    if (!r.Word(QLatin1String("values")) || !r.Char(u'(')) return false;
    // The head is kept as written up to the column list's bracket: "insert into t (a, b, c) values
    // ('x', current_date, 2)" becomes "insert into t (a, b, c) values (?, current_date, ?)" with
    // values x and 2 and columns a and c.
    shape = sql.left(head) + QStringLiteral(" values (");
    QStringList valueColumns;
    int slot = 0;
    do {
        if (!shape.endsWith(u'(')) shape += QStringLiteral(", ");
        // the clock's values stay in the statement: they are read when it runs
        bool clock = false;
        for (const char* word : {"current_timestamp", "current_date", "current_time", "localtimestamp", "localtime"})
            if (r.Word(QLatin1String(word))) {
                shape += QLatin1String(word);
                clock = true;
                break;
            }
        if (!clock) {
            QVariant v;
            if (!r.Value(v)) return false;
            values.append(v);
            valueColumns.append(names.value(slot).trimmed());
            shape += u'?';
        }
        // slot counts clock words too, so each value keeps the column in its own position.
        ++slot;
    } while (r.Char(u','));
    if (!r.Char(u')')) return false;
    // Any number of trailing semicolons is accepted; anything else after them but blanks fails the
    // split.
    while (r.Char(u';')) {
    }
    r.Blanks();
    if (r.i != sql.size() || values.isEmpty()) return false;
    shape += u')';
    if (table) *table = tableName.trimmed();
    // The count check runs only when columns are asked for, so without them a statement with more
    // or fewer values than names still splits.
    if (columns) {
        // a value without its column: the statement is wrong as written, and says so when it runs
        if (slot != names.size()) return false;
        *columns = valueColumns;
    }
    return true;
}

bool SplitSerialNumbers(const QString& sql, QString& shape, QList<QVariant>& values)
{
    // serial numbers are digits only: nothing to undouble, nothing that could end the text early
    static const QRegularExpression kSerial(QStringLiteral("(\\blsh\\s*=\\s*)'([0-9]+)'"),
                                            QRegularExpression::CaseInsensitiveOption);
    values.clear();
    shape.clear();
    qsizetype from = 0;
    auto it = kSerial.globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // capturedStart(2) - 1 drops the opening quote and capturedEnd(2) + 1 skips the closing
        // one: "where lsh = '123'" gives "where lsh = ?" and the value 123.
        shape += QStringView(sql).mid(from, m.capturedStart(2) - 1 - from);
        shape += u'?';
        values.append(m.captured(2));
        from = m.capturedEnd(2) + 1;
    }
    // With no match the result is false and shape stays empty.
    if (values.isEmpty()) return false;
    shape += QStringView(sql).mid(from);
    return true;
}
