// The entry page's behaviours, one row each, in a real window with real painting, measured as a
// browser shows the same page: what the page shows, its marks and classes, line breaks, find, zoom,
// copy, the menu, night colours, what a screen reader reads, and that it never reaches the network.
#include "display/EntryPage.h"
#include "display/EntryView.h"
#include "display/NightPage.h"
#include "display/PageSurface.h"
#include "support/DialogCapture.h"
#include "support/PageProbe.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTcpServer>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <functional>
#include <map>

namespace {

NoteEntry Entry(const QString &title, const QString &content, const QString &note = QString(),
                const QString &remark = QString(), const QString &source = QString()) {
    NoteEntry e;
    e.title = title;
    e.content = content;
    e.note = note;
    e.remark = remark;
    e.source = source;
    e.pageImage = QStringLiteral(".\\image\\K\\K1.jpg");
    return e;
}

// The page's text with the white space a view may add at its end left out.
QString Trimmed(const QString &text) {
    QString t = text;
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

int Count(const QImage &image, const std::function<bool(QRgb)> &test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

int Dark(const QImage &image) {
    return Count(image, [](QRgb c) { return qGray(c) < 128; });
}

bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90;
}

// The right edge of what is drawn on white paper: the widest line's end.
int InkRight(const QImage &image) {
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() - 1; x > right; --x)
            if (qGray(image.pixel(x, y)) < 200) right = x;
    return right;
}

// A window holding one entry page pane, shown, its blank document ready.
struct PageWindow {
    QWidget window;
    EntryView *page;
    explicit PageWindow(QSize size = QSize(520, 420)) {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new EntryView(&window);
        layout->addWidget(page);
        window.resize(size);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not shown");
        QElapsedTimer clock;
        clock.start();
        while (!page->IsDocumentReady() && clock.elapsed() < 20000)
            QTest::qWait(20);
    }
    PageSurface *surface() const { return page->Surface(); }
    QWidget *view() const { return page->Surface()->Widget(); }
    // The page as drawn once it has stopped changing.
    QImage shot(QWidget *of = nullptr) const {
        QWidget *w = of ? of : view();
        QImage last = w->grab().toImage();
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QTest::qWait(120);
            const QImage now = w->grab().toImage();
            if (now == last || clock.elapsed() > 5000) return now;
            last = now;
        }
    }
    // Shows the entry and waits until its text is there.
    bool show(const NoteEntry &entry, const QString &highlight = QString(),
              const QString &waitFor = QString()) {
        page->ShowEntry(entry, highlight);
        return waitForText(waitFor.isEmpty() ? entry.content.left(2) : waitFor);
    }
    bool waitForText(const QString &text) const {
        QElapsedTimer clock;
        clock.start();
        while (!PageText(page).contains(text) && clock.elapsed() < 10000)
            QTest::qWait(20);
        return PageText(page).contains(text);
    }
    // Writes a page of our own straight into the view.
    bool write(const QString &body, const QString &waitFor) {
        surface()->WritePage(WrapPage(body));
        return waitForText(waitFor);
    }
};

// Each behaviour, given a window with a page of the view under test.
using Behaviour = std::function<void(PageWindow &)>;

void BlankAtStart(PageWindow &w) {
    QCOMPARE(Trimmed(PageText(w.page)), QString());
    QCOMPARE(Dark(w.shot()), 0);
}

