// The reader beside GoldenDict (Debian's `goldendict`, when installed) on the same notes, started as
// a person starts them, alternated in one run: launch to a visible window, and the resident memory of
// the whole process tree once it has settled (every notebook read and the search built; GoldenDict's
// index built).
//   velmora-bench-launch dsl NOTES_FOLDER OUT_FOLDER NAME
//       writes the four notes files as DSL dictionaries (one a notebook) into OUT_FOLDER: the headword
//       is the entry's title as plain text, the body its sections as plain text under their labels
//   velmora-bench-launch compare LABEL RUNS READER LIBRARY DSL_FOLDER
//       starts READER (the velmoranote program) on LIBRARY (its own folder when LIBRARY is "-") and
//       GoldenDict on the dictionaries of DSL_FOLDER, by turns, RUNS times each. GoldenDict indexes a
//       dictionary at its first start: its first run is reported apart from the later ones.
// Needs an X server (xvfb-run). Each program runs with a home folder of its own in a temporary folder,
// so nothing of the person's own settings is read or written.
#include "bench/BenchNotes.h"
#include "bench/BenchRecord.h"
#include "bench/ProcessMemory.h"
#include "corpus/Data.h"
#include "display/Search.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/select.h>
#include <time.h>

#include <cstdio>
#include <set>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// ---- the notes as DSL dictionaries

QString DecodeEntities(QString text) {
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QRegularExpressionMatch m;
    qsizetype from = 0;
    while ((m = numeric.match(text, from)).hasMatch()) {
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        const QString ch = ok && code > 0 && code <= 0x10FFFF
                               ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1)
                               : QString();
        text.replace(m.capturedStart(), m.capturedLength(), ch);
        from = m.capturedStart() + ch.size();
    }
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// A field's lines as plain text: its line breaks kept, its markup and entities gone.
QStringList PlainLines(const QString &field) {
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList lines;
    for (const QString &line : field.split(br)) {
        const QString plain = DecodeEntities(StripTags(line)).trimmed();
        if (!plain.isEmpty()) lines << plain;
    }
    return lines;
}

// DSL gives these characters a meaning of their own in headwords and bodies; a backslash takes it away.
QString EscapeDsl(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (QStringView(u"\\[]{}()~@#^<>").contains(c)) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

int WriteDsl(const QString &notesFolder, const QString &outFolder, const QString &name) {
    QDir().mkpath(outFolder);
    const QStringList paths = bench::NotesPaths(notesFolder);
    const char *const letters[] = {"K", "M", "N", "O"};
    const std::pair<const char16_t *, QString NoteEntry::*> sections[] = {{u"【內容】", &NoteEntry::content},
                                                                          {u"【校註】", &NoteEntry::note},
                                                                          {u"【案語】", &NoteEntry::remark},
                                                                          {u"【出處】", &NoteEntry::source}};
    qint64 articles = 0;
    for (int b = 0; b < 4; ++b) {
        Notebook book;
        book.LoadNotes(paths[b]);
        QString out;
        out += QStringLiteral(
                   "#NAME\t\"%1 %2\"\n#INDEX_LANGUAGE\t\"Chinese\"\n#CONTENTS_LANGUAGE\t\"Chinese\"\n\n")
                   .arg(name, QLatin1String(letters[b]));
        for (const NoteEntry &e : book.entries) {
            if (e.isPage) continue;
            const QString headword = PlainLines(e.title).join(QLatin1Char(' '));
            if (headword.isEmpty()) continue;
            out += EscapeDsl(headword) + QLatin1Char('\n');
            bool any = false;
            for (const auto &section : sections) {
                const QStringList lines = PlainLines(e.*section.second);
                if (lines.isEmpty()) continue;
                out += QStringLiteral("\t[b]%1[/b]\n").arg(QString::fromUtf16(section.first));
                for (const QString &line : lines)
                    out += QStringLiteral("\t[m1]%1[/m]\n").arg(EscapeDsl(line));
                any = true;
            }
            if (!any) out += QStringLiteral("\t[m1]—[/m]\n");
            out += QLatin1Char('\n');
            ++articles;
        }
        // UTF-16 with its byte-order mark, the form every DSL reader takes.
        QFile file(QDir(outFolder).filePath(QStringLiteral("velmora-%1.dsl").arg(QLatin1String(letters[b]))));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        QByteArray bytes("\xFF\xFE", 2);
        for (QChar c : std::as_const(out)) {
            const char16_t u = c.unicode();
            bytes.append(char(u & 0xFF)).append(char(u >> 8));
        }
        file.write(bytes);
    }
    std::printf("wrote %lld articles into %s\n", (long long)articles, qPrintable(outFolder));
    return 0;
}

// ---- starting a program and watching its window

// Finds a mapped top-level window of one of `pids`, by _NET_WM_PID; a window manager's frame is
// looked into. Windows that manage themselves (menus, tooltips) are passed over.
class WindowWatch {
public:
    WindowWatch() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    }
    ~WindowWatch() {
        if (display_) XCloseDisplay(display_);
    }
    bool Ok() const { return display_ != nullptr; }

    // Waits until `root` or a process it started shows a window; the time then, or a negative time on
    // the timeout or when `root` ended first.
    double WaitForWindow(const QProcess &program, double timeoutMs) {
        const double start = NowMs();
        double lastScan = 0;
        while (NowMs() - start < timeoutMs) {
            if (program.state() == QProcess::NotRunning) return -1;
            // A map on the root window wakes the scan at once; the scan also runs every 50 ms.
            bool event = false;
            while (XPending(display_)) {
                XEvent e;
                XNextEvent(display_, &e);
                event = event || e.type == MapNotify || e.type == ReparentNotify;
            }
            if (event || NowMs() - lastScan >= 50) {
                lastScan = NowMs();
                const std::vector<pid_t> tree = bench::ProcessTree(pid_t(program.processId()));
                const std::set<pid_t> pids(tree.begin(), tree.end());
                if (Shown(DefaultRootWindow(display_), pids, 0)) return NowMs();
            }
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(display_), &fds);
            timeval wait{0, 5000};
            select(ConnectionNumber(display_) + 1, &fds, nullptr, nullptr, &wait);
        }
        return -1;
    }

