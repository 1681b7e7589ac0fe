#pragma once
// The reader's window on a small library of two notebooks, shown and ready to read, for the tests of
// reading in it: rows clicked as a user clicks them, and the page's text waited for.

#include "display/EntryView.h"
#include "shell/MainWindow.h"
#include "support/PageProbe.h"
#include "support/ReaderFixture.h"
#include "widgets/OwnerDrawList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>

const QByteArray kReadingNotesK = "<page>K1</page>\n"
                                  "<條目>甲條</條目>\n"
                                  "<內容>apple pie, apple tart and an apple</內容>\n"
                                  "<條目>乙條</條目>\n"
                                  "<內容>second entry</內容>\n"
                                  "<page>K2</page>\n"
                                  "<條目>丙條</條目>\n"
                                  "<內容>third entry</內容>\n";
const QByteArray kReadingNotesM = "<page>M1</page>\n<條目>丁條</條目>\n<內容>fourth</內容>\n";

template <typename T> T *Child(QWidget &w, const char *name) {
    T *child = w.findChild<T *>(QString::fromLatin1(name));
    if (!child) qFatal("no %s", name);
    return child;
}

// The notes and the scans their pages name.
inline void WriteReadingLibrary(const ReaderFixture &fx, const QByteArray &notesK = kReadingNotesK) {
    fx.writeNotes(notesK, kReadingNotesM);
    fx.writeScan("Image/K/K1.jpg", 200, 300);
    fx.writeScan("Image/K/K2.jpg", 200, 300);
    fx.writeScan("Image/M/M1.jpg", 200, 300);
}

// A shown, active window with its blank document loaded.
struct Reader {
    ReaderFixture &fx;
    MainWindow w;
    EntryView *page;
    OwnerDrawList *entries;
    explicit Reader(ReaderFixture &fixture, bool asStored = false)
        : fx(fixture), w(fx.programPath()), page(w.findChild<EntryView *>()),
          entries(Child<OwnerDrawList>(w, "lbData")) {
        if (asStored)
            w.ShowAsStored();
        else
            w.show();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w)) qFatal("window not shown");
        QElapsedTimer clock;
        clock.start();
        while (!page->IsDocumentReady() && clock.elapsed() < 20000)
            QTest::qWait(20);
    }
    // Clicks a row of the entries list as the user does.
    void clickRow(int row) {
        const QModelIndex index = entries->model()->index(row, 0);
        entries->scrollTo(index);
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, entries->visualRect(index).center());
    }
    QString pageText() const { return PageText(page); }
    // Waits until the page shows `text`, then puts the keyboard in it.
    bool focusPage(const QString &text) {
        QElapsedTimer clock;
        clock.start();
        while (!pageText().contains(text) && clock.elapsed() < 10000)
            QTest::qWait(20);
        if (!pageText().contains(text)) qWarning("page shows %s", qPrintable(pageText()));
        PageInput(page)->setFocus();
        QTest::qWait(50);
        if (!PageInput(page)->hasFocus())
            qWarning("focus is on %s", QApplication::focusWidget()
                                           ? QApplication::focusWidget()->metaObject()->className()
                                           : "nothing");
        return pageText().contains(text) && PageInput(page)->hasFocus();
    }
};
