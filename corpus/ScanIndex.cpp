/*
 * Keeps, for each scan file, the entries whose stored position lies on it, sorted by notebook then
 * record, in a hash keyed by a normalised path. The index is built on the first On() or an
 * explicit Build(). After that it follows the store's signals. A moved position updates one entry.
 * A reloaded or saved notebook is dropped and indexed again whole. Records appended to a notebook
 * are indexed in slices from zero-delay timers. indexed_ counts how many leading records of each
 * notebook are filed: slicing resumes from it, and moves beyond it are ignored because their slice
 * will read the current position.
 */
#include "corpus/ScanIndex.h"

#include "corpus/NotebookStore.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// How many records a slice of a notebook read on indexes: about a millisecond's work.
constexpr int kSliceRecords = 2048;

// Notebook order: book first, then record. It is the sort key for every bucket and the comparator
// for upper_bound.
bool Before(const PlacedEntry &a, const PlacedEntry &b) {
    return a.ref.book != b.ref.book ? a.ref.book < b.ref.book : a.ref.entry < b.ref.entry;
}
} // namespace

ScanIndex::ScanIndex(const NotebookStore &store, QObject *parent) : QObject(parent), store_(store) {
    connect(&store_, &NotebookStore::PositionChanged, this, [this](NoteRef ref) {
        // A record still to be indexed is filed with its position as it is when its slice comes.
        if (built_ && ref.entry < indexed_[size_t(ref.book)]) Moved(ref);
    });
    // Dropping first keeps the book's old entries from staying beside the new ones.
    const auto reindex = [this](int book) {
        if (!built_) return;
        DropBook(book);
        IndexBook(book);
        Q_EMIT Changed();
    };
    connect(&store_, &NotebookStore::BookReloaded, this, reindex);
    connect(&store_, &NotebookStore::BookSaved, this, reindex);
    // Records read on come after those indexed, which stay as they are.
    connect(&store_, &NotebookStore::BookExtended, this, [this] {
        // Only one timer chain runs at a time; another extension during slicing is picked up by
        // the running chain's count check.
        if (!built_ || slicing_) return;
        slicing_ = true;
        QTimer::singleShot(0, this, [this] { IndexSlice(); });
    });
}

// Example: "./image/K/K1.jpg" becomes ".\image\K\K1.jpg", then "image\K\K1.jpg", then case-folded
// "image\k\k1.jpg". Every leading ".\" is stripped, not just one.
QString ScanIndex::Key(const QString &path) {
    QString key = path;
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.startsWith(QLatin1String(".\\")))
        key.remove(0, 2);
    return key.toCaseFolded();
}

void ScanIndex::Build() {
    byScan_.clear();
    // Zeroing the counts lets the qMax in IndexRecords set each notebook's count afresh.
    indexed_ = {};
    for (int book = 0; book < kNotebookCount; ++book)
        IndexBook(book);
    built_ = true;
}

void ScanIndex::IndexBook(int book) {
    IndexRecords(book, 0, int(store_.Set().books[size_t(book)].entries.size()));
}

void ScanIndex::IndexRecords(int book, int from, int to) {
    const QList<NoteEntry> &entries = store_.Set().books[size_t(book)].entries;
    // Records of one page follow each other: the key is made once per run of the same scan.
    QString lastPath, lastKey;
    std::vector<PlacedEntry> *bucket = nullptr;
    for (int i = from; i < to; ++i) {
        const NoteEntry &e = entries[i];
        // Page headers, records without a position and records with no scan path are never filed.
        if (e.isPage || !e.HasPosition() || e.pageImage.isEmpty()) continue;
        if (!bucket || e.pageImage != lastPath) {
            lastPath = e.pageImage;
            lastKey = Key(lastPath);
            // operator[] may insert and rehash, so the pointer is fetched again whenever the key
            // changes and is not kept across keys.
            bucket = &byScan_[lastKey];
        }
        PlacedEntry placed{NoteRef{book, i}, QPoint(e.x, e.y), e.title};
        // Mostly at the end: records come in order, and a scan rarely holds entries of a later notebook.
        if (bucket->empty() || Before(bucket->back(), placed))
            bucket->push_back(std::move(placed));
        else
            bucket->insert(std::upper_bound(bucket->begin(), bucket->end(), placed, Before),
                           std::move(placed));
    }
    // qMax keeps a slice's end from lowering a count that is already larger.
    indexed_[size_t(book)] = qMax(indexed_[size_t(book)], to);
}

