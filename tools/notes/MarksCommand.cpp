/*
 * Lists the reader's stored marks for one library folder. Each notebook's notes file that exists
 * is read into a NotebookStore, and ReaderMarks is built over that store, the marks file and the
 * folder's canonical path, then loaded. The store has to be filled before that, because each row's
 * ref is then looked up in it for title and page. Output is one tab-separated line or one compact
 * JSON object per mark on stdout, then a count summary on stderr. Exit status is 0 when every
 * mark's entry is found, 1 when some is not, and 2 on trouble.
 */
#include "tools/notes/MarksCommand.h"

#include "corpus/Error.h"
#include "corpus/NotesText.h"
#include "corpus/NotesWalk.h"
#include "corpus/ReaderMarks.h"
#include "platform/WinPath.h"
#include "tools/notes/CommandOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

enum ExitStatus { kAllFound = 0, kSomeNotFound = 1, kTrouble = 2 };

// Backslashes are doubled first so the backslashes the later replacements insert are not doubled
// again. A note holding a backslash and then a line break comes out as two backslashes followed by
// backslash-n, all on one line, keeping the columns whole.
QString Escaped(QString text) {
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

// A found row takes its page from the entry in the current notes through AnchorOf; a row whose ref
// is not valid falls back to the page saved in its anchor.
QString PageOf(const NotebookStore &store, const ReaderMarks::Row &row) {
    return row.ref.isValid() ? AnchorOf(store.Set().books[size_t(row.ref.book)].entries, row.ref).page
                             : row.anchor.page;
}

} // namespace

int RunMarksCommand(const QStringList &args) {
    bool json = false;
    QStringList words;
    bool optionsEnded = false;
    for (const QString &a : args) {
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a.size() == 1)
            words << a;
        else if (a == QLatin1String("--"))
            optionsEnded = true;
        else if (a == QLatin1String("--json"))
            json = true;
        else
            return Trouble(QStringLiteral("unknown option '%1'").arg(a), true);
    }
    // Exactly one word: a lone '-' also counts as a word, and '--' lets a folder name start with
    // '-'.
    if (words.size() != 1) return Trouble(QStringLiteral("marks takes exactly one LIBRARY folder"), true);
    const QString library = words.first();

    NotebookStore store;
    int files = 0;
    try {
        const QString marksFile = MarksFileFor(library);
        for (int b = 0; b < kNotebookCount; ++b) {
            const QString path = ResolveWinPath(QDir(library).filePath(NotesFileNames()[size_t(b)]));
            // A missing notebook file is skipped; it is an error only when none of the
            // kNotebookCount files exists.
            if (!QFileInfo(path).isFile()) continue;
            ++files;
            const NotesText text = NotesText::Read(path);
            Notebook read;
            try {
                WalkNotes(text, path, read.entries);
            } catch (const VelmoraError &e) {
                // The reader keeps the records before the point it stops at, and finds marks in them.
                Write(stderr, QStringLiteral("velmora-notes: %1\n").arg(e.message()));
            }
            // Handed over even after a walk error, so marks on the records read before the stop
            // can still be found.
            store.TakeLoaded(b, std::move(read));
        }
        if (files == 0)
            return Trouble(
                QStringLiteral("資料夾 \"%1\" 沒有筆記檔（velmora200_k.xml 等）。").arg(ShownPath(library)),
                false);
        ReaderMarks marks(store, marksFile, QFileInfo(library).canonicalFilePath());
        marks.Load();

        QString out;
        int lost = 0, starred = 0, noted = 0;
        const QList<ReaderMarks::Row> rows = marks.All();
        for (const ReaderMarks::Row &row : rows) {
            const bool found = row.ref.isValid();
            lost += found ? 0 : 1;
            starred += row.starred ? 1 : 0;
            noted += row.note.isEmpty() ? 0 : 1;
            // The letter comes from the stored anchor's book, for lost rows as well as found ones.
            const QString letter = NotebookLetters()[size_t(row.anchor.book)];
            const QString title = found ? store.Entry(row.ref).title : row.anchor.title;
            // starTime holds milliseconds since the epoch, shown in local time; it is printed only
            // for starred rows.
            const QDateTime when = QDateTime::fromMSecsSinceEpoch(row.starTime);
            if (json) {
                QJsonObject o{{QStringLiteral("notebook"), letter},
                              {QStringLiteral("found"), found},
                              {QStringLiteral("record"), found ? QJsonValue(row.ref.entry) : QJsonValue()},
                              {QStringLiteral("page"), PageOf(store, row)},
                              {QStringLiteral("title"), title},
                              {QStringLiteral("starred"), row.starred},
                              {QStringLiteral("starredAt"),
                               row.starred ? QJsonValue(when.toString(Qt::ISODateWithMs)) : QJsonValue()},
                              {QStringLiteral("note"), row.note}};
                out += QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
            } else {
                out += QStringList{letter,
                                   found ? QString::number(row.ref.entry) : QStringLiteral("找不到的條目"),
                                   PageOf(store, row),
                                   Escaped(title),
                                   row.starred ? QStringLiteral("★ ") +
                                                     when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                               : QString(),
                                   Escaped(row.note)}
                           .join(QLatin1Char('\t')) +
                       QLatin1Char('\n');
            }
        }
        Write(stdout, out);
        // Flushing here keeps the list ahead of the summary when both reach one terminal.
        std::fflush(stdout);
        Write(stderr, QStringLiteral("%1: %2 marks (%3 starred, %4 with a note), %5 not found; kept in %6\n")
                          .arg(library)
                          .arg(rows.size())
                          .arg(starred)
                          .arg(noted)
                          .arg(lost)
                          .arg(marks.FileName()));
        return lost > 0 ? kSomeNotFound : kAllFound;
    } catch (const VelmoraError &e) {
        return Trouble(e.message(), false);
    }
}
