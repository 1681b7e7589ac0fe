#pragma once
// Memory and processor time of a process and every process it started, read from /proc (Linux): the
// resident set (RSS, each page counted in every process that maps it) and the proportional set (PSS,
// a shared page divided among the processes sharing it), so that a program of several processes
// compares fairly with a program of one.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <malloc.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace bench {

struct TreeMemory {
    double rssMb = 0;
    double pssMb = 0;
    int processes = 0;
};

// The parent of `pid`, or -1 when it has gone.
inline pid_t ParentOf(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid …": the name may hold spaces and brackets, so read after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields[1].toLongLong()) : -1;
}

// `root` and its descendants now living.
inline std::vector<pid_t> ProcessTree(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> all; // pid, parent
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(name.toLongLong(&number));
        if (number) all.emplace_back(pid, ParentOf(pid));
    }
    std::vector<pid_t> tree{root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (const auto &p : all)
            if (p.second == tree[i]) tree.push_back(p.first);
    return tree;
}

// A field of /proc/PID/smaps_rollup in megabytes ("Rss", "Pss"); 0 when the process has gone.
inline double RollupMb(pid_t pid, const char *field) {
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

inline TreeMemory MemoryOfTree(pid_t root) {
    TreeMemory m;
    for (pid_t pid : ProcessTree(root)) {
        const double rss = RollupMb(pid, "Rss");
        if (rss <= 0) continue;
        m.rssMb += rss;
        m.pssMb += RollupMb(pid, "Pss");
        ++m.processes;
    }
    return m;
}

// The resident memory of this process alone, in megabytes.
inline double ResidentMb() {
    return RollupMb(getpid(), "Rss");
}

// This process's resident memory once the allocator has handed back what it keeps free, so that a
// difference counts what a part holds, not what building it passed through.
inline double HeldMb() {
    malloc_trim(0);
    return ResidentMb();
}

// Processor time used so far by `root` and its descendants living now, in milliseconds.
inline double CpuMs(pid_t root) {
    static const double tick = double(sysconf(_SC_CLK_TCK));
    double total = 0;
    for (pid_t pid : ProcessTree(root)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // utime and stime are the 14th and 15th fields of the line, the 12th and 13th after the name.
        if (fields.size() > 12) total += (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / tick;
    }
    return total;
}

// Says when a process tree has settled: it used less than `budgetMs` of processor time over the
// last `windowMs`. Ask it every tenth of a second or so.
class IdleWatch {
public:
    explicit IdleWatch(pid_t root, double windowMs = 1000, double budgetMs = 30)
        : root_(root), windowMs_(windowMs), budgetMs_(budgetMs) {}
    bool Idle() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const double now = double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
        samples_.push_back({now, CpuMs(root_)});
        while (samples_.size() > 2 && now - samples_[1].first >= windowMs_)
            samples_.erase(samples_.begin());
        const auto &first = samples_.front();
        return now - first.first >= windowMs_ && samples_.back().second - first.second < budgetMs_;
    }

private:
    pid_t root_;
    double windowMs_, budgetMs_;
    std::vector<std::pair<double, double>> samples_; // time, processor time used, both in ms
};

} // namespace bench
