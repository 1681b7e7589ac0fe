#pragma once
// A folder of notes files as the benchmarks use it: the four files under the reader's names (as the
// synthetic notes are written), their size on disk, and milliseconds from a timer.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

namespace bench {

// The reader's file names in book order K, M, N, O.
inline const char *const kNotesNames[] = {"velmora200_k.xml", "velmora200_M.xml", "velmora200_N.xml",
                                          "velmora200_O.xml"};

inline QStringList NotesPaths(const QString &folder) {
    QStringList paths;
    for (const char *n : kNotesNames)
        paths << QDir(folder).filePath(QLatin1String(n));
    return paths;
}

inline qint64 DiskBytes(const QStringList &paths) {
    qint64 n = 0;
    for (const QString &p : paths)
        n += QFileInfo(p).size();
    return n;
}

inline double Ms(const QElapsedTimer &t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace bench
