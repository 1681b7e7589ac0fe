// Window figures: start-up to the first painted window as a whole process, filling the entries and
// results lists with every row until their first paint, the memory of the window by part, and input
// into the query box while large notes are still being read.
//   velmora-bench-window startup PROGRAM_FOLDER NOTES_FOLDER LABEL RUNS [BASELINE_NOTES_FOLDER]
//       starts this program RUNS times as a reader (the notes from NOTES_FOLDER, the scans and PDFs
//       from PROGRAM_FOLDER) and times each from the moment it is launched to the first paint of the
//       entries list; with a baseline folder, the same with those notes files in between
//   velmora-bench-window fill PROGRAM_FOLDER NOTES_FOLDER LABEL RUNS
//   velmora-bench-window parts PROGRAM_FOLDER EMPTY_NOTES_FOLDER LABEL RUNS
//       resident memory of the window process with empty notes beside a bare toolkit window, and what
//       the entry page pane (whatever EntryView builds, its helper processes too) adds to a bare window
//   velmora-bench-window typing PROGRAM_FOLDER NOTES_FOLDER LABEL RUNS
//       a paste or a Backspace into the search's query box, sent as X input from beside the window,
//       until the query box has painted the new text: while the notes are still being read, beside the
//       same once everything has settled
// Run under an X server (xvfb-run) or with QT_QPA_PLATFORM=offscreen.
#include "bench/BenchRecord.h"
#include "bench/ProcessMemory.h"
#include "bench/XKeys.h"
#include "corpus/Data.h"
#include "corpus/NotesFile.h"
#include "display/EntryView.h"
#include "display/SearchPane.h"
#include "shell/EntriesPane.h"
#include "shell/MainWindow.h"
#include "widgets/OwnerDrawList.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMutex>
#include <QProcess>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

qint64 NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts); // one clock for the launcher and the launched process
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Notes the first paint event a widget gets after it is armed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *w) { w->installEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
    // Runs the event loop until the paint has been handled.
    void Wait() {
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // let the rest of the paint pass finish
    }
};

// Runs the event loop for `ms`, waiting for events rather than looking for them.
void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until this process and every process it started have settled (less than 3 % of
// a core over a second), at most a minute.
void Settle() {
    bench::IdleWatch idle(getpid(), 1000, 30);
    QElapsedTimer limit;
    limit.start();
    while (!idle.Idle() && limit.elapsed() < 60000)
        RunEventsFor(100);
}

// The window process alone, then its whole tree: "RSS TREE_RSS TREE_PSS PROCESSES".
void PrintMemory() {
    const bench::TreeMemory tree = bench::MemoryOfTree(getpid());
    std::printf("%.3f %.3f %.3f %d", bench::ResidentMb(), tree.rssMb, tree.pssMb, tree.processes);
}

// One reader start-up: the same steps as the program's own main, ending at the first paint.
int RunReader(const QString &programFolder, qint64 launchedNs, int argc, char **argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    MainWindow window(QDir(programFolder).filePath(QStringLiteral("velmoranote")));
    auto *entriesList = window.findChild<OwnerDrawList *>(QStringLiteral("lbData"));
    PaintWatch watch(entriesList->viewport());
    window.ShowAsStored();
    watch.Wait();
    const double ms = double(NowNs() - launchedNs) / 1e6;
    const long long rows = entriesList->model()->rowCount();
    // Large notes are read on after the first paint: the time until the last notebook is in, and the
    // memory then.
    while (!window.AllNotebooksRead())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double allMs = double(NowNs() - launchedNs) / 1e6;
    const double peak = PeakMegabytes();
    // The search is built after the last notebook: the memory once everything has settled.
    Settle();
    std::printf("%.3f %.3f %lld %.3f ", ms, peak, rows, allMs);
    PrintMemory();
    std::printf("\n");
    std::fflush(stdout);
    _exit(0); // the figure is taken; closing would write the window settings
}

struct StartUp {
    std::vector<double> ms, peakMb, allMs, windowMb, treeMb, treePssMb, processes;
    qlonglong rows = 0;
    void Add(const StartUp &one) {
        for (auto field : {&StartUp::ms, &StartUp::peakMb, &StartUp::allMs, &StartUp::windowMb,
                           &StartUp::treeMb, &StartUp::treePssMb, &StartUp::processes})
            (this->*field).insert((this->*field).end(), (one.*field).begin(), (one.*field).end());
        rows = one.rows;
    }
};

StartUp TimeStartUps(const QString &programFolder, const QString &notesFolder, int runs) {
    StartUp s;
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        child.setWorkingDirectory(notesFolder); // the reader reads its notes from the working directory
        child.setProcessChannelMode(QProcess::SeparateChannels);
        const qint64 launched = NowNs();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("reader"), programFolder, QString::number(launched)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "reader start-up failed: %s\n", child.readAllStandardError().constData());
            std::exit(1);
        }
        const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
        s.ms.push_back(parts.value(0).toDouble());
        s.peakMb.push_back(parts.value(1).toDouble());
        s.rows = parts.value(2).toLongLong();
        s.allMs.push_back(parts.value(3).toDouble());
        s.windowMb.push_back(parts.value(4).toDouble());
        s.treeMb.push_back(parts.value(5).toDouble());
        s.treePssMb.push_back(parts.value(6).toDouble());
        s.processes.push_back(parts.value(7).toDouble());
    }
    return s;
}