void BlankForPageRecord(PageWindow &w) {
    QVERIFY(w.show(Entry("甲條", "正文一行")));
    QVERIFY(Dark(w.shot()) > 20);
    NoteEntry record;
    record.isPage = true;
    record.title = "K2";
    w.page->ShowEntry(record, QString());
    // Blank in the same frame: no event loop has run since.
    QCOMPARE(Dark(w.page->grab().toImage()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Trimmed(PageText(w.page)), QString(), 10000);
    QCOMPARE(Dark(w.shot(w.page)), 0);
    QVERIFY(w.page->LastWrittenPage().isEmpty());
}

void ShowsFromTop(PageWindow &w) {
    // A page far longer than the view, scrolled to its end; the next page shows its first line.
    QString lines;
    for (int i = 0; i < 80; ++i)
        lines += QStringLiteral("第%1行<br>").arg(i);
    QVERIFY(w.show(Entry("長條", lines)));
    QTest::keyClick(PageInput(w.page), Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(PageInput(w.page), Qt::Key_PageDown);
    QTest::qWait(300);
    const auto topIsRed = [&] {
        const QImage top = w.shot().copy(0, 0, 300, 40);
        return Count(top, [](QRgb c) { return c == qRgb(0xFF, 0, 0); }) > 100;
    };
    QVERIFY(!topIsRed());
    QVERIFY(w.show(Entry("<span class=\"rc\">紅條紅條紅條</span>", lines)));
    QVERIFY(topIsRed());
}

void SameEntryTwice(PageWindow &w) {
    const NoteEntry e = Entry("　甲乙", "丙丁甲<br><br>甲乙己", "", "", "《某書》卷一<br><br>");
    QVERIFY(w.show(e));
    const QString first = Trimmed(PageText(w.page));
    QCOMPARE(first, QString("【條目】\n甲乙\n\n【內容】\n丙丁甲\n\n甲乙己\n\n【出處】\n《某書》卷一"));
    QVERIFY(w.show(Entry("別條", "別的")));
    QVERIFY(w.show(e));
    QCOMPARE(Trimmed(PageText(w.page)), first);
    // From the search, the same text with the search text framed.
    QVERIFY(w.show(e, "甲乙"));
    QCOMPARE(Trimmed(PageText(w.page)), first);
}

void HighlightFramed(PageWindow &w) {
    // One line wider than the others: its end is the page's right edge of ink.
    const NoteEntry e = Entry("甲", "甲乙己丙丁戊庚辛");
    QVERIFY(w.show(e));
    const QImage plain = w.shot();
    QCOMPARE(Count(plain, IsRed), 0);
    QVERIFY(w.show(e, "乙"));
    const QImage framed = w.shot();
    // The frame and the text in it are red; its padding, border and margin push the line on by
    // 2 × (2 + 1 + 2) pixels.
    QVERIFY2(Count(framed, IsRed) > 60, qPrintable(QString::number(Count(framed, IsRed))));
    const int pushed = InkRight(framed) - InkRight(plain);
    QVERIFY2(std::abs(pushed - 10) <= 1, qPrintable(QString::number(pushed)));
    // A frame at the start of a line (the headword) and at its end.
    QVERIFY(w.show(e, "甲"));
    QVERIFY(w.show(e, "辛"));
    // At the line's end the ink stops at the frame: its padding and border, not its margin.
    const int atEnd = InkRight(w.shot()) - InkRight(plain);
    QVERIFY2(atEnd >= 8 && atEnd <= 9, qPrintable(QString::number(atEnd)));
}

void BrokenMarkupHighlight(PageWindow &w) {
    // A highlight that broke a tag leaves "<", a framed "br" and ">" as text, as a browser reads it.
    // So are a "<" before a space, "</br>", an element without content and a body tag in the notes.
    QVERIFY(w.write("前<<span class='search'>br</span>>後 5 < 6 <b>粗</b></br>次<link rel=\"x\">行<body "
                    "onload=\"x\">尾</body>&lt;&amp;",
                    "前"));
    QCOMPARE(Trimmed(PageText(w.page)), QString("前<br>後 5 < 6 粗\n次行尾<&"));
    QVERIFY(Count(w.shot(), IsRed) > 30);
}

// The rows where each line of ink starts.
std::vector<int> InkLines(const QImage &image) {
    std::vector<int> starts;
    bool before = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        if (ink && !before) starts.push_back(y);
        before = ink;
    }
    return starts;
}

void LineBreaks(PageWindow &w) {
    // From the first line of ink to the last.
    const auto distance = [&](const QString &body) {
        if (!w.write(body, "乙")) return -1;
        const std::vector<int> lines = InkLines(w.shot());
        return lines.size() >= 2 ? lines.back() - lines.front() : -2;
    };
    const int one = distance("甲<br>乙"), two = distance("甲<br><br>乙");
    QVERIFY2(one > 0 && two > one, qPrintable(QString("%1, %2").arg(one).arg(two)));
    // The last <br> before a block ends its line and starts none.
    QCOMPARE(distance("甲<br><div>乙</div>"), one);
    QCOMPARE(distance("甲<br><br><div>乙</div>"), two);
    // A line of Latin text between two of Chinese.
    const int latin = distance("甲<br>Latin<br>乙");
    QVERIFY2(latin > one && latin < 2 * one, qPrintable(QString::number(latin)));
}

// One class of the style sheet: a page of text in it, and what must be seen of it.
struct ClassCase {
    const char *name;
    std::function<bool(const QImage &withClass, const QImage &without)> seen;
};

bool HasColour(const QImage &image, QRgb colour, int least) {
    return Count(image, [colour](QRgb c) { return (c & 0xFFFFFF) == (colour & 0xFFFFFF); }) >= least;
}

// A run of at least `length` dark pixels in one row: a line under the text.
bool HasRule(const QImage &image, int length) {
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            if (run >= length) return true;
        }
    }
    return false;
}

