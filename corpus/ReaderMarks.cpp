/*
 * Keeps the reader's stars and notes in data_ and ties each mark to the notebook record its anchor
 * finds, through one lazily built AnchorIndex per book. Resolve rebuilds found_ (one ref per mark)
 * and byRef_ (record key to the mark shown) whenever the data or a notebook changes, while
 * TakeMark extends both for a single new mark. SetStarred and SetNote stamp the change and list
 * its anchor in unwritten_. Flush merges those marks into the file, moves marks whose anchor
 * changed, then adopts the result; Load and Flush both end in Adopt.
 */
#include "corpus/ReaderMarks.h"

#include "common/Error.h"
#include "common/Log.h"

#include <QDateTime>
#include <algorithm>

namespace {

quint64 RefKey(NoteRef ref) {
    // Book in the high 32 bits, entry in the low ones: book 2, entry 5 gives 0x0000000200000005.
    // The quint32 casts keep a negative entry from sign-extending into the book half.
    return (quint64(quint32(ref.book)) << 32) | quint32(ref.entry);
}

// Orders by book, then by entry within a book.
bool InBookOrder(const ReaderMarks::Row &a, const ReaderMarks::Row &b) {
    return a.ref.book != b.ref.book ? a.ref.book < b.ref.book : a.ref.entry < b.ref.entry;
}

} // namespace

ReaderMarks::ReaderMarks(const NotebookStore &store, const QString &fileName, const QString &library,
                         QObject *parent)
    : QObject(parent), store_(store), file_(fileName, library) {
    // A reloaded or extended book drops its cached index and has every mark found again.
    connect(&store, &NotebookStore::BookReloaded, this, &ReaderMarks::OnBookChanged);
    connect(&store, &NotebookStore::BookExtended, this, &ReaderMarks::OnBookChanged);
}

ReaderMarks::~ReaderMarks() = default;

const AnchorIndex &ReaderMarks::IndexOf(int book) {
    std::unique_ptr<AnchorIndex> &index = indexes_[size_t(book)];
    // Built from the book as the store holds it now; OnBookChanged resets it so the next use sees
    // the new entries.
    if (!index) index = std::make_unique<AnchorIndex>(store_.Set().books[size_t(book)]);
    return *index;
}

// Example: clock at 1000, lastTime_ 1000, after 1000 gives 1001, and the next call in that
// millisecond gives 1002.
qint64 ReaderMarks::Stamp(qint64 after) {
    // Later than anything this reader stamped before and than the change it replaces, so that the
    // merge's "later wins" follows the order of the person's own clicks within one millisecond.
    lastTime_ = std::max({QDateTime::currentMSecsSinceEpoch(), lastTime_ + 1, after + 1});
    return lastTime_;
}

void ReaderMarks::Resolve() {
    // One invalid ref per mark, so found_ stays index-aligned with data_.marks; skipped marks keep
    // it invalid.
    found_.assign(data_.marks.size(), NoteRef());
    byRef_.clear();
    for (size_t i = 0; i < data_.marks.size(); ++i) {
        const Mark &m = data_.marks[i];
        if (m.IsEmpty() || m.anchor.book < 0 || m.anchor.book >= kNotebookCount) continue;
        const int record = IndexOf(m.anchor.book).Find(m.anchor);
        if (record < 0) continue;
        const NoteRef ref{m.anchor.book, record};
        found_[i] = ref;
        // Two marks found in one entry (anchored before and after an edit, by two readers): the later
        // shows, and the next write joins them.
        const auto other = byRef_.constFind(RefKey(ref));
        if (other != byRef_.cend()) {
            const Mark &o = data_.marks[size_t(*other)];
            // Compares each mark's latest change: times (5, 9) beat (7, 0), so the earlier mark
            // keeps the record. On a tie, insert replaces, and the mark later in the list shows.
            if (std::max(o.starTime, o.noteTime) > std::max(m.starTime, m.noteTime)) continue;
        }
        byRef_.insert(RefKey(ref), int(i));
    }
}