private:
    pid_t PidOf(Window w) {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        pid_t pid = -1;
        if (XGetWindowProperty(display_, w, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 1 && format == 32)
            pid = pid_t(*reinterpret_cast<unsigned long *>(data));
        if (data) XFree(data);
        return pid;
    }

    bool Shown(Window parent, const std::set<pid_t> &pids, int depth) {
        Window root, up, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return false;
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable ||
                a.override_redirect)
                continue;
            const pid_t pid = PidOf(children[i]);
            if (pid > 0)
                found = pids.count(pid) > 0;
            else if (depth < 2)
                found = Shown(children[i], pids, depth + 1); // a frame: its client is inside
        }
        if (children) XFree(children);
        return found;
    }

    Display *display_;
    Atom pidAtom_ = None;
};

struct Launch {
    double visibleMs = -1; // launch to a visible window
    double settledMs = -1; // launch to the settled tree
    bench::TreeMemory memory;
};

void KillTree(QProcess &program) {
    for (pid_t pid : bench::ProcessTree(pid_t(program.processId())))
        ::kill(pid, SIGKILL); // no settings written, nothing asked
    program.waitForFinished(10000);
}

// Starts `program` with `arguments` in `folder`, waits for its window and for its process tree to
// settle, measures the tree and ends it.
Launch RunOnce(WindowWatch &watch, const QString &program, const QStringList &arguments,
               const QString &folder, const QProcessEnvironment &env) {
    Launch launch;
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    const double start = NowMs();
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return launch;
    }
    const double visible = watch.WaitForWindow(p, 180000);
    if (visible < 0) {
        std::fprintf(stderr, "%s showed no window\n", qPrintable(program));
        KillTree(p);
        return launch;
    }
    launch.visibleMs = visible - start;
    // Settled: the whole tree used less than 3 % of a core over a second.
    bench::IdleWatch idle(pid_t(p.processId()), 1000, 30);
    while (!idle.Idle() && NowMs() - start < 600000)
        QThread::msleep(100);
    launch.settledMs = NowMs() - start;
    launch.memory = bench::MemoryOfTree(pid_t(p.processId()));
    KillTree(p);
    return launch;
}