void StyleClasses(PageWindow &w) {
    const ClassCase cases[] = {
        {"bc", [](const QImage &i, const QImage &) { return HasColour(i, qRgb(0x00, 0xFF, 0xFF), 400); }},
        {"yc", [](const QImage &i, const QImage &) { return HasColour(i, qRgb(0xFF, 0xFF, 0x00), 400); }},
        {"gc", [](const QImage &i, const QImage &) { return HasColour(i, qRgb(0x00, 0xFF, 0x00), 400); }},
        {"rc", [](const QImage &i, const QImage &) { return HasColour(i, qRgb(0xFF, 0x00, 0x00), 400); }},
        {"g2c", [](const QImage &i, const QImage &) { return HasColour(i, qRgb(0xD3, 0xD3, 0xD3), 400); }},
        {"g5c", [](const QImage &i, const QImage &) { return HasColour(i, qRgb(0xA9, 0xA9, 0xA9), 400); }},
        {"red", [](const QImage &i, const QImage &) { return HasColour(i, qRgb(0xFF, 0x00, 0x00), 30); }},
        {"blue", [](const QImage &i, const QImage &) { return HasColour(i, qRgb(0x00, 0x70, 0xC0), 30); }},
        {"bold", [](const QImage &i, const QImage &o) { return Dark(i) > Dark(o) * 5 / 4; }},
        {"underline", [](const QImage &i, const QImage &o) { return HasRule(i, 60) && !HasRule(o, 60); }},
    };
    QVERIFY(w.write("正文正文正文正文", "正文"));
    const QImage without = w.shot();
    for (const ClassCase &c : cases) {
        QVERIFY(w.write(QStringLiteral("<span class=\"%1\">正文正文正文正文</span>").arg(c.name), "正文"));
        QVERIFY2(c.seen(w.shot(), without), c.name);
    }
    // A background covers its text's height, not the whole line's: two lines' grounds do not touch.
    QVERIFY(w.write("<span class=\"bc\">正文</span><br><span class=\"bc\">正文</span>", "正文"));
    const QImage lines = w.shot();
    std::vector<int> groundRows;
    for (int y = 0; y < lines.height(); ++y)
        if (HasColour(lines.copy(0, y, lines.width(), 1), qRgb(0, 0xFF, 0xFF), 1)) groundRows.push_back(y);
    QVERIFY(groundRows.size() > 20);
    QVERIFY2(groundRows.back() - groundRows.front() + 1 > int(groundRows.size()),
             qPrintable(QString("%1 rows from %2 to %3")
                            .arg(groundRows.size())
                            .arg(groundRows.front())
                            .arg(groundRows.back())));
}

