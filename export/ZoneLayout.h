#pragma once
// The layout of a scan as the export's zones are found from it.

#include "images/PageLayout.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The layout of the scan at `path` (found as the reader finds its paths), read from a quarter-size grey
// decode as the position proposals read it; none when the scan's writing cannot be read (logged), and
// the zones are then bands.
std::unique_ptr<PageLayout> ReadZoneLayout(const QString &path);

// The layouts of these scans, in their order, read on every core. `between` runs on the calling thread
// after each scan that thread reads, with the count read so far; what it throws (a cancel) stops the
// reading and reaches the caller once the other threads have let go.
std::vector<std::unique_ptr<PageLayout>> ReadZoneLayouts(const QStringList &paths,
                                                         const std::function<void(qint64 done)> &between);
