// The scan index while a notebook is read on: its records come into the index a slice at a time from
// the event loop, so that what is queued meanwhile (the person's input) is handled in between, and the
// index ends as one built over the whole notebook.
#include "corpus/NotebookStore.h"
#include "corpus/ScanIndex.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A page record every ten records; each entry placed on its page's scan, some twice on one scan.
Notebook Placed(int records) {
    Notebook book;
    QString scan;
    for (int r = 0; r < records; ++r) {
        NoteEntry e;
        if (r % 10 == 0) {
            e.isPage = true;
            scan = QStringLiteral(".\\image\\K\\K%1.jpg").arg(r / 10);
        } else {
            e.title = QStringLiteral("條%1").arg(r);
            e.x = r % 7 == 0 ? -1 : r; // some without a place
            e.y = 100 + r % 10;
        }
        e.pageImage = scan;
        book.entries << e;
    }
    return book;
}

// Every scan's placed entries, as "scan: K:1@(1,101) …", in key order.
QStringList Listing(ScanIndex &index, int pages) {
    QStringList out;
    for (int p = 0; p < pages; ++p) {
        QStringList line;
        for (const PlacedEntry &e : index.On(QStringLiteral(".\\image\\K\\K%1.jpg").arg(p)))
            line << QStringLiteral("%1:%2@(%3,%4)")
                        .arg(e.ref.book)
                        .arg(e.ref.entry)
                        .arg(e.pos.x())
                        .arg(e.pos.y());
        out << line.join(' ');
    }
    return out;
}

} // namespace

class TestScanIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readOnInSlices();
};

void TestScanIndex::readOnInSlices() {
    const int records = 7017; // several slices
    const Notebook whole = Placed(records);
    Notebook first;
    first.entries = whole.entries.mid(0, 40);

    NotebookStore store;
    store.TakeLoaded(0, first, false);
    ScanIndex index(store);
    index.Build();
    QSignalSpy changed(&index, &ScanIndex::Changed);

    // Queued before the rest of K comes in: handled before the index has it all.
    int placedThen = -1;
    QMetaObject::invokeMethod(
        &index, [&] { placedThen = index.PlacedCount(); }, Qt::QueuedConnection);
    store.ExtendBook(0, whole);
    // A position recorded on a record not indexed yet: filed with it when its slice comes.
    const NoteRef late{0, records - 2};
    store.SetPosition(late, 5, 6);
    QTRY_COMPARE(changed.count(), 1); // once they are all in

    NotebookStore wholeStore;
    Notebook moved = whole;
    moved.entries[late.entry].x = 5;
    moved.entries[late.entry].y = 6;
    wholeStore.TakeLoaded(0, moved);
    ScanIndex built(wholeStore);
    built.Build();
    QVERIFY2(placedThen >= 0 && placedThen < built.PlacedCount(),
             qPrintable(QStringLiteral("%1 of %2 placed").arg(placedThen).arg(built.PlacedCount())));
    QCOMPARE(index.PlacedCount(), built.PlacedCount());
    QCOMPARE(Listing(index, records / 10 + 1), Listing(built, records / 10 + 1));
}

QTEST_GUILESS_MAIN(TestScanIndex)
#include "tst_scanindex.moc"