// A GoldenDict configuration that loads only the dictionaries of `dslFolder`: no network source
// (its default Wikipedia is left out), no other dictionary folder, no Hunspell, no tray, no scan popup,
// no check for new releases, and no full-text index (built on disk in the background, it would only
// add to its figures).
void WriteGoldenDictConfig(const QString &home, const QString &dslFolder) {
    const QString folder = home + QStringLiteral("/.config/goldendict");
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/config"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QString path = QDir(dslFolder).absolutePath().toHtmlEscaped();
    f.write(QStringLiteral(R"(<config>
 <paths><path recursive="0">%1</path></paths>
 <sounddirs/>
 <dictionaryOrder name="" id="0"><mutedDictionaries/></dictionaryOrder>
 <inactiveDictionaries name="" id="0"><mutedDictionaries/></inactiveDictionaries>
 <groups nextId="1"/>
 <hunspell dictionariesPath=""/>
 <forvo><enable>0</enable><apiKey></apiKey><languageCodes></languageCodes></forvo>
 <mediawikis/>
 <websites/>
 <dictservers/>
 <programs/>
 <voiceEngines/>
 <mutedDictionaries/>
 <popupMutedDictionaries/>
 <preferences>
  <enableTrayIcon>0</enableTrayIcon>
  <closeToTray>0</closeToTray>
  <enableMainWindowHotkey>0</enableMainWindowHotkey>
  <enableClipboardHotkey>0</enableClipboardHotkey>
  <enableScanPopup>0</enableScanPopup>
  <startWithScanPopupOn>0</startWithScanPopupOn>
  <trackClipboardChanges>0</trackClipboardChanges>
  <checkForNewReleases>0</checkForNewReleases>
  <disallowContentFromOtherSites>1</disallowContentFromOtherSites>
  <enableWebPlugins>0</enableWebPlugins>
  <proxyserver enabled="0" useSystemProxy="0"><type>0</type><host></host><port>3128</port><user></user><password></password><systemProxyUser></systemProxyUser><systemProxyPassword></systemProxyPassword></proxyserver>
  <fullTextSearch><enabled>0</enabled></fullTextSearch>
 </preferences>
</config>
)")
                .arg(path)
                .toUtf8());
}

// The environment of a program started with `home` as its home: its own settings, cache, data and
// runtime folders, and temporary files, all in there.
QProcessEnvironment HomeEnvironment(const QString &home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QLatin1String(name));
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    return env;
}

std::vector<double> Of(const std::vector<Launch> &runs, double Launch::*field) {
    std::vector<double> v;
    for (const Launch &l : runs)
        v.push_back(l.*field);
    return v;
}

std::vector<double> MemoryOf(const std::vector<Launch> &runs, double bench::TreeMemory::*field) {
    std::vector<double> v;
    for (const Launch &l : runs)
        v.push_back(l.memory.*field);
    return v;
}