void ScanIndex::IndexSlice() {
    int budget = kSliceRecords;
    for (int book = 0; book < kNotebookCount && budget > 0; ++book) {
        const int count = int(store_.Set().books[size_t(book)].entries.size());
        const int from = indexed_[size_t(book)];
        if (from >= count) continue;
        // Example: a budget of 2048, from 1000 and count 5000 give to 3048. The budget drops to 0
        // and later notebooks wait for the next slice.
        const int to = count - from > budget ? from + budget : count;
        IndexRecords(book, from, to);
        budget -= to - from;
    }
    bool more = false;
    for (int book = 0; book < kNotebookCount; ++book)
        more = more || indexed_[size_t(book)] < store_.Set().books[size_t(book)].entries.size();
    if (more) {
        QTimer::singleShot(0, this, [this] { IndexSlice(); });
        return;
    }
    // Changed fires once, after the last slice, not once per slice.
    slicing_ = false;
    Q_EMIT Changed();
}

void ScanIndex::DropBook(int book) {
    indexed_[size_t(book)] = 0;
    for (auto it = byScan_.begin(); it != byScan_.end();) {
        auto &list = it.value();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [book](const PlacedEntry &p) { return p.ref.book == book; }),
                   list.end());
        // Empty buckets are removed so On() falls back to the shared empty list and the counts
        // stay exact.
        it = list.empty() ? byScan_.erase(it) : std::next(it);
    }
}

void ScanIndex::Moved(NoteRef ref) {
    // operator[] below may create an empty bucket for this key; the removal after the branch takes
    // it away again.
    if (!store_.Contains(ref)) return;
    const NoteEntry &e = store_.Entry(ref);
    const QString key = Key(e.pageImage);
    auto &list = byScan_[key];
    const auto at =
        std::find_if(list.begin(), list.end(), [ref](const PlacedEntry &p) { return p.ref == ref; });
    if (e.isPage || !e.HasPosition()) {
        if (at != list.end()) list.erase(at);
    } else if (at != list.end()) {
        at->pos = QPoint(e.x, e.y);
    } else {
        const PlacedEntry placed{ref, QPoint(e.x, e.y), e.title};
        list.insert(std::upper_bound(list.begin(), list.end(), placed, Before), placed);
    }
    if (list.empty()) byScan_.remove(key);
    Q_EMIT Changed();
}

const std::vector<PlacedEntry> &ScanIndex::On(const QString &path) {
    static const std::vector<PlacedEntry> none;
    // Reading builds the index lazily, so the store's signals are only followed from the first
    // read on.
    if (!built_) Build();
    const auto it = byScan_.constFind(Key(path));
    return it == byScan_.constEnd() ? none : it.value();
}

NoteRef ScanIndex::Nearest(const QString &path, int x, int y, double radius) {
    NoteRef best;
    // The radius is the first bound. A point exactly at the radius is accepted only when nothing
    // was found yet.
    double bestDistance = radius;
    for (const PlacedEntry &p : On(path)) {
        const double d = std::hypot(double(p.pos.x()) - x, double(p.pos.y()) - y);
        // Ties go to the earlier entry in its notebook.
        if (d < bestDistance || (d == bestDistance && !best.isValid())) {
            bestDistance = d;
            best = p.ref;
        }
    }
    return best;
}

qint64 ScanIndex::MemoryBytes() const {
    // An estimate: each hash slot is counted as a key, a vector and 16 bytes of overhead. Each key
    // adds two bytes per UTF-16 unit plus 24.
    qint64 bytes =
        qint64(byScan_.capacity()) * qint64(sizeof(QString) + sizeof(std::vector<PlacedEntry>) + 16);
    for (auto it = byScan_.cbegin(); it != byScan_.cend(); ++it)
        bytes += it.key().capacity() * 2 + 24 + qint64(it.value().capacity() * sizeof(PlacedEntry));
    return bytes;
}

int ScanIndex::PlacedCount() const {
    int count = 0;
    for (const auto &list : byScan_)
        count += int(list.size());
    return count;
}