// A bare toolkit window as large as the reader's; with `withPage`, then the entry page pane in it
// showing the demo's longest entry. Prints the bare window's memory ("RSS TREE_RSS TREE_PSS
// PROCESSES") and, with the page, the same once the page has settled.
int RunBareWindow(const QString &programFolder, bool withPage, int argc, char **argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QMainWindow window;
    auto *label = new QLabel(QStringLiteral("澄溪導師筆記"), &window);
    window.setCentralWidget(label);
    window.resize(1101, 749);
    {
        PaintWatch first(label);
        window.show();
        first.Wait();
    }
    Settle();
    PrintMemory();
    if (withPage) {
        QDir::setCurrent(programFolder);
        Notebook book;
        book.LoadNotes(NotesFileNames()[0]);
        const NoteEntry *longest = nullptr;
        for (const NoteEntry &e : book.entries)
            if (!e.isPage && (!longest || e.content.size() > longest->content.size())) longest = &e;
        auto *page = new EntryView(&window);
        window.setCentralWidget(page);
        if (longest) page->ShowRecord(0, *longest, QString());
        Settle();
        std::printf(" ");
        PrintMemory();
    }
    std::printf("\n");
    std::fflush(stdout);
    _exit(0);
}

int MemoryParts(const QString &programFolder, const QString &emptyFolder, const QString &label, int runs) {
    std::vector<double> bareWindow, bareTree, pageAdds, pagePssAdds, pageProcesses;
    StartUp empty;
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        child.setWorkingDirectory(programFolder);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("page"), programFolder});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the page pane's memory failed: %s\n",
                         child.readAllStandardError().constData());
            return 1;
        }
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        bareWindow.push_back(v.value(0).toDouble());
        bareTree.push_back(v.value(1).toDouble());
        pageAdds.push_back(v.value(5).toDouble() - v.value(1).toDouble());
        pagePssAdds.push_back(v.value(6).toDouble() - v.value(2).toDouble());
        pageProcesses.push_back(v.value(7).toDouble());
        empty.Add(TimeStartUps(programFolder, emptyFolder, 1));
    }
    bench::Figure e{label,
                    QStringLiteral("memory by part: the window process with empty notes"),
                    QStringLiteral("MB"),
                    empty.windowMb,
                    QStringLiteral("a bare window (QMainWindow, one label), the same libraries loaded"),
                    bareWindow};
    e.note = QStringLiteral("resident, settled; its tree %1 MB (PSS %2) in %3 processes")
                 .arg(bench::Median(empty.treeMb), 0, 'f', 0)
                 .arg(bench::Median(empty.treePssMb), 0, 'f', 0)
                 .arg(bench::Median(empty.processes));
    bench::Emit(e);
    bench::Figure p{label,
                    QStringLiteral("memory by part: the entry page pane, whole tree"),
                    QStringLiteral("MB"),
                    pageAdds,
                    QStringLiteral("the bare window's tree"),
                    bareTree};
    p.note = QStringLiteral("what EntryView adds to a bare window showing the demo's longest entry, helper "
                            "processes included (%1 processes then); PSS %2 MB")
                 .arg(bench::Median(pageProcesses))
                 .arg(bench::Median(pagePssAdds), 0, 'f', 0);
    bench::Emit(p);
    return 0;
}

