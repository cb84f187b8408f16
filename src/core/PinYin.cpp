#include "core/PinYin.h"

#include <QCollator>
#include <QMutex>

#include <memory>
#include <unicode/translit.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

namespace {

// First ASCII letter of a syllable, lower case (0 for none: no reading).
char16_t Initial(const QString& syllable)
{
    for (const QChar ch : syllable)
        if (ch.unicode() < 0x80 && ch.isLetter()) return ch.toLower().unicode();
    return 0;
}

// The pinyin of a text, through ICU's Han-Latin transliterator (readings in context, e.g. 重庆
// chong qing, 重量 zhong liang), syllables separated by blanks. The transliterator is costly to
// make and not to be shared between threads: one, behind a lock.
QString Transliterated(const QString& text)
{
    static QMutex lock;
    static std::unique_ptr<icu::Transliterator> trans;
    static bool tried = false;
    QMutexLocker locker(&lock);
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        trans.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) trans.reset();
    }
    if (!trans) return QString();
    icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    trans->transliterate(u);
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

// Initials of a run of Han characters: the run's syllables when there is one per character,
// else each character on its own.
QString RunInitials(const QList<uint>& run)
{
    const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(run.constData()), run.size());
    const QStringList syllables = Transliterated(text).split(u' ', Qt::SkipEmptyParts);
    QString out;
    if (syllables.size() == run.size()) {
        for (const QString& s : syllables)
            if (const char16_t c = Initial(s)) out += QChar(c);
        return out;
    }
    for (const uint c : run)
        if (const char16_t i = Initial(Transliterated(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1)))) out += QChar(i);
    return out;
}

bool IsHan(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    return c >= 0x80 && uscript_getScript(UChar32(c), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

} // namespace

QString PinYinJianMa(const QString& name)
{
    // full-width letters and digits count as the plain ones
    const QList<uint> text = name.normalized(QString::NormalizationForm_KC).toUcs4();
    QString out;
    QList<uint> run;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const uint c = i < text.size() ? text[i] : 0;
        if (i < text.size() && IsHan(c)) {
            run << c;
            continue;
        }
        if (!run.isEmpty()) {
            out += RunInitials(run);
            run.clear();
        }
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')) out += QChar(c);
        else if (c >= u'A' && c <= u'Z') out += QChar(c - u'A' + u'a');
    }
    return out;
}

int ZhongWenBiJiao(const QString& a, const QString& b)
{
    // one collator per thread (a collator must not be used by two threads at once)
    thread_local const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    const int c = collator.compare(a, b);
    if (c != 0) return c < 0 ? -1 : 1;
    const int d = a.compare(b);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}