void ReaderMarks::OnBookChanged(int book) {
    indexes_[size_t(book)].reset();
    Resolve();
    Q_EMIT MarksReset();
}

void ReaderMarks::Adopt(MarksData data) {
    // Compared before the move; Resolve runs even when nothing differs, so a read that changes
    // nothing gives no reset signal.
    const bool same = data.marks == data_.marks;
    data_ = std::move(data);
    Resolve();
    if (!same) Q_EMIT MarksReset();
}

void ReaderMarks::Load() {
    MarksData disk = file_.Read();
    for (const EntryAnchor &key : std::as_const(unwritten_))
        if (const int at = data_.IndexOf(key); at >= 0) MergeMark(disk.Take(key), data_.marks[size_t(at)]);
    Adopt(std::move(disk));
}

void ReaderMarks::FollowMovedAnchors(MarksData &data) {
    // Taken before the loop: marks that Take appends are not revisited.
    const size_t count = data.marks.size();
    for (size_t i = 0; i < count; ++i) {
        if (data.marks[i].IsEmpty()) continue;
        const EntryAnchor &old = data.marks[i].anchor;
        if (old.book < 0 || old.book >= kNotebookCount) continue;
        const Notebook &notebook = store_.Set().books[size_t(old.book)];
        const int record = IndexOf(old.book).Find(old);
        if (record < 0) continue;
        const EntryAnchor now = AnchorOf(notebook.entries, NoteRef{old.book, record});
        if (now == old) {
            data.marks[i].anchor = now; // the neighbours and index as they are now
            continue;
        }
        // Moved under the entry's anchor as it is now, keeping the times of its changes; the old anchor
        // keeps removals of the same times, so that a copy of the old mark elsewhere does not come back.
        Mark moved = data.marks[i];
        moved.anchor = now;
        MergeMark(data.Take(now), moved);
        // Fetched again, not kept from before Take, which may append to the vector.
        Mark &gone = data.marks[i];
        gone.starred = false;
        gone.note.clear();
        qCInfo(lcCorpus) << "mark moved to the entry's anchor after an edit:" << now.title;
    }
}

void ReaderMarks::Flush() {
    // Nothing of ours to write: a reader that marks nothing never writes the file.
    if (unwritten_.isEmpty()) {
        Load();
        return;
    }
    // Copies, because the callback merges them into the file's current contents and Adopt then
    // replaces data_.
    std::vector<Mark> mine;
    for (const EntryAnchor &key : std::as_const(unwritten_))
        if (const int at = data_.IndexOf(key); at >= 0) mine.push_back(data_.marks[size_t(at)]);
    QString notice;
    MarksData written = file_.Update(
        [&](MarksData &disk) {
            for (const Mark &m : mine)
                MergeMark(disk.Take(m.anchor), m);
            FollowMovedAnchors(disk);
        },
        &notice);
    // Reached only if Update returns; when it raises, unwritten_ keeps the changes for the next
    // try.
    unwritten_.clear();
    Adopt(std::move(written));
    // Raised after Adopt, so the marks written are held even when the file was set aside.
    if (!notice.isEmpty()) throw VelmoraError(notice);
}

Mark *ReaderMarks::MarkOf(NoteRef ref) {
    const auto it = byRef_.constFind(RefKey(ref));
    // The pointer is into data_.marks and is stale after any Adopt, Take or Resolve.
    return it == byRef_.cend() ? nullptr : &data_.marks[size_t(*it)];
}

const Mark *ReaderMarks::MarkOf(NoteRef ref) const {
    const auto it = byRef_.constFind(RefKey(ref));
    return it == byRef_.cend() ? nullptr : &data_.marks[size_t(*it)];
}