// The query box's paints that show a text it has not shown before: when, and the text.
class QueryPaints : public QObject {
public:
    explicit QueryPaints(QLineEdit *edit) : edit_(edit) { edit->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint && edit_->text() != shown_) {
            shown_ = edit_->text();
            const QMutexLocker lock(&mutex_);
            paints_.emplace_back(NowNs(), shown_);
        }
        return false;
    }
    // From another thread: when `text` was painted after `sinceNs`, or -1 after `timeoutMs`.
    qint64 WaitFor(const QString &text, qint64 sinceNs, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        do {
            {
                const QMutexLocker lock(&mutex_);
                for (auto p = paints_.rbegin(); p != paints_.rend() && p->first >= sinceNs; ++p)
                    if (p->second == text) return p->first;
            }
            QThread::usleep(500);
        } while (waited.elapsed() < timeoutMs);
        return -1;
    }

private:
    QLineEdit *edit_;
    QString shown_; // the window's thread only
    QMutex mutex_;
    std::vector<std::pair<qint64, QString>> paints_;
};

// One reader started on large notes: as soon as its window has painted, the search tab is opened and
// a paste ("子曰") or a Backspace goes into the query box every tenth of a second after the last one
// showed, as X input from a thread beside the window's, while the notes are read; then, once the
// window has settled, 15 more. Prints "L ms" for an input sent while the notes were still read and
// "S ms" for one sent after.
int RunTypist(const QString &programFolder, int argc, char **argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    XKeys keys;
    if (!keys.Ok()) {
        std::fprintf(stderr, "no X display or no XTEST library (libXtst6): keys cannot be sent\n");
        return 1;
    }
    MainWindow window(QDir(programFolder).filePath(QStringLiteral("velmoranote")));
    auto *entriesList = window.findChild<OwnerDrawList *>(QStringLiteral("lbData"));
    auto *search = window.findChild<SearchPane *>();
    auto *query = search->findChild<QLineEdit *>(QStringLiteral("edSearch"));
    QueryPaints paints(query);
    {
        PaintWatch first(entriesList->viewport());
        window.ShowAsStored();
        first.Wait();
    }
    // As a click on the search tab: the keyboard goes into the query box.
    window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentWidget(search);
    keys.Focus(window.winId());
    window.activateWindow();
    QElapsedTimer focusing;
    focusing.start();
    while ((!query->hasFocus() || !window.isActiveWindow()) && focusing.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!query->hasFocus()) {
        std::fprintf(stderr, "the query box did not take the keyboard\n");
        return 1;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("子曰"));

    std::atomic<bool> read{window.AllNotebooksRead()}, settled{false}, done{false};
    QObject::connect(&window, &MainWindow::NotebooksRead, [&read] { read = true; });
    QMutex outMutex;
    QStringList out;
    QThread *typist = QThread::create([&] {
        QString text; // what the query box holds
        const auto send = [&]() -> double {
            const QString expected = text.isEmpty() ? QStringLiteral("子曰") : text.left(text.size() - 1);
            const qint64 sent = NowNs();
            if (text.isEmpty())
                keys.Paste();
            else
                keys.Backspace();
            const qint64 shown = paints.WaitFor(expected, sent, 60000);
            text = expected;
            return shown < 0 ? -1 : double(shown - sent) / 1e6;
        };
        const auto record = [&](char kind, double ms) {
            const QMutexLocker lock(&outMutex);
            out << QStringLiteral("%1 %2").arg(QLatin1Char(kind)).arg(ms, 0, 'f', 3);
        };
        while (!read) {
            const double ms = send();
            if (ms < 0) break;
            record('L', ms);
            QThread::msleep(100);
        }
        while (!settled)
            QThread::msleep(20);
        for (int i = 0; i < 15; ++i) {
            const double ms = send();
            if (ms < 0) break;
            record('S', ms);
            QThread::msleep(100);
        }
        done = true;
    });
    typist->start();
    // Settled once every notebook is read and the search is built.
    bench::IdleWatch idle(getpid(), 1000, 30);
    while (!done) {
        RunEventsFor(100);
        if (read && !settled && idle.Idle()) settled = true;
    }
    typist->wait();
    for (const QString &line : std::as_const(out))
        std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    _exit(0); // closing would write the window settings
}

