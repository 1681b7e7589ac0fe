#include "display/RichTextPage.h"

#include "display/EntryPage.h"

namespace {

// Private-use characters start the titles given to framed elements and to the reader's note.
constexpr char16_t kFramedMark = 0xE000;
constexpr char16_t kNoteBoxMark = 0xE001;

bool IsAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool IsSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

// The index of the ">" that ends the tag opened at `at`, or -1. A quoted attribute value may hold ">".
qsizetype TagEnd(const QString &s, qsizetype at) {
    QChar afterEquals; // the quote of a value being read
    bool equalsSeen = false;
    for (qsizetype i = at + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!afterEquals.isNull()) {
            if (c == afterEquals) afterEquals = QChar();
            continue;
        }
        if (c == u'>') return i;
        if (c == u'=') {
            equalsSeen = true;
            continue;
        }
        if (equalsSeen && (c == u'"' || c == u'\'')) afterEquals = c;
        if (!IsSpace(c)) equalsSeen = false;
    }
    return -1;
}

// Whether the start tag `tag` ("<name ...>") has `wanted` among its classes (ASCII case ignored, as a
// page without a doctype matches class names).
bool HasClass(QStringView tag, QStringView wanted) {
    qsizetype i = 1;
    while (i < tag.size() && !IsSpace(tag.at(i)) && tag.at(i) != u'>' && tag.at(i) != u'/')
        ++i;
    while (i < tag.size()) {
        while (i < tag.size() && (IsSpace(tag.at(i)) || tag.at(i) == u'/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < tag.size() && !IsSpace(tag.at(i)) && tag.at(i) != u'=' && tag.at(i) != u'>' &&
               tag.at(i) != u'/')
            ++i;
        const QStringView name = tag.mid(nameStart, i - nameStart);
        if (name.isEmpty()) break;
        while (i < tag.size() && IsSpace(tag.at(i)))
            ++i;
        QStringView value;
        if (i < tag.size() && tag.at(i) == u'=') {
            ++i;
            while (i < tag.size() && IsSpace(tag.at(i)))
                ++i;
            if (i < tag.size() && (tag.at(i) == u'"' || tag.at(i) == u'\'')) {
                const QChar quote = tag.at(i);
                const qsizetype close = tag.indexOf(quote, i + 1);
                const qsizetype end = close < 0 ? tag.size() : close;
                value = tag.mid(i + 1, end - i - 1);
                i = end + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < tag.size() && !IsSpace(tag.at(i)) && tag.at(i) != u'>')
                    ++i;
                value = tag.mid(valueStart, i - valueStart);
            }
        }
        if (name.compare(u"class", Qt::CaseInsensitive) == 0) {
            for (qsizetype w = 0; w < value.size();) {
                while (w < value.size() && IsSpace(value.at(w)))
                    ++w;
                const qsizetype wordStart = w;
                while (w < value.size() && !IsSpace(value.at(w)))
                    ++w;
                if (value.mid(wordStart, w - wordStart).compare(wanted, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false; // a browser reads the first class attribute only
        }
    }
    return false;
}

} // namespace

QString FramedTitle(int n) {
    return QChar(kFramedMark) + QString::number(n);
}

QString NoteBoxTitle() {
    return QString(QChar(kNoteBoxMark));
}

int FramedIndex(const QString &title) {
    if (title.size() < 2 || title.at(0) != QChar(kFramedMark)) return -1;
    bool ok = false;
    const int n = QStringView(title).mid(1).toInt(&ok);
    return ok ? n : -1;
}

namespace {

// The name of the tag at `at` ("<name" or "</name"), lower case.
QString TagName(const QString &s, qsizetype at) {
    qsizetype i = at + 1;
    if (i < s.size() && s.at(i) == u'/') ++i;
    const qsizetype start = i;
    while (i < s.size() && (IsAsciiLetter(s.at(i)) || s.at(i).isDigit()))
        ++i;
    return s.mid(start, i - start).toLower();
}

// Elements without content, which Qt's reader would otherwise take to hold the rest of the page (a
// "<link>"); "br" and "img" it knows.
bool IsVoidElement(const QString &name) {
    static const QString names[] = {
        QStringLiteral("area"), QStringLiteral("base"),  QStringLiteral("col"),    QStringLiteral("embed"),
        QStringLiteral("hr"),   QStringLiteral("input"), QStringLiteral("keygen"), QStringLiteral("link"),
        QStringLiteral("meta"), QStringLiteral("param"), QStringLiteral("source"), QStringLiteral("track"),
        QStringLiteral("wbr")};
    for (const QString &n : names)
        if (n == name) return true;
    return false;
}

// The body of a page, markup of the notes included, read as a browser reads it.
void AppendBody(QString &out, const QString &body) {
    int framed = 0;
    qsizetype i = 0;
    while (i < body.size()) {
        const qsizetype lt = body.indexOf(u'<', i);
        if (lt < 0) {
            out += QStringView(body).mid(i);
            break;
        }
        out += QStringView(body).mid(i, lt - i);
        const QChar next = lt + 1 < body.size() ? body.at(lt + 1) : QChar();
        const QChar afterSlash = lt + 2 < body.size() ? body.at(lt + 2) : QChar();
        const bool startTag = IsAsciiLetter(next), endTag = next == u'/' && IsAsciiLetter(afterSlash);
        if (startTag || endTag || next == u'!') {
            // A tag, an end tag or a comment.
            const qsizetype end = body.mid(lt, 4) == QLatin1String("<!--")
                                      ? body.indexOf(QLatin1String("-->"), lt + 4) + 2
                                      : TagEnd(body, lt);
            if (end < lt) { // never closed: nothing more shows
                out += QStringView(body).mid(lt);
                break;
            }
            i = end + 1;
            const QStringView tag = QStringView(body).mid(lt, end + 1 - lt);
            const QString name = startTag || endTag ? TagName(body, lt) : QString();
            // The page's own html, head and body stand round the notes: theirs are passed over.
            if (name == u"html" || name == u"head" || name == u"body") continue;
            if (endTag && name == u"br") { // a browser reads "</br>" as a line break
                out += QLatin1String("<br>");
                continue;
            }
            const bool selfClose = startTag && IsVoidElement(name) && !tag.endsWith(u"/>");
            const QString title = !startTag                  ? QString()
                                  : HasClass(tag, u"search") ? FramedTitle(framed++)
                                  : HasClass(tag, u"mynote") ? NoteBoxTitle()
                                                             : QString();
            if (!title.isEmpty()) {
                const qsizetype close = tag.endsWith(u"/>") ? tag.size() - 2 : tag.size() - 1;
                out += tag.left(close);
                out += QStringLiteral(" title=\"") + title + QLatin1Char('"');
                out += selfClose ? QStringView(u" />") : tag.mid(close);
            } else if (selfClose) {
                out += tag.chopped(1);
                out += QLatin1String(" />");
            } else {
                out += tag;
            }
        } else if (next == u'/' || next == u'?') {
            // "</>", "</ x>", "<?x>": a browser drops them up to the next ">".
            const qsizetype end = body.indexOf(u'>', lt + 1);
            i = end < 0 ? body.size() : end + 1;
        } else {
            out += QLatin1String("&lt;");
            i = lt + 1;
        }
    }
}

} // namespace

QString RichTextPage(const QString &page) {
    // The head and the tail are the page's own, written for Qt's reader as much as for a browser's.
    const qsizetype bodyTag = page.indexOf(QLatin1String("<body"));
    const qsizetype bodyStart = bodyTag < 0 ? 0 : page.indexOf(u'>', bodyTag) + 1;
    const QString tail = EntryPageTail();
    const qsizetype bodyEnd = page.endsWith(tail) && page.size() - tail.size() >= bodyStart
                                  ? page.size() - tail.size()
                                  : page.size();
    QString out;
    out.reserve(page.size() + 64);
    out += QStringView(page).left(bodyStart);
    AppendBody(out, page.mid(bodyStart, bodyEnd - bodyStart));
    out += QStringView(page).mid(bodyEnd);
    return out;
}
