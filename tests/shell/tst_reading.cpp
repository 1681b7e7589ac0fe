// Reading in the real window under a window manager, with real keys and clicks: back and forward among
// the entries shown, the reading taken up again at the next start, a search result shown in the
// entries list, the list's rows whole after a restart.
#include "display/EntryView.h"
#include "display/SearchPane.h"
#include "shell/IniFile.h"
#include "shell/MainWindow.h"
#include "support/DialogCapture.h"
#include "support/ReaderFixture.h"
#include "support/ReadingWindow.h"
#include "widgets/OwnerDrawList.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// A notebook long enough to scroll: pages of ten entries, "條N" with the content "wN;".
QByteArray LongNotes(const ReaderFixture &fx, int entries) {
    QByteArray notes;
    for (int i = 0; i < entries; ++i) {
        if (i % 10 == 0) {
            fx.writeScan("Image/K/K" + QString::number(i / 10 + 1) + ".jpg", 100, 140);
            notes += "<page>K" + QByteArray::number(i / 10 + 1) + "</page>\n";
        }
        notes +=
            "<條目>條" + QByteArray::number(i) + "</條目>\n<內容>w" + QByteArray::number(i) + ";</內容>\n";
    }
    return notes;
}

// The rows of a list the viewport shows whole, and whether every row it shows at all is whole.
bool RowWhollyShown(OwnerDrawList *list, int row) {
    return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)));
}
bool TopRowWhole(OwnerDrawList *list) {
    const QModelIndex top = list->indexAt(QPoint(2, 0));
    return !top.isValid() || list->visualRect(top).top() == 0;
}

} // namespace

class TestReading : public QObject {
    Q_OBJECT
    DialogCapture dialogs;
private Q_SLOTS:
    void init() { dialogs.Install(); }
    void cleanup() { VERIFY_NO_ERROR_SHOWN(dialogs); }
    void backAndForward();
    void readingTakenUpAgain_data();
    void readingTakenUpAgain();
    void resultShownInEntriesListScrolledTo();
    void listRowsWholeAfterRestart();
};