// The 95th percentile, nearest rank.
double P95(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::ceil(0.95 * double(v.size()))) - 1];
}

int Typing(const QString &programFolder, const QString &notesFolder, const QString &label, int runs) {
    std::vector<double> loading, settled, loadingP95, settledP95;
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        child.setWorkingDirectory(notesFolder);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("typist"), programFolder});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "typing failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        std::vector<double> l, s;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("L ")) l.push_back(line.mid(2).toDouble());
            if (line.startsWith("S ")) s.push_back(line.mid(2).toDouble());
        }
        if (!l.empty()) loadingP95.push_back(P95(l));
        if (!s.empty()) settledP95.push_back(P95(s));
        loading.insert(loading.end(), l.begin(), l.end());
        settled.insert(settled.end(), s.begin(), s.end());
    }
    if (loadingP95.empty()) {
        std::printf("  %s | the notes were read before the first input: no figure\n", qPrintable(label));
        return 0;
    }
    bench::Figure f{
        label,
        QStringLiteral("paste or Backspace to the painted query box while the notes are read, p95"),
        QStringLiteral("ms"),
        loadingP95,
        QStringLiteral("the same once every notebook is read and the window settled"),
        settledP95};
    f.targetMax = 50;
    f.note = QStringLiteral("X input from beside the window; each run's p95; %1 inputs while reading (all "
                            "runs: p95 %2 ms, worst %3 ms), %4 after")
                 .arg(loading.size())
                 .arg(P95(loading), 0, 'f', 1)
                 .arg(*std::max_element(loading.begin(), loading.end()), 0, 'f', 1)
                 .arg(settled.size());
    bench::Emit(f);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 4 && qstrcmp(argv[1], "reader") == 0)
        return RunReader(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong(), argc, argv);
    if (argc >= 3 && (qstrcmp(argv[1], "bare") == 0 || qstrcmp(argv[1], "page") == 0))
        return RunBareWindow(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[1], "page") == 0, argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "typist") == 0)
        return RunTypist(QString::fromLocal8Bit(argv[2]), argc, argv);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr,
                     "usage: velmora-bench-window startup|fill PROGRAM_FOLDER NOTES_FOLDER LABEL RUNS\n");
        return 2;
    }
    const QString mode = args[0], programFolder = QDir(args[1]).absolutePath(),
                  notesFolder = QDir(args[2]).absolutePath(), label = args[3];
    const int runs = qMax(1, args[4].toInt());

    if (mode == QLatin1String("startup")) {
        const QString emptyFolder = args.size() > 5 ? QDir(args[5]).absolutePath() : QString();
        StartUp figure, empty;
        // No baseline without the folder of empty notes.
        const QString emptyName =
            emptyFolder.isEmpty() ? QString() : QStringLiteral("the same with empty notes files");
        // Alternate with the empty baseline, so that both see the machine in the same state.
        for (int r = 0; r < runs; ++r) {
            figure.Add(TimeStartUps(programFolder, notesFolder, 1));
            if (!emptyFolder.isEmpty()) empty.Add(TimeStartUps(programFolder, emptyFolder, 1));
        }
        bench::Figure f{label,
                        QStringLiteral("start-up to the first painted window"),
                        QStringLiteral("ms"),
                        figure.ms,
                        emptyName,
                        empty.ms};
        f.targetMax = label.startsWith(QLatin1String("100")) ? 2000 : 0;
        if (label.startsWith(QLatin1String("100")) && !empty.ms.empty()) f.targetRatio = 1.5;
        f.note = QStringLiteral("whole process, launch to the entries list's first paint; %1 rows then")
                     .arg(figure.rows);
        bench::Emit(f);
        bench::Figure all{label,
                          QStringLiteral("start-up until every notebook is read"),
                          QStringLiteral("ms"),
                          figure.allMs,
                          emptyName,
                          empty.allMs};
        all.note = QStringLiteral("whole process; the window shows and is used meanwhile");
        bench::Emit(all);
        qint64 disk = 0;
        for (const QFileInfo &i :
             QDir(notesFolder).entryInfoList({QStringLiteral("velmora200_*.xml")}, QDir::Files))
            disk += i.size();
        bench::Figure m{label,
                        QStringLiteral("peak resident memory once every notebook is read"),
                        QStringLiteral("MB"),
                        figure.peakMb,
                        QStringLiteral("notes' size on disk"),
                        std::vector<double>(1, disk / 1048576.0)};
        if (!empty.peakMb.empty())
            m.note =
                QStringLiteral("with empty notes files: %1 MB").arg(bench::Median(empty.peakMb), 0, 'f', 0);
        bench::Emit(m);
        bench::Figure w{label,
                        QStringLiteral("memory by part: the window process, settled"),
                        QStringLiteral("MB"),
                        figure.windowMb,
                        empty.windowMb.empty() ? QString()
                                               : QStringLiteral("the same with empty notes files"),
                        empty.windowMb};
        w.note = QStringLiteral("resident, once every notebook is read and the search built; its tree %1 MB "
                                "(PSS %2) in %3 processes")
                     .arg(bench::Median(figure.treeMb), 0, 'f', 0)
                     .arg(bench::Median(figure.treePssMb), 0, 'f', 0)
                     .arg(bench::Median(figure.processes));
        bench::Emit(w);
        return 0;
    }

    if (mode == QLatin1String("parts")) return MemoryParts(programFolder, notesFolder, label, runs);
    if (mode == QLatin1String("typing")) return Typing(programFolder, notesFolder, label, runs);

    if (mode == QLatin1String("fill")) {
        QDir::setCurrent(notesFolder);
        MainWindow window(QDir(programFolder).filePath(QStringLiteral("velmoranote")));
        window.FinishReading(); // the fills time every notebook's rows
        auto *entriesPane = window.findChild<EntriesPane *>();
        auto *entriesList = window.findChild<OwnerDrawList *>(QStringLiteral("lbData"));
        auto *searchPane = window.findChild<SearchPane *>();
        auto *resultsList = window.findChild<OwnerDrawList *>(QStringLiteral("lbSearch"));
        {
            PaintWatch first(entriesList->viewport());
            window.ShowAsStored();
            first.Wait();
        }

        // The search buffers are built on a worker thread after the first paint: let that finish
        // (a search's results come once they are in) so that it does not run beside the timed fills.
        searchPane->SetQuery(QStringLiteral("之"));
        while (searchPane->ResultCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        searchPane->SetQuery(QString());
        QCoreApplication::processEvents();

        std::vector<double> entries, results;
        qlonglong entryRows = 0, resultRows = 0;
        for (int r = 0; r < runs; ++r) {
            PaintWatch watch(entriesList->viewport());
            QElapsedTimer t;
            t.start();
            entriesPane->Fill();
            watch.Wait();
            entries.push_back(t.nsecsElapsed() / 1e6);
            entryRows = entriesList->model()->rowCount();
        }
        // "之" is in nearly every record. The first keystroke's search is left out of the list figure:
        // the search figures time it.
        {
            PaintWatch shown(resultsList->viewport());
            // the results list is on its own page
            window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentWidget(searchPane);
            shown.Wait();
        }
        searchPane->SetQuery(QStringLiteral("之"));
        QCoreApplication::processEvents();
        for (int r = 0; r < runs; ++r) {
            PaintWatch watch(resultsList->viewport());
            QElapsedTimer t;
            t.start();
            searchPane->RunSearch();
            watch.Wait();
            results.push_back(t.nsecsElapsed() / 1e6);
            resultRows = searchPane->ResultCount();
        }
        auto per100k = [](std::vector<double> v, qlonglong rows) {
            for (double &x : v)
                x = x * 100000.0 / double(qMax<qlonglong>(rows, 1));
            return v;
        };
        bench::Figure e{label, QStringLiteral("entries list fill to first paint, per 100,000 rows"),
                        QStringLiteral("ms"), per100k(entries, entryRows)};
        e.targetMax = 10; // 100 ms per million rows
        e.note =
            QStringLiteral("%1 rows, %2 ms in all").arg(entryRows).arg(bench::Median(entries), 0, 'f', 1);
        bench::Emit(e);
        bench::Figure s{label, QStringLiteral("results list fill to first paint, per 100,000 rows"),
                        QStringLiteral("ms"), per100k(results, resultRows)};
        s.targetMax = 10;
        s.note = QStringLiteral("%1 rows (query \"之\", cached), %2 ms in all")
                     .arg(resultRows)
                     .arg(bench::Median(results), 0, 'f', 1);
        bench::Emit(s);
        std::fflush(stdout);
        _exit(0);
    }
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
    return 2;
}