void FindCountAndWrap(PageWindow &w) {
    QVERIFY(w.show(Entry("果", "apple pie, Apple tart and an APPLE")));
    QSignalSpy counted(w.surface(), &PageSurface::FindCounted);
    const auto find = [&](const QString &text, bool backward) {
        counted.clear();
        w.surface()->Find(text, backward);
        if (counted.isEmpty()) counted.wait(10000);
        return counted.isEmpty()
                   ? QString("none")
                   : QString("%1/%2").arg(counted.last()[0].toInt()).arg(counted.last()[1].toInt());
    };
    // Case is ignored; the matches are marked on the page.
    QCOMPARE(find("apple", false), QString("1/3"));
    QVERIFY(Count(w.shot(), [](QRgb c) { return qBlue(c) < 60 && qRed(c) > 200 && qGreen(c) > 120; }) > 100);
    QCOMPARE(find("apple", false), QString("2/3"));
    QCOMPARE(find("apple", false), QString("3/3"));
    QCOMPARE(find("apple", false), QString("1/3")); // round to the first
    QCOMPARE(find("apple", true), QString("3/3"));  // and back to the last
    QCOMPARE(find("pear", false), QString("0/0"));
    // An empty text takes the marks off.
    w.surface()->Find(QString(), false);
    QTRY_COMPARE_WITH_TIMEOUT(Count(w.shot(), [](QRgb c) { return qBlue(c) < 60 && qRed(c) > 200; }), 0,
                              5000);
}

void ZoomStepsAndClamping(PageWindow &w) {
    QVERIFY(w.show(Entry("甲", "甲乙丙丁")));
    const int atOne = InkRight(w.shot());
    w.page->SetPageZoom(2.0);
    QCOMPARE(w.surface()->ZoomFactor(), 2.0);
    // Every length doubles, the body's margin of 8 pixels too.
    const int atTwo = InkRight(w.shot());
    QVERIFY2(std::abs(atTwo - 2 * atOne) <= 4,
             qPrintable(QString("%1 at 100 %, %2 at 200 %").arg(atOne).arg(atTwo)));
    const struct {
        double from;
        int direction;
        double to;
    } steps[] = {{1.0, 1, 1.1},   {1.1, 1, 1.25}, {2.5, 1, 3.0}, {3.0, 1, 3.0},  {1.0, -1, 0.9},
                 {0.67, -1, 0.5}, {0.5, -1, 0.5}, {2.0, 0, 1.0}, {1.05, 1, 1.1}, {1.05, -1, 1.0}};
    for (const auto &s : steps) {
        w.page->SetPageZoom(s.from);
        w.page->StepPageZoom(s.direction);
        QCOMPARE(w.page->PageZoom(), s.to);
        QCOMPARE(w.surface()->ZoomFactor(), s.to);
    }
    w.page->SetPageZoom(10);
    QCOMPARE(w.page->PageZoom(), 3.0);
    w.page->SetPageZoom(0.01);
    QCOMPARE(w.page->PageZoom(), 0.5);
    w.page->SetPageZoom(std::nan(""));
    QCOMPARE(w.page->PageZoom(), 1.0);
    // A page written later keeps the zoom.
    w.page->SetPageZoom(2.0);
    QVERIFY(w.show(Entry("乙", "甲乙丙丁")));
    QVERIFY(std::abs(InkRight(w.shot()) - atTwo) <= 2);
}

