/*
 * Proposes scan positions for the entries of each notes file named. Each file is read and walked
 * into records, and ProposeNotebook looks for each position in the scans under that file's folder.
 * One compact JSON line per proposal goes to stdout, with x and y null where nothing was found.
 * Files are handled one after another; the status is the worst seen: 2 for any error, otherwise 1
 * when some proposal was not found.
 */
#include "tools/notes/ProposeCommand.h"

#include "corpus/Error.h"
#include "corpus/NotesText.h"
#include "corpus/NotesWalk.h"
#include "images/NotebookProposals.h"
#include "platform/WinPath.h"
#include "tools/notes/CommandOutput.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>

namespace {

enum ExitStatus { kAllProposed = 0, kSomeWithout = 1, kTrouble = 2 };

} // namespace

int RunProposeCommand(const QStringList &args) {
    bool all = false;
    QStringList files;
    bool optionsEnded = false;
    // Before '--', '--all' sets the flag and any other word of '-' plus characters is refused;
    // after it every argument, '--all' included, is a file, and '-' alone is always a file.
    for (const QString &a : args) {
        if (!optionsEnded && a == QLatin1String("--"))
            optionsEnded = true;
        else if (!optionsEnded && a == QLatin1String("--all"))
            all = true;
        else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return Trouble(QStringLiteral("unknown option '%1'").arg(a), true);
        } else
            files << a;
    }
    if (files.isEmpty()) return Trouble(QStringLiteral("propose needs at least one FILE"), true);
    int status = kAllProposed;
    for (const QString &fileName : files) {
        QList<NoteEntry> records;
        try {
            const NotesText text = NotesText::Read(fileName);
            try {
                WalkNotes(text, fileName, records);
            } catch (const VelmoraError &e) {
                // the records before the point the reader stops at are proposed
                status = Trouble(e.message(), false);
            }
        } catch (const VelmoraError &e) {
            // An unreadable file sets status 2 and is skipped; the later files still run.
            status = Trouble(e.message(), false);
            continue;
        }
        // The scans lie beside the notes file, as they lie beside the reader's notes.
        const QString folder = QFileInfo(ResolveWinPath(fileName)).absolutePath();
        // all is passed through unchanged, so --all applies to every file named.
        const NotebookProposals run = ProposeNotebook(records, folder, all);
        for (const QString &error : run.errors)
            status = Trouble(error, false);
        QByteArray out;
        for (const EntryProposal &p : run.entries) {
            const NoteEntry &e = records[p.record];
            QJsonObject o;
            o.insert(QStringLiteral("file"), fileName);
            o.insert(QStringLiteral("record"), p.record);
            o.insert(QStringLiteral("title"), e.title);
            o.insert(QStringLiteral("scan"), e.pageImage);
            o.insert(QStringLiteral("x"), p.found ? QJsonValue(p.position.x()) : QJsonValue());
            o.insert(QStringLiteral("y"), p.found ? QJsonValue(p.position.y()) : QJsonValue());
            out += QJsonDocument(o).toJson(QJsonDocument::Compact);
            out += '\n';
            // The status moves to 1 only from 0, so an earlier 2 stands.
            if (!p.found && status == kAllProposed) status = kSomeWithout;
        }
        Write(stdout, out);
    }
    return status;
}