Mark &ReaderMarks::TakeMark(NoteRef ref) {
    if (Mark *m = MarkOf(ref)) return *m;
    const int at = int(data_.marks.size());
    // Take finds a mark already under this anchor (one not found before) or appends one; the size
    // check tells which, so found_ is grown or updated to match.
    Mark &m = data_.Take(AnchorOf(store_.Set().books[size_t(ref.book)].entries, ref));
    if (int(data_.marks.size()) > at)
        found_.push_back(ref);
    else
        found_[size_t(data_.IndexOf(m.anchor))] = ref;
    byRef_.insert(RefKey(ref), data_.IndexOf(m.anchor));
    return m;
}

bool ReaderMarks::IsStarred(NoteRef ref) const {
    const Mark *m = MarkOf(ref);
    return m && m->starred;
}

QString ReaderMarks::NoteOf(NoteRef ref) const {
    const Mark *m = MarkOf(ref);
    return m ? m->note : QString();
}

void ReaderMarks::SetStarred(NoteRef ref, bool starred) {
    if (!store_.Contains(ref) || store_.Entry(ref).isPage) {
        qCDebug(lcCorpus) << "no mark on a page record or outside the notebooks";
        return;
    }
    // An unchanged value gets no stamp and no write.
    if (IsStarred(ref) == starred) return;
    Mark &m = TakeMark(ref);
    m.starred = starred;
    m.starTime = Stamp(m.starTime);
    unwritten_.insert(AnchorKey(m.anchor), m.anchor);
    Q_EMIT MarksChanged(ref);
    // Flush can raise after MarksChanged was already sent.
    Flush();
}

void ReaderMarks::SetNote(NoteRef ref, const QString &note) {
    if (!store_.Contains(ref) || store_.Entry(ref).isPage) {
        qCDebug(lcCorpus) << "no note on a page record or outside the notebooks";
        return;
    }
    if (NoteOf(ref) == note) return;
    Mark &m = TakeMark(ref);
    m.note = note;
    m.noteTime = Stamp(m.noteTime);
    unwritten_.insert(AnchorKey(m.anchor), m.anchor);
    Q_EMIT MarksChanged(ref);
}

ReaderMarks::Row ReaderMarks::RowOfMark(size_t mark) const {
    const Mark &m = data_.marks[mark];
    return Row{found_[mark], m.anchor, m.starred, m.starTime, m.note};
}

QList<ReaderMarks::Row> ReaderMarks::All() const {
    QList<Row> found, lost;
    for (size_t i = 0; i < data_.marks.size(); ++i) {
        if (data_.marks[i].IsEmpty()) continue;
        // Marks not found keep their order in data_; a found mark is listed only if it is the one
        // its record shows.
        if (!found_[i].isValid())
            lost << RowOfMark(i);
        else if (byRef_.value(RefKey(found_[i]), -1) == int(i)) // not hidden by a later mark of its entry
            found << RowOfMark(i);
    }
    std::sort(found.begin(), found.end(), InBookOrder);
    return found + lost;
}

QList<ReaderMarks::Row> ReaderMarks::Bookmarks(Order order) const {
    QList<Row> found, lost;
    for (const Row &r : All()) {
        if (!r.starred) continue;
        (r.ref.isValid() ? found : lost) << r;
    }
    const auto newest = [](const Row &a, const Row &b) { return a.starTime > b.starTime; };
    // Stable, so ties in starTime keep All's book order.
    std::stable_sort(found.begin(), found.end(), [&](const Row &a, const Row &b) {
        return order == Order::NewestFirst ? newest(a, b) : InBookOrder(a, b);
    });
    std::stable_sort(lost.begin(), lost.end(), newest);
    return found + lost;
}

QList<std::pair<NoteRef, QString>> ReaderMarks::Notes() const {
    QList<std::pair<NoteRef, QString>> notes;
    for (const Row &r : All())
        if (r.ref.isValid() && !r.note.isEmpty()) notes.append({r.ref, r.note});
    return notes;
}

// Unlike Notes, this also counts notes of marks not found or hidden behind a later mark.
bool ReaderMarks::HasNotes() const {
    return std::any_of(data_.marks.begin(), data_.marks.end(),
                       [](const Mark &m) { return !m.note.isEmpty(); });
}