void CopyIsPlainText(PageWindow &w) {
    QVERIFY(
        w.show(Entry("甲", "<span class=\"bc\">藍底</span>與<b>粗</b><br>次行", "", "", "某書"), "", "次行"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    PageInput(w.page)->setFocus();
    QTest::keyClick(PageInput(w.page), Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(w.surface()->SelectedText().contains("次行"), 10000);
    QTest::keyClick(PageInput(w.page), Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(clipboard->text() != "before", 10000);
    QTest::qWait(300); // a rich copy by the view itself would come after ours
    QCOMPARE(Trimmed(clipboard->text()),
             QString("【條目】\n甲\n\n【內容】\n藍底與粗\n次行\n\n【出處】\n某書"));
    QVERIFY(!clipboard->mimeData()->hasHtml());
}

// The page's context menu, opened with the pointer through the window, as the toolkit makes it.
QMenu *OpenMenu(PageWindow &w) {
    QWindow *window = w.window.windowHandle();
    QTest::mouseClick(window, Qt::RightButton, {},
                      window->mapFromGlobal(PageInput(w.page)->mapToGlobal(QPoint(200, 200))));
    QMenu *menu = nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!((menu = w.page->findChild<QMenu *>("EntryPageMenu")) && menu->isVisible()) &&
           clock.elapsed() < 10000)
        QTest::qWait(20);
    return menu && menu->isVisible() ? menu : nullptr;
}

QString MenuState(QMenu *menu) {
    QStringList items;
    for (QAction *a : menu->actions())
        if (!a->isSeparator()) items << a->text() + (a->isEnabled() ? "+" : "-");
    menu->close();
    delete menu;
    return items.join(' ');
}

void ContextMenu(PageWindow &w) {
    auto *extra = new QAction("夜間模式", &w.window);
    w.page->AddMenuActions({extra});
    QVERIFY(w.show(Entry("甲條", "正文正文")));
    QMenu *menu = OpenMenu(w);
    QVERIFY(menu);
    // Nothing selected, no reference: only Select all (and the window's own items).
    QCOMPARE(MenuState(menu), QString("複製- 全選+ 複製引用- 夜間模式+"));
    w.page->ShowRecord(0, Entry("甲條", "正文正文"), QString());
    QVERIFY(w.waitForText("正文"));
    w.surface()->SelectAll();
    QTRY_VERIFY_WITH_TIMEOUT(!w.surface()->SelectedText().isEmpty(), 10000);
    QVERIFY(menu = OpenMenu(w));
    QCOMPARE(MenuState(menu), QString("複製+ 全選+ 複製引用+ 夜間模式+"));
}

void NightColours(PageWindow &w) {
    w.page->SetNight(true);
    QVERIFY(w.show(Entry("甲條", "<span class=\"bc\">正文正文</span>"), "", "正文"));
    const QImage night = w.shot();
    QCOMPARE(night.pixel(night.width() - 3, night.height() - 3) & 0xFFFFFF,
             qRgb(0x1B, 0x1D, 0x22) & 0xFFFFFF);
    QVERIFY(HasColour(night, qRgb(0x0B, 0x4A, 0x50), 300));
    QVERIFY(Count(night, [](QRgb c) { return qGray(c) > 180; }) > 30); // the light text
    // Back to day, the page shown written again: white paper and dark text.
    w.page->SetNight(false);
    QVERIFY(w.waitForText("正文"));
    const QImage day = w.shot();
    QCOMPARE(day.pixel(day.width() - 3, day.height() - 3) & 0xFFFFFF, qRgb(0xFF, 0xFF, 0xFF) & 0xFFFFFF);
    QVERIFY(HasColour(day, qRgb(0x00, 0xFF, 0xFF), 300));
    // A page record at night is night paper too.
    w.page->SetNight(true);
    NoteEntry record;
    record.isPage = true;
    w.page->ShowEntry(record, QString());
    QTRY_COMPARE_WITH_TIMEOUT(Trimmed(PageText(w.page)), QString(), 10000);
    const QImage blank = w.shot(w.page);
    QCOMPARE(blank.pixel(blank.width() / 2, blank.height() / 2) & 0xFFFFFF,
             qRgb(0x1B, 0x1D, 0x22) & 0xFFFFFF);
}

// Every text the accessible objects under `from` give a screen reader.
QString AccessibleText(QAccessibleInterface *from, int depth = 0) {
    if (!from || depth > 12) return QString();
    QString all = from->text(QAccessible::Name) + '\n' + from->text(QAccessible::Value) + '\n';
    if (QAccessibleTextInterface *text = from->textInterface())
        all += text->text(0, text->characterCount()) + '\n';
    for (int i = 0; i < from->childCount(); ++i)
        all += AccessibleText(from->child(i), depth + 1);
    return all;
}

void AccessibleNameAndText(PageWindow &w) {
    QVERIFY(w.show(Entry("讀條", "可讀的正文")));
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(w.view());
    QVERIFY(page);
    QCOMPARE(page->text(QAccessible::Name), QString("條目內容"));
    QTRY_VERIFY_WITH_TIMEOUT(AccessibleText(page).contains("可讀的正文"), 10000);
}

void StaysOffline(PageWindow &w) {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    // Pictures, a style sheet and a frame from the network, and a link out, at the page's start.
    w.page->ShowEntry(
        Entry(QStringLiteral("<a href=\"%1/link\">連結連結連結連結連結</a>").arg(url),
              QStringLiteral("<img src=\"%1/a.png\"><img src=\"a.png\"><link rel=\"stylesheet\" "
                             "type=\"text/css\" href=\"%1/s.css\"><iframe src=\"%1/f\"></iframe>"
                             "<img src=\"%1/b.png\" onerror=\"document.body.innerHTML='x'\">正文")
                  .arg(url)),
        QString());
    QVERIFY(w.waitForText("正文"));
    // Clicks along the link, which is the headword's line.
    const QString before = PageText(w.page);
    QWidget *input = PageInput(w.page);
    for (int y = 28; y < 50; y += 4)
        for (int x = 10; x < 180; x += 10)
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(x, y));
    QTest::qWait(1500);
    QVERIFY(!server.hasPendingConnections());
    QVERIFY(!server.waitForNewConnection(200));
    // No navigation: the page written is still the one shown.
    QCOMPARE(PageText(w.page), before);
    QVERIFY(before.contains("連結連結"));
}

const std::map<QString, Behaviour> &Behaviours() {
    static const std::map<QString, Behaviour> all{
        {"blank at start", BlankAtStart},
        {"blank for a page record", BlankForPageRecord},
        {"written page shows from its top", ShowsFromTop},
        {"same entry twice, same text", SameEntryTwice},
        {"highlight framed, taking room", HighlightFramed},
        {"broken-markup highlight", BrokenMarkupHighlight},
        {"line breaks", LineBreaks},
        {"every style class", StyleClasses},
        {"find count and wrap", FindCountAndWrap},
        {"zoom steps and clamping", ZoomStepsAndClamping},
        {"copy is plain text", CopyIsPlainText},
        {"context menu", ContextMenu},
        {"night colours", NightColours},
        {"accessible name and text", AccessibleNameAndText},
        {"no network, no navigation", StaysOffline},
    };
    return all;
}

} // namespace

class TestPageView : public QObject {
    Q_OBJECT
    DialogCapture dialogs;
private Q_SLOTS:
    // As a screen reader on the desktop turns it on.
    void initTestCase() { QAccessible::setActive(true); }
    void init() { dialogs.Install(); }
    void cleanup() { VERIFY_NO_ERROR_SHOWN(dialogs); }
    void behaviours_data();
    void behaviours();
};

void TestPageView::behaviours_data() {
    QTest::addColumn<QString>("behaviour");
    for (const auto &[name, behaviour] : Behaviours())
        QTest::newRow(qPrintable(name)) << name;
}

void TestPageView::behaviours() {
    QFETCH(QString, behaviour);
    PageWindow w;
    QVERIFY(w.page->IsDocumentReady());
    Behaviours().at(behaviour)(w);
}

QTEST_MAIN(TestPageView)
#include "tst_pageview.moc"