void TestReading::backAndForward() {
    ReaderFixture fx;
    WriteReadingLibrary(fx);
    Reader r(fx);
    r.clickRow(1); // 甲
    r.clickRow(2); // 乙
    // A search result is part of the same history.
    auto *tabs = Child<QTabWidget>(r.w, "PageControl1");
    tabs->setCurrentIndex(1);
    auto *query = Child<QLineEdit>(r.w, "edSearch");
    QTest::keyClicks(query, "fourth");
    auto *results = Child<OwnerDrawList>(r.w, "lbSearch");
    QTRY_COMPARE(results->model()->rowCount(), 1);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualRect(results->model()->index(0, 0)).center());
    QVERIFY(r.page->LastWrittenPage().contains("fourth"));

    QWidget *surface = PageInput(r.page);
    QVERIFY(r.focusPage("fourth"));
    QTest::keyClick(surface, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(r.page->LastWrittenPage().contains("second entry"));
    QCOMPARE(r.entries->ItemIndex(), 2);                   // the list that opened it follows
    QTest::keyClick(query, Qt::Key_Left, Qt::AltModifier); // from anywhere in the window
    QVERIFY(r.page->LastWrittenPage().contains("apple tart"));
    QCOMPARE(r.entries->ItemIndex(), 1);
    QTest::keyClick(r.entries, Qt::Key_Left, Qt::AltModifier); // nothing before the first
    QVERIFY(r.page->LastWrittenPage().contains("apple tart"));
    // Going back added nothing: forward walks the same way again, with the search text marked.
    QTest::keyClick(surface, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(r.page->LastWrittenPage().contains("second entry"));
    QTest::mouseClick(surface, Qt::ForwardButton, {}, surface->rect().center());
    QVERIFY(r.page->LastWrittenPage().contains("<span class='search'>fourth</span>"));
    QTest::mouseClick(r.entries->viewport(), Qt::BackButton, {}, QPoint(5, 5));
    QVERIFY(r.page->LastWrittenPage().contains("second entry"));
    // A new entry after going back drops what lay ahead.
    r.clickRow(4); // 丙
    QTest::keyClick(r.entries, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(r.page->LastWrittenPage().contains("third entry"));
    QTest::keyClick(r.entries, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(r.page->LastWrittenPage().contains("second entry"));
}

void TestReading::readingTakenUpAgain_data() {
    QTest::addColumn<QByteArray>("notesAtRestart");
    QTest::addColumn<bool>("entryBack");
    QTest::addColumn<int>("results");
    QTest::newRow("same notes") << kReadingNotesK << true << 2;
    // The record at that place is another one now: nothing is shown, and nothing is said.
    QTest::newRow("entry renamed") << QByteArray(kReadingNotesK).replace("乙條", "乙改") << false << 2;
    QTest::newRow("entry gone") << QByteArray("<page>K1</page>\n<條目>甲條</條目>\n") << false << 0;
}

void TestReading::readingTakenUpAgain() {
    QFETCH(QByteArray, notesAtRestart);
    QFETCH(bool, entryBack);
    QFETCH(int, results);
    ReaderFixture fx;
    WriteReadingLibrary(fx);
    {
        Reader r(fx);
        r.clickRow(2); // 乙
        Child<QTabWidget>(r.w, "PageControl1")->setCurrentIndex(1);
        QTest::keyClicks(Child<QLineEdit>(r.w, "edSearch"), "entry");
        QVERIFY(r.w.close());
    }
    WriteReadingLibrary(fx, notesAtRestart);
    Reader r(fx);
    QCOMPARE(Child<QTabWidget>(r.w, "PageControl1")->currentIndex(), 1);
    QCOMPARE(r.w.findChild<SearchPane *>()->Query(), QString("entry"));
    QCOMPARE(r.w.findChild<SearchPane *>()->ResultCount(), results);
    if (entryBack) {
        QTRY_VERIFY_WITH_TIMEOUT(r.pageText().contains("second entry"), 10000);
        QCOMPARE(r.entries->ItemIndex(), 2);
    } else {
        QVERIFY(r.page->LastWrittenPage().isEmpty());
        QCOMPARE(r.entries->ItemIndex(), -1);
    }
}

// Ctrl+L on a result far down the notebook: its row is selected in the entries list and shown whole,
// wherever the list was scrolled before.
void TestReading::resultShownInEntriesListScrolledTo() {
    ReaderFixture fx;
    fx.writeNotes(LongNotes(fx, 300));
    // The search tab open at start in a window smaller than the designed one: the entries list has not
    // been shown at that size.
    fx.write("velmoranote.ini", "[System]\r\nWidth=879\r\nHeight=574\r\n[Reader]\r\nTab=1\r\n");
    Reader r(fx, true);
    auto *tabs = Child<QTabWidget>(r.w, "PageControl1");
    for (const char *query : {"123", "7", "288"}) {
        tabs->setCurrentIndex(1);
        auto *edit = Child<QLineEdit>(r.w, "edSearch");
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String("w") + query + ";");
        auto *results = Child<OwnerDrawList>(r.w, "lbSearch");
        QTRY_VERIFY(results->model()->rowCount() >= 1);
        QTest::keyClick(edit, Qt::Key_Down); // opens the first result
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 0);
        const int row = r.entries->ItemIndex();
        QVERIFY(row > 0);
        QCOMPARE(r.entries->model()->index(row, 0).data().toString(), QString::fromUtf8("條") + query);
        QVERIFY2(RowWhollyShown(r.entries, row), query);
    }
}

// A restart taking the reading up again far down the list shows whole rows from the top, with the
// entry's row among them.
void TestReading::listRowsWholeAfterRestart() {
    ReaderFixture fx;
    fx.writeNotes(LongNotes(fx, 300));
    {
        Reader r(fx);
        r.clickRow(150);
        QVERIFY(r.w.close());
    }
    Reader r(fx, true);
    QTRY_COMPARE(r.entries->ItemIndex(), 150);
    QTest::qWait(200);
    QVERIFY(RowWhollyShown(r.entries, r.entries->ItemIndex()));
    QVERIFY(TopRowWhole(r.entries));
}

QTEST_MAIN(TestReading)
#include "tst_reading.moc"
