/*
 * Parses the export command line into an ExportRequest and runs RunExport with a sink that writes
 * to standard output. It also passes an ExportControl whose callbacks draw a throttled progress
 * line and report whether a signal has asked the run to end. Options take their value as --opt
 * VALUE or --opt=VALUE, and every other argument is a notes file. The exit status is 0 when the
 * run lists no problems, 1 when it lists some on stderr, and 2 for a refused command line or a
 * VelmoraError.
 */
#include "tools/notes/ExportCommand.h"

#include "common/Error.h"
#include "export/Export.h"
#include "tools/notes/CommandOutput.h"

#include <QElapsedTimer>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

enum ExitStatus { kWritten = 0, kPartly = 1, kTrouble = 2 };

// Set only by RequestEnd; being volatile sig_atomic_t keeps the write from the handler and the
// later read in control.cancelled well defined.
volatile std::sig_atomic_t endRequested = 0;
extern "C" void RequestEnd(int) {
    endRequested = 1;
}

// A line on the terminal that says how far the export is, redrawn at most five times a second.
class ProgressLine {
public:
    ProgressLine() : shown_(::isatty(STDERR_FILENO) == 1) { clock_.start(); }
    ~ProgressLine() { Clear(); }
    void Show(const QString &stage, qint64 done, qint64 total) {
        // A report less than 200 ms after the last drawn one is dropped, but done >= total always
        // draws, so the final count shows; the clock starts in the constructor, so early reports
        // are dropped too. Example: done 37 of total 150 gives 3700 / 150 = 24 percent; total 0
        // gives 100.
        if (!shown_ || (clock_.elapsed() < 200 && done < total)) return;
        clock_.restart();
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        // The carriage return goes back to the line's start and ESC [K erases it, so each report
        // overwrites the one before.
        Write(
            stderr,
            QStringLiteral("\r\x1b[K%1：%2/%3（%4%）").arg(stage).arg(done).arg(total).arg(percent).toUtf8());
        dirty_ = true;
    }
    void Clear() {
        if (dirty_) Write(stderr, QByteArray("\r\x1b[K"));
        dirty_ = false;
    }

private:
    bool shown_;
    bool dirty_ = false;
    QElapsedTimer clock_;
};

} // namespace

int RunExportCommand(const QStringList &args) {
    ExportRequest request;
    QString format;
    bool optionsEnded = false;
    // Takes the value from --opt=VALUE or else from the next argument, moving i past it, even when
    // that argument starts with '-'. It returns false only when the option is the last argument.
    const auto value = [&](qsizetype &i, const QString &option, QString &into) {
        const QString &a = args[i];
        if (a.startsWith(option + QLatin1Char('='))) {
            into = a.mid(option.size() + 1);
            return true;
        }
        if (i + 1 >= args.size()) return false;
        into = args[++i];
        return true;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto is = [&](const char *option) {
            return a == QLatin1String(option) || a.startsWith(QLatin1String(option) + QLatin1Char('='));
        };
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a.size() == 1) {
            request.files << a;
        } else if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (is("--format")) {
            if (!value(i, QStringLiteral("--format"), format))
                return Trouble(QStringLiteral("--format needs tei, markdown or html"), true);
        } else if (is("--output")) {
            if (!value(i, QStringLiteral("--output"), request.output) || request.output.isEmpty())
                return Trouble(QStringLiteral("--output needs a FILE or, for html, a DIR"), true);
        } else if (is("--crops")) {
            if (!value(i, QStringLiteral("--crops"), request.crops) || request.crops.isEmpty())
                return Trouble(QStringLiteral("--crops needs a DIR"), true);
        } else {
            return Trouble(QStringLiteral("unknown option '%1'").arg(a), true);
        }
    }
    // "md" is accepted as another name for markdown; an empty format means --format was never
    // given, or was given as --format= with nothing after it.
    if (format == QLatin1String("tei"))
        request.format = ExportFormat::Tei;
    else if (format == QLatin1String("markdown") || format == QLatin1String("md"))
        request.format = ExportFormat::Markdown;
    else if (format == QLatin1String("html"))
        request.format = ExportFormat::Html;
    else if (format.isEmpty())
        return Trouble(QStringLiteral("export needs --format tei, markdown or html"), true);
    else
        return Trouble(QStringLiteral("unknown format '%1' (tei, markdown, html)").arg(format), true);
    if (request.files.isEmpty()) return Trouble(QStringLiteral("export needs at least one FILE"), true);
    if (request.format == ExportFormat::Html && request.output.isEmpty())
        return Trouble(QStringLiteral("--format html needs --output DIR"), true);

    // Ctrl+C, a closed terminal or a kill ends the export in order: what it was writing is removed.
    struct sigaction action {};
    // The action starts zeroed, with no flags and an empty mask; the handler only sets
    // endRequested, which the export sees through control.cancelled.
    action.sa_handler = RequestEnd;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &action, nullptr);
    ProgressLine progress;
    ExportControl control;
    control.progress = [&](const QString &stage, qint64 done, qint64 total) {
        progress.Show(stage, done, total);
    };
    control.cancelled = [] { return endRequested != 0; };
    try {
        const ExportResult result = RunExport(
            request, [](QByteArrayView b) { std::fwrite(b.data(), 1, size_t(b.size()), stdout); }, control);
        progress.Clear();
        // The progress line is erased first so each problem starts on an empty line.
        for (const QString &p : result.problems)
            Write(stderr, QStringLiteral("velmora-notes: %1\n").arg(p).toUtf8());
        return result.problems.isEmpty() ? kWritten : kPartly;
    } catch (const VelmoraError &e) {
        progress.Clear();
        return Trouble(e.message(), false);
    }
}
