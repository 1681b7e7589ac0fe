// Notes file figures: LoadNotes beside reading and decoding the same bytes, SavePositionChanges beside a
// copy of the same file, and peak resident memory after loading beside the notes' size on disk.
//   velmora-bench-notes gen FOLDER MEGABYTES      write synthetic notes files into FOLDER
//   velmora-bench-notes load FOLDER LABEL RUNS    LoadNotes of the four files, and its baseline
//   velmora-bench-notes memory FOLDER LABEL RUNS  peak memory after loading, and the memory each part adds
//                                                 (notes, search index, folded index), a fresh process a run
//   velmora-bench-notes save FOLDER LABEL RUNS    SavePositionChanges of the largest file, one position
//   changed
#include "bench/BenchNotes.h"
#include "bench/BenchRecord.h"
#include "bench/ProcessMemory.h"
#include "bench/SyntheticNotes.h"
#include "corpus/Data.h"
#include "corpus/NotesFile.h"
#include "display/Search.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

using bench::DiskBytes;
using bench::Ms;
using bench::NotesPaths;

// The least any loader must do: read the bytes, decode them as UTF-8 and find where the lines are.
qsizetype ReadDecodeSplit(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromUtf8(bytes);
    struct Span {
        qsizetype start, length;
    };
    std::vector<Span> lines;
    const char16_t *d = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype start = 0;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (d[i] != u'\n' && d[i] != u'\r') continue;
        lines.push_back({start, i - start});
        if (d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    return qsizetype(lines.size());
}

// A plain copy with the same care as a safe save: write beside, flush to disk, rename over.
void CopyFile(const QString &from, const QString &to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(from));
    const QByteArray bytes = in.readAll();
    const QString temp = to + QStringLiteral(".part");
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush())
        qFatal("cannot write %s", qPrintable(temp));
    ::fsync(out.handle());
    out.close();
    QFile::remove(to);
    QFile::rename(temp, to);
}

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: velmora-bench-notes gen|load|memory|save FOLDER ...\n");
        return 2;
    }
    const QString mode = args[0], folder = args[1];
    const QString label = args.value(2);
    const int runs = qMax(1, args.value(3).toInt());
    const QStringList paths = NotesPaths(folder);

    if (mode == QLatin1String("gen")) {
        QDir().mkpath(folder);
        QList<Notebook> books;
        MakeSyntheticNotes(books, args.value(2).toLongLong() * 1000 * 1000, 20240601u);
        WriteSyntheticNotesFiles(books, folder);
        std::printf("wrote %.1f MB of notes into %s\n", DiskBytes(paths) / 1e6, qPrintable(folder));
        return 0;
    }
    if (mode == QLatin1String("load-once")) { // the child of "memory": load, build the search, report, end
        const double start = bench::HeldMb();
        QList<Notebook> books(4);
        for (int b = 0; b < 4; ++b)
            books[b].LoadNotes(paths[b]);
        const double peak = PeakMegabytes();
        const double loaded = bench::HeldMb();
        QList<const Notebook *> pointers;
        for (const Notebook &b : books)
            pointers.append(&b);
        // The window's search holds the same buffers: built at start, folded once folding is asked for.
        const EntrySearch search(pointers);
        const double indexed = bench::HeldMb();
        search.PrepareFolded();
        const double folded = bench::HeldMb();
        std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", peak, loaded - start, indexed - loaded,
                    folded - indexed, double(search.IndexBytes()) / 1048576.0,
                    double(search.FoldedBytes()) / 1048576.0);
        return 0;
    }

    const double bytes = double(DiskBytes(paths));
    if (mode == QLatin1String("load")) {
        std::vector<double> load, base;
        qsizetype records = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            qsizetype lines = 0;
            for (const QString &p : paths)
                lines += ReadDecodeSplit(p);
            base.push_back(Ms(t));
            t.restart();
            {
                std::vector<Notebook> books(4);
                for (int b = 0; b < 4; ++b)
                    books[b].LoadNotes(paths[b]);
                records = 0;
                for (const Notebook &b : books)
                    records += b.entries.size();
                load.push_back(Ms(t));
            }
            Q_UNUSED(lines);
        }
        bench::Figure f{label, QStringLiteral("LoadNotes, all four files"),         QStringLiteral("ms"),
                        load,  QStringLiteral("read + decode UTF-8 + split lines"), base};
        f.bytes = bytes;
        f.targetRatio = label.startsWith(QLatin1String("100")) ? 2.0 : 0;
        f.note = QStringLiteral("%1 records").arg(records);
        bench::Emit(f);
        return 0;
    }
    if (mode == QLatin1String("memory")) {
        // Each part as the resident memory it adds in a fresh process: the notes as loaded, the search's
        // buffers and character index, the folded copy with its own index.
        std::vector<double> peaks, notes, index, folded, indexCounted, foldedCounted;
        for (int r = 0; r < runs; ++r) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("load-once"), folder});
            if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                std::fprintf(stderr, "load-once failed: %s\n", child.readAllStandardError().constData());
                return 1;
            }
            const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
            peaks.push_back(parts.value(0).toDouble());
            notes.push_back(parts.value(1).toDouble());
            index.push_back(parts.value(2).toDouble());
            folded.push_back(parts.value(3).toDouble());
            indexCounted.push_back(parts.value(4).toDouble());
            foldedCounted.push_back(parts.value(5).toDouble());
        }
        const std::vector<double> disk(1, bytes / 1048576.0);
        bench::Figure f{label,
                        QStringLiteral("peak resident memory after LoadNotes"),
                        QStringLiteral("MB"),
                        peaks,
                        QStringLiteral("notes' size on disk"),
                        disk};
        f.targetRatio = label.startsWith(QLatin1String("100")) ? 4.0 : 0;
        bench::Emit(f);
        bench::Figure n{label,
                        QStringLiteral("memory by part: the notes as loaded"),
                        QStringLiteral("MB"),
                        notes,
                        QStringLiteral("notes' size on disk"),
                        disk};
        n.note = QStringLiteral("resident memory added by the four notebooks' records, in a fresh process");
        bench::Emit(n);
        bench::Figure i{label,
                        QStringLiteral("memory by part: the search index"),
                        QStringLiteral("MB"),
                        index,
                        QStringLiteral("the notes as loaded"),
                        notes};
        i.note = QStringLiteral("the search's buffers and character index; the index alone counts %1 MB")
                     .arg(bench::Median(indexCounted), 0, 'f', 1);
        bench::Emit(i);
        bench::Figure d{label,
                        QStringLiteral("memory by part: the folded index"),
                        QStringLiteral("MB"),
                        folded,
                        QStringLiteral("the search index"),
                        index};
        d.note = QStringLiteral("built once folding is asked for; it counts %1 MB")
                     .arg(bench::Median(foldedCounted), 0, 'f', 1);
        bench::Emit(d);
        return 0;
    }
    if (mode == QLatin1String("save")) {
        // Work on a copy, so the generated notes stay as they were.
        const QString work = QDir(folder).filePath(QStringLiteral("save-work"));
        QDir().mkpath(work);
        const QString file = QDir(work).filePath(QLatin1String(bench::kNotesNames[0]));
        const QString copy = QDir(work).filePath(QStringLiteral("copy.xml"));
        QFile::remove(file);
        CopyFile(paths[0], file);
        Notebook book;
        book.LoadNotes(file);
        qsizetype target = -1;
        for (qsizetype e = book.entries.size() / 2; e < book.entries.size() && target < 0; ++e)
            if (!book.entries[e].isPage) target = e;
        std::vector<double> save, base;
        for (int r = 0; r < runs; ++r) {
            // One position changed, saved as the reader's save button does: re-read, checked, replaced.
            const PositionChange change{target, 1000 + r, book.entries[target].y, book.entries[target].x,
                                        book.entries[target].y};
            QElapsedTimer t;
            t.start();
            const PositionSave saved = SavePositionChanges(
                book.entries, file, {change}, [](const std::vector<PositionConflict> &) { return true; });
            book.entries[target].x = saved.saved[target].x;
            save.push_back(Ms(t));
            t.restart();
            CopyFile(file, copy);
            base.push_back(Ms(t));
        }
        bench::Figure f{
            label, QStringLiteral("SavePositionChanges, one position changed (K file)"), QStringLiteral("ms"),
            save,  QStringLiteral("copying the same file (read, write, fsync, rename)"), base};
        f.bytes = double(QFileInfo(file).size());
        f.targetRatio = 3.0;
        bench::Emit(f);
        QDir(work).removeRecursively();
        return 0;
    }
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
    return 2;
}
