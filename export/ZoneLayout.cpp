/*
 * Reads the layout of each scan from a grey decode at a reduced scale, and turns a VelmoraError
 * into a null layout so the zones fall back to bands. The batch reader hands out scan indices from
 * a shared atomic counter to helper threads and to the calling thread alike. Each result goes into
 * its own slot, so the output keeps the order of `paths`. A throw from `between` or a helper's
 * failure sets `stop`, all helpers are joined, and only then does the exception reach the caller.
 */
#include "export/ZoneLayout.h"

#include "common/Error.h"
#include "common/Log.h"
#include "images/ScanGrey.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int kLayoutScale = 4;

} // namespace

std::unique_ptr<PageLayout> ReadZoneLayout(const QString &path) {
    try {
        return std::make_unique<PageLayout>(ReadPageLayout(ReadScanGrey(path, kLayoutScale)));
    } catch (const VelmoraError &e) {
        qCDebug(lcExport) << "no layout for" << path << "- the zones are bands:" << e.message();
        return nullptr;
    }
}

std::vector<std::unique_ptr<PageLayout>> ReadZoneLayouts(const QStringList &paths,
                                                         const std::function<void(qint64 done)> &between) {
    std::vector<std::unique_ptr<PageLayout>> layouts(size_t(paths.size()));
    std::atomic<qsizetype> next{0};
    std::atomic<qint64> done{0};
    std::atomic<bool> stop{false};
    std::mutex failureMutex;
    std::exception_ptr failure; // a helper's own failure (out of memory), raised on the calling thread
    // Each scan is taken by one thread only; a layout that cannot be read is null (ReadZoneLayout).
    auto readOne = [&] {
        const qsizetype i = next++;
        // The index is claimed before `stop` is checked, so a scan claimed after a stop stays
        // null.
        if (stop || i >= paths.size()) return false;
        layouts[size_t(i)] = ReadZoneLayout(paths[i]);
        ++done;
        return true;
    };
    std::vector<std::thread> helpers;
    auto letGo = [&] {
        stop = true;
        for (std::thread &t : helpers)
            t.join();
        helpers.clear();
    };
    // With 8 cores and 3 paths this gives min(8, 3) - 1 = 2 helpers, and the caller reads the
    // third. One or zero paths give no helpers at all.
    const int wanted = std::min(QThread::idealThreadCount(), int(std::min<qsizetype>(paths.size(), 64))) - 1;
    for (int t = 0; t < wanted; ++t) {
        try {
            helpers.emplace_back([&] {
                try {
                    while (readOne()) {
                    }
                } catch (...) {
                    std::lock_guard<std::mutex> lock(failureMutex);
                    if (!failure) failure = std::current_exception();
                    stop = true;
                }
            });
        } catch (const std::system_error &) {
            qCInfo(lcExport) << "no more threads for the scans' layouts:" << helpers.size() + 1
                             << "read them";
            // The threads already started, plus the caller, share all the remaining scans.
            break;
        }
    }
    try {
        while (readOne())
            between(done);
    } catch (...) {
        // Helpers capture these locals by reference, so they must be joined before the stack
        // unwinds; a joinable std::thread destroyed unjoined would terminate.
        letGo();
        throw;
    }
    letGo();
    // A helper's failure is raised only after the join, and only when the caller's own loop did
    // not throw first.
    if (failure) std::rethrow_exception(failure);
    return layouts;
}