int Compare(const QStringList &args) {
    const QString label = args.value(1);
    const int runs = qMax(1, args.value(2).toInt());
    const QString reader = QFileInfo(args.value(3)).absoluteFilePath();
    const QString library = args.value(4);
    const QString dslFolder = QDir(args.value(5)).absolutePath();
    WindowWatch watch;
    if (!watch.Ok()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const QString goldenDict = QStandardPaths::findExecutable(QStringLiteral("goldendict"));
    if (goldenDict.isEmpty())
        std::printf("  %s | GoldenDict is not installed (apt-get install goldendict): its rows are skipped\n",
                    qPrintable(label));
    QTemporaryDir temp;
    const QString readerHome = temp.path() + QStringLiteral("/reader"),
                  goldenDictHome = temp.path() + QStringLiteral("/goldendict");
    if (!goldenDict.isEmpty()) WriteGoldenDictConfig(goldenDictHome, dslFolder);
    const QStringList readerArguments =
        library == QLatin1String("-")
            ? QStringList()
            : QStringList{QStringLiteral("--library"), QDir(library).absolutePath()};
    const QString readerFolder =
        library == QLatin1String("-") ? QFileInfo(reader).absolutePath() : QDir(library).absolutePath();

    std::vector<Launch> ours, theirs;
    Launch theirFirst;
    // By turns, so that both see the machine in the same state; GoldenDict's first start builds its index.
    for (int r = 0; r <= runs; ++r) {
        if (r < runs) {
            const Launch l =
                RunOnce(watch, reader, readerArguments, readerFolder, HomeEnvironment(readerHome));
            if (l.visibleMs < 0) return 1;
            ours.push_back(l);
        }
        if (goldenDict.isEmpty()) continue;
        const Launch g = RunOnce(watch, goldenDict, {}, goldenDictHome, HomeEnvironment(goldenDictHome));
        if (g.visibleMs < 0) return 1;
        if (r == 0)
            theirFirst = g;
        else
            theirs.push_back(g);
    }
    const bool large = label.startsWith(QLatin1String("100"));
    const QString theirName = QStringLiteral("GoldenDict, its index built");
    const QString firstRun =
        goldenDict.isEmpty() ? QString()
                             : QStringLiteral("; GoldenDict's first run (it builds its index): %1 ms to its "
                                              "window, %2 MB (PSS %3) once settled after %4 s")
                                   .arg(theirFirst.visibleMs, 0, 'f', 0)
                                   .arg(theirFirst.memory.rssMb, 0, 'f', 0)
                                   .arg(theirFirst.memory.pssMb, 0, 'f', 0)
                                   .arg(theirFirst.settledMs / 1000, 0, 'f', 1);

    bench::Figure launch{label,
                         QStringLiteral("launch to visible window (the reader, as started from the menu)"),
                         QStringLiteral("ms"),
                         Of(ours, &Launch::visibleMs),
                         goldenDict.isEmpty() ? QString() : theirName,
                         Of(theirs, &Launch::visibleMs)};
    if (!goldenDict.isEmpty()) launch.targetRatio = 1.0;
    launch.note = QStringLiteral("until the window is mapped (X), alternated with GoldenDict") + firstRun;
    bench::Emit(launch);

    bench::Figure rss{label,
                      QStringLiteral("whole-tree resident memory, settled (RSS summed)"),
                      QStringLiteral("MB"),
                      MemoryOf(ours, &bench::TreeMemory::rssMb),
                      goldenDict.isEmpty() ? QString() : theirName,
                      MemoryOf(theirs, &bench::TreeMemory::rssMb)};
    if (!goldenDict.isEmpty()) rss.targetRatio = large ? 2.0 : 1.0;
    std::vector<double> processes;
    for (const Launch &l : ours)
        processes.push_back(l.memory.processes);
    rss.note =
        QStringLiteral("%1 processes; settled %2 s after launch (every notebook read, the search built)")
            .arg(bench::Median(processes))
            .arg(bench::Median(Of(ours, &Launch::settledMs)) / 1000, 0, 'f', 1);
    if (!theirs.empty()) {
        // One index file a dictionary it took: the proof that it loaded the notes.
        const int indexed = int(QDir(goldenDictHome + QStringLiteral("/.cache/goldendict/index"))
                                    .entryList(QDir::Files | QDir::NoDotAndDotDot)
                                    .size());
        rss.note +=
            QStringLiteral("; GoldenDict %1 processes, settled %2 s after launch, %3 dictionaries indexed")
                .arg(theirs.front().memory.processes)
                .arg(bench::Median(Of(theirs, &Launch::settledMs)) / 1000, 0, 'f', 1)
                .arg(indexed);
    }
    bench::Emit(rss);

    bench::Figure pss{label,
                      QStringLiteral("whole-tree proportional memory, settled (PSS summed)"),
                      QStringLiteral("MB"),
                      MemoryOf(ours, &bench::TreeMemory::pssMb),
                      goldenDict.isEmpty() ? QString() : theirName,
                      MemoryOf(theirs, &bench::TreeMemory::pssMb)};
    pss.note = QStringLiteral("shared pages divided among the processes that share them");
    bench::Emit(pss);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("dsl") && args.size() >= 4) return WriteDsl(args[1], args[2], args[3]);
    if (args.value(0) == QLatin1String("compare") && args.size() >= 6) return Compare(args);
    std::fprintf(stderr, "usage: velmora-bench-launch dsl NOTES_FOLDER OUT_FOLDER NAME\n"
                         "       velmora-bench-launch compare LABEL RUNS READER LIBRARY|- DSL_FOLDER\n");
    return 2;
}
