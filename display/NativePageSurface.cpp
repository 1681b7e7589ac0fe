#include "display/NativePageSurface.h"

#include "display/RichTextPage.h"
#include "widgets/ErrorBoundary.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The page's lengths in CSS pixels at 100 %, as a browser lays the page out.
constexpr double kFontPx = 16;     // the browser's default font size
constexpr double kBodyMargin = 8;  // its margin round the body
constexpr double kFrameMargin = 2; // the highlight's margin, border and padding
constexpr double kFrameBorder = 1;
constexpr double kFramePadding = 2;
constexpr double kFrameRadius = 5;
// The reader's note (PersonalNoteSection): its margin above, its padding (in em), its rule at the left.
constexpr double kNoteMarginTop = 1.5;
constexpr double kNotePaddingY = 0.4;
constexpr double kNotePaddingX = 0.8;
constexpr double kNoteRule = 4;
const QColor kNoteRuleColour(0xC9, 0xA2, 0x27);
// The browser's find marks: every match, and the active one.
const QColor kMatchColour(0xFF, 0xFF, 0x00);
const QColor kActiveMatchColour(0xFF, 0x96, 0x32);

// A document that loads nothing: a picture, a style sheet or a frame the notes name stays empty.
class OfflineDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

class PageTextView : public QTextBrowser {
public:
    PageTextView(NativePageSurface *surface, QWidget *parent) : QTextBrowser(parent), surface_(surface) {}
    // Nor does the view for its document: a text browser would read local files.
    QVariant loadResource(int, const QUrl &) override { return {}; }

protected:
    // Never goes anywhere: the page is only ever written.
    void doSetSource(const QUrl &, QTextDocument::ResourceType) override {}
    void paintEvent(QPaintEvent *event) override {
        {
            QPainter under(viewport());
            surface_->PaintUnder(under);
        }
        QTextBrowser::paintEvent(event);
        QPainter over(viewport());
        surface_->PaintOver(over);
    }

private:
    NativePageSurface *surface_;
};

// The page as a screen reader reads it: a document, named as the pane names it, whose text is read by
// offset (line breaks as "\n"), with the selection and the place of each character. (The toolkit
// would describe a text browser as a label.)
class PageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PageAccessible(QTextBrowser *view) : QAccessibleWidget(view, QAccessible::Document) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? text(0, characterCount()) : QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override {
        QTextCursor cursor(Doc());
        cursor.setPosition(Clamped(startOffset));
        cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
        QString text = cursor.selectedText();
        for (QChar &c : text)
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
        return text;
    }
    int characterCount() const override { return Doc()->characterCount() - 1; }
    int selectionCount() const override { return View()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int *startOffset, int *endOffset) const override {
        const QTextCursor cursor = View()->textCursor();
        const bool has = index == 0 && cursor.hasSelection();
        *startOffset = has ? cursor.selectionStart() : 0;
        *endOffset = has ? cursor.selectionEnd() : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override {
        QTextCursor cursor = View()->textCursor();
        cursor.clearSelection();
        View()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override {
        QTextCursor cursor(Doc());
        cursor.setPosition(Clamped(startOffset));
        cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
        View()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return View()->textCursor().position(); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    QRect characterRect(int offset) const override {
        QTextCursor cursor(Doc());
        cursor.setPosition(Clamped(offset));
        QRect r = View()->cursorRect(cursor);
        cursor.movePosition(QTextCursor::NextCharacter);
        r.setRight(std::max(r.left(), View()->cursorRect(cursor).left()));
        return QRect(View()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override {
        return View()->cursorForPosition(View()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        setSelection(0, startIndex, endIndex);
        View()->ensureCursorVisible();
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = Clamped(offset);
        return QString();
    }

private:
    QTextBrowser *View() const { return static_cast<QTextBrowser *>(widget()); }
    QTextDocument *Doc() const { return View()->document(); }
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface *PageAccessibleFactory(const QString &className, QObject *object) {
    if (className != QLatin1String("QTextBrowser")) return nullptr;
    auto *view = dynamic_cast<PageTextView *>(object);
    return view ? new PageAccessible(view) : nullptr;
}

// The browser's default font: the serif family the system gives, 16 pixels at 100 %.
QFont PageFont(double zoom, const QWidget *device) {
    QFont font;
    font.setStyleHint(QFont::Serif);
    font.setFamily(font.defaultFamily());
    font.setPointSizeF(kFontPx * zoom * 72.0 / device->logicalDpiY());
    return font;
}

// The text of the page as it leaves the view: pictures, which hold no text, left out.
QString WithoutObjects(QString text) {
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

// The outline of a frame piece through the middle of its stroke; a side left open has no corners.
QPainterPath FramePath(const QRectF &r, double radius, bool closedLeft, bool closedRight) {
    QPainterPath path;
    const double left = closedLeft ? radius : 0, right = closedRight ? radius : 0;
    path.moveTo(r.left() + left, r.top());
    path.lineTo(r.right() - right, r.top());
    if (closedRight) {
        path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
        path.lineTo(r.right(), r.bottom() - radius);
        path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    } else {
        path.moveTo(r.right(), r.bottom());
    }
    path.lineTo(r.left() + left, r.bottom());
    if (closedLeft) {
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
        path.lineTo(r.left(), r.top() + radius);
        path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    }
    return path;
}

// `v` on the device's pixel grid.
double Snap(double v, double dpr) {
    return std::round(v * dpr) / dpr;
}

} // namespace

NativePageSurface::NativePageSurface(QWidget *pane) : PageSurface(pane), view_(new PageTextView(this, pane)) {
    static const bool describedToReaders = [] {
        QAccessible::installFactory(PageAccessibleFactory);
        return true;
    }();
    Q_UNUSED(describedToReaders);
    view_->setDocument(new OfflineDocument(view_));
    view_->document()->setUndoRedoEnabled(false);
    view_->setOpenLinks(false);
    view_->setOpenExternalLinks(false);
    // Selecting with the mouse only: no caret, and links are text.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setTabChangesFocus(true);
    view_->setFrameShape(QFrame::NoFrame);
    // Lines break between words and between ideographs, as a browser breaks them; a word longer than
    // the line runs past it.
    view_->setWordWrapMode(QTextOption::WordWrap);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint &at) { Q_EMIT MenuRequested(view_->viewport()->mapToGlobal(at)); }));
    SetPaper(Qt::white);
    ApplyLengths();
}

QWidget *NativePageSurface::Widget() const {
    return view_;
}

QWidget *NativePageSurface::FocusWidget() const {
    return view_;
}

void NativePageSurface::GoBlank() {
    framed_.clear();
    backgrounds_.clear();
    noteBox_ = Run{-1, -1};
    roomAfter_.clear();
    indentedAt_.clear();
    Find(QString(), false);
    view_->document()->clear();
    ApplyLengths();
    // Nothing to load: the blank document is there at once.
    Q_EMIT DocumentComplete();
}

void NativePageSurface::WritePage(const QString &page) {
    findText_.clear();
    matches_.clear();
    activeMatch_ = -1;
    view_->setExtraSelections({});
    view_->document()->setHtml(RichTextPage(page));
    TrimBlockEnds();
    LinesIntoBlocks();
    TakeTitled();
    TakeBackgrounds();
    ApplyLengths();
    view_->horizontalScrollBar()->setValue(0);
    view_->verticalScrollBar()->setValue(0);
    view_->viewport()->update();
}

void NativePageSurface::TrimBlockEnds() {
    // A browser ends a line with a <br> and starts none after the last one of a block; Qt's layout
    // starts an empty line after it (the white space before a block does not count).
    QTextDocument *doc = view_->document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->lastBlock(); block.isValid(); block = block.previous()) {
        const QString text = block.text();
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == u' ')
            --end;
        if (end == 0 || text.at(end - 1) != QChar::LineSeparator) continue;
        cursor.setPosition(block.position() + int(end) - 1);
        cursor.setPosition(block.position() + int(text.size()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

void NativePageSurface::LinesIntoBlocks() {
    // Each line of the notes a block of its own: it reads the same, and a line can then start with a
    // frame's room as its indent and be as high as a browser makes it (ApplyLengths).
    QTextDocument *doc = view_->document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->lastBlock(); block.isValid(); block = block.previous()) {
        const QString text = block.text();
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (text.at(i) != QChar::LineSeparator) continue;
            cursor.setPosition(block.position() + int(i));
            cursor.setPosition(block.position() + int(i) + 1, QTextCursor::KeepAnchor);
            const QTextCharFormat breakFormat = cursor.charFormat();
            const QTextBlockFormat blockFormat = cursor.blockFormat();
            cursor.removeSelectedText();
            cursor.insertBlock(blockFormat, breakFormat);
        }
    }
    cursor.endEditBlock();
}

void NativePageSurface::TakeTitled() {
    framed_.clear();
    roomAfter_.clear();
    indentedAt_.clear();
    noteBox_ = Run{-1, -1};
    QTextDocument *doc = view_->document();
    // The framed runs and the note's blocks, by the titles RichTextPage gave them.
    struct Piece {
        int start, end;
        QTextCharFormat format;
    };
    std::vector<Piece> titled;
    std::map<int, Run> runs; // by the element's number
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString title = fragment.charFormat().toolTip();
            const int n = FramedIndex(title);
            const bool inNote = title == NoteBoxTitle();
            if (n < 0 && !inNote) continue;
            const int start = fragment.position(), end = start + fragment.length();
            titled.push_back({start, end, fragment.charFormat()});
            if (inNote) {
                if (noteBox_.start < 0) noteBox_.start = block.position();
                noteBox_.end = block.position() + block.length() - 1;
                continue;
            }
            auto [at, fresh] = runs.try_emplace(n, Run{start, end});
            if (!fresh) {
                at->second.start = std::min(at->second.start, start);
                at->second.end = std::max(at->second.end, end);
            }
        }
    if (titled.empty()) return;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    // The titles only marked the runs: no tool tip of ours shows.
    for (Piece &piece : titled) {
        piece.format.clearProperty(QTextFormat::TextToolTip);
        cursor.setPosition(piece.start);
        cursor.setPosition(piece.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }
    for (const auto &[n, run] : runs) {
        Q_UNUSED(n);
        framed_.push_back(run);
        // A frame that starts a line takes its room as the line's indent.
        if (run.start == doc->findBlock(run.start).position())
            indentedAt_.push_back(run.start);
        else
            roomAfter_.push_back(run.start - 1);
        roomAfter_.push_back(run.end - 1);
    }
    cursor.endEditBlock();
}

namespace {

// What a line is higher in Qt's layout than in a browser's. Qt rounds a line's height up in logical
// pixels; a browser lays out in device pixels, rounding the font's ascent and descent each: at 200 %
// a line of Chinese text is 24 pixels high in Qt and 23 in a browser. `sample`: a character of the
// line's script, for the font that shows it.
double LineHeightExcess(const QFont &font, double dpr, const QString &sample) {
    QTextLayout layout(sample, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const double qt = std::ceil(line.ascent() + line.descent());
    const double browser = (std::round(line.ascent() * dpr) + std::round(line.descent() * dpr)) / dpr;
    return qt - browser;
}

bool HasHan(const QString &text) {
    for (QChar c : text)
        if ((c.unicode() >= 0x2E80 && c.unicode() <= 0x9FFF) ||
            (c.unicode() >= 0xF900 && c.unicode() <= 0xFAFF) ||
            (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF) || c.isHighSurrogate())
            return true;
    return false;
}

} // namespace

void NativePageSurface::ApplyLengths() {
    QTextDocument *doc = view_->document();
    const QFont font = PageFont(zoom_, view_);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(kBodyMargin * zoom_);
    // Lines as high as a browser makes them at the screen's scale, by the script of each line of the
    // notes (a line of Chinese text that wraps onto a line of Latin text alone keeps its height).
    const double dpr = view_->devicePixelRatioF();
    const double hanExcess = LineHeightExcess(font, dpr, QStringLiteral("中")),
                 latinExcess = LineHeightExcess(font, dpr, QStringLiteral("x"));
    {
        QTextCursor lines(doc);
        lines.beginEditBlock();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const double excess = HasHan(block.text()) ? hanExcess : latinExcess;
            if (excess == 0 && !block.blockFormat().hasProperty(QTextFormat::LineHeight)) continue;
            QTextBlockFormat format;
            format.setLineHeight(-excess, QTextBlockFormat::LineDistanceHeight);
            lines.setPosition(block.position());
            lines.mergeBlockFormat(format);
        }
        lines.endEditBlock();
    }
    const double room = (kFrameMargin + kFrameBorder + kFramePadding) * zoom_;
    if (roomAfter_.empty() && indentedAt_.empty() && noteBox_.start < 0) return;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    // The note's margin, rule and padding, as lengths of the blocks inside it.
    const double em = kFontPx * zoom_;
    for (QTextBlock block = doc->findBlock(noteBox_.start);
         noteBox_.start >= 0 && block.isValid() && block.position() <= noteBox_.end; block = block.next()) {
        QTextBlockFormat format;
        format.setLeftMargin(kNoteRule * zoom_ + kNotePaddingX * em);
        format.setRightMargin(kNotePaddingX * em);
        format.setTopMargin(block.position() == noteBox_.start ? (kNoteMarginTop + kNotePaddingY) * em : 0);
        format.setBottomMargin(block.position() + block.length() - 1 == noteBox_.end ? kNotePaddingY * em
                                                                                     : 0);
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(format);
    }
    std::map<int, int> after; // a character between two frames is followed by the room of both
    for (int at : roomAfter_)
        ++after[at];
    for (const auto &[at, count] : after) {
        QTextCharFormat spacing;
        spacing.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        spacing.setFontLetterSpacing(room * count);
        cursor.setPosition(at);
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(spacing);
    }
    for (int at : indentedAt_) {
        QTextBlockFormat indent;
        indent.setTextIndent(room);
        cursor.setPosition(at);
        cursor.mergeBlockFormat(indent);
    }
    cursor.endEditBlock();
}

QTextCharFormat NativePageSurface::FormatAt(int position) const {
    const QTextBlock block = view_->document()->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().contains(position)) return it.fragment().charFormat();
    return block.charFormat();
}

void NativePageSurface::TakeBackgrounds() {
    backgrounds_.clear();
    QTextDocument *doc = view_->document();
    // The page's own ground is the paper the view is given.
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    if (root.hasProperty(QTextFormat::BackgroundBrush)) {
        root.clearBackground();
        doc->rootFrame()->setFrameFormat(root);
    }
    struct Piece {
        int start, end;
        QTextCharFormat format;
    };
    std::vector<Piece> filled;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.background().style() == Qt::NoBrush) continue;
            const int start = fragment.position(), end = start + fragment.length();
            filled.push_back({start, end, format});
            if (!backgrounds_.empty() && backgrounds_.back().run.end == start &&
                backgrounds_.back().brush == format.background())
                backgrounds_.back().run.end = end;
            else
                backgrounds_.push_back({{start, end}, format.background()});
        }
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    // The note's ground is drawn as one box round its blocks and their padding.
    noteGround_ = QBrush();
    for (QTextBlock block = doc->findBlock(noteBox_.start);
         noteBox_.start >= 0 && block.isValid() && block.position() <= noteBox_.end; block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (noteGround_.style() == Qt::NoBrush) noteGround_ = format.background();
        format.clearBackground();
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    for (Piece &piece : filled) {
        piece.format.clearBackground();
        cursor.setPosition(piece.start);
        cursor.setPosition(piece.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }
    cursor.endEditBlock();
}

std::vector<NativePageSurface::LinePiece> NativePageSurface::LinePieces(const Run &run) const {
    std::vector<LinePiece> pieces;
    QTextDocument *doc = view_->document();
    const double dpr = view_->devicePixelRatioF();
    for (QTextBlock block = doc->findBlock(run.start); block.isValid() && block.position() < run.end;
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout) continue;
        const QString text = block.text();
        const int from = std::max(run.start, block.position()) - block.position();
        const int to = std::min(run.end, block.position() + block.length() - 1) - block.position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int a = std::max(from, line.textStart());
            int b = std::min(to, line.textStart() + line.textLength());
            // The spaces a line breaks after hang past its end: a browser draws nothing round them.
            if (i + 1 < layout->lineCount() && b == line.textStart() + line.textLength())
                while (b > a && text.at(b - 1) == u' ')
                    --b;
            if (a >= b) continue;
            const QPointF at = layout->position();
            // The glyphs stand on whole device pixels: so does what is drawn round them.
            const double baseline = Snap(at.y() + line.y() + line.ascent(), dpr);
            pieces.push_back({at.x() + line.cursorToX(a), at.x() + line.cursorToX(b), baseline,
                              block.position() + a == run.start, block.position() + b == run.end,
                              FormatAt(block.position() + a).font().resolve(doc->defaultFont())});
        }
    }
    return pieces;
}

namespace {

// A browser's inline box holds its font's ascent and descent, each on whole device pixels.
struct Extent {
    double up, down;
};
Extent FontExtent(const QFont &font, const QPaintDevice *device, double dpr) {
    const QFontMetricsF metrics(font, device);
    return {Snap(metrics.ascent(), dpr), Snap(metrics.descent(), dpr)};
}

} // namespace

void NativePageSurface::PaintUnder(QPainter &painter) const {
    if (backgrounds_.empty() && noteBox_.start < 0) return;
    const QPointF scroll(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value());
    const double room = (kFrameMargin + kFrameBorder + kFramePadding) * zoom_;
    painter.translate(-scroll);
    QTextDocument *doc = view_->document();
    if (noteBox_.start >= 0) {
        const QTextBlock first = doc->findBlock(noteBox_.start), last = doc->findBlock(noteBox_.end);
        if (first.layout() && last.layout()) {
            const double padding = kNotePaddingY * kFontPx * zoom_, margin = doc->documentMargin();
            const QRectF box(
                QPointF(margin, first.layout()->position().y() - padding),
                QPointF(doc->textWidth() - margin,
                        last.layout()->position().y() + last.layout()->boundingRect().height() + padding));
            painter.fillRect(box, noteGround_);
            painter.fillRect(QRectF(box.topLeft(), QSizeF(kNoteRule * zoom_, box.height())), kNoteRuleColour);
        }
    }
    for (const Background &background : backgrounds_) {
        // A frame's margin that starts where the background does lies inside the element around it.
        const bool framedAtStart = std::any_of(framed_.begin(), framed_.end(),
                                               [&](const Run &f) { return f.start == background.run.start; });
        for (const LinePiece &piece : LinePieces(background.run)) {
            const Extent extent = FontExtent(piece.font, view_->viewport(), view_->devicePixelRatioF());
            const double left = piece.left - (piece.first && framedAtStart ? room : 0);
            painter.fillRect(QRectF(QPointF(left, piece.baseline - extent.up),
                                    QPointF(piece.right, piece.baseline + extent.down)),
                             background.brush);
        }
    }
}

void NativePageSurface::PaintOver(QPainter &painter) const {
    if (framed_.empty()) return;
    const QPointF scroll(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value());
    const double room = (kFrameMargin + kFrameBorder + kFramePadding) * zoom_;
    const double inside = (kFrameBorder + kFramePadding) * zoom_;
    const double dpr = view_->devicePixelRatioF();
    // A border of at least one device pixel, on whole device pixels, as a browser draws it.
    const double width = std::max(1.0, std::floor(kFrameBorder * zoom_ * dpr)) / dpr;
    painter.translate(-scroll);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const Run &run : framed_) {
        const QTextCharFormat format = FormatAt(run.start);
        const QColor colour = format.foreground().style() == Qt::NoBrush ? view_->palette().text().color()
                                                                         : format.foreground().color();
        painter.setPen(QPen(colour, width));
        for (const LinePiece &piece : LinePieces(run)) {
            // Round the font's ascent and descent, the padding and the border: the frame's outer edge.
            const Extent extent = FontExtent(piece.font, view_->viewport(), view_->devicePixelRatioF());
            const QRectF outer(QPointF(Snap(piece.left - (piece.first ? inside : 0), dpr),
                                       Snap(piece.baseline - extent.up - inside, dpr)),
                               QPointF(Snap(piece.right - (piece.last ? room - inside : 0), dpr),
                                       Snap(piece.baseline + extent.down + inside, dpr)));
            const QRectF middle = outer.adjusted(width / 2, width / 2, -width / 2, -width / 2);
            painter.drawPath(FramePath(middle, kFrameRadius * zoom_ - width / 2, piece.first, piece.last));
        }
    }
}

QString NativePageSurface::SelectedText() const {
    return WithoutObjects(view_->textCursor().selection().toPlainText());
}

void NativePageSurface::SelectAll() {
    view_->selectAll();
}

void NativePageSurface::Find(const QString &text, bool backward) {
    QTextDocument *doc = view_->document();
    if (text.isEmpty()) {
        findText_.clear();
        matches_.clear();
        activeMatch_ = -1;
        view_->setExtraSelections({});
        Q_EMIT FindCounted(0, 0);
        return;
    }
    const bool again = text == findText_;
    const int from = activeMatch_ >= 0 ? matches_[size_t(activeMatch_)].start : 0;
    findText_ = text;
    matches_.clear();
    for (QTextCursor found = doc->find(text, 0); !found.isNull(); found = doc->find(text, found))
        matches_.push_back({found.selectionStart(), found.selectionEnd()});
    const int count = int(matches_.size());
    if (count == 0) {
        activeMatch_ = -1;
    } else if (again && activeMatch_ >= 0 && activeMatch_ < count) {
        activeMatch_ = (activeMatch_ + (backward ? count - 1 : 1)) % count;
    } else {
        // A new text: the first match from where the last one was (typing on keeps its place).
        activeMatch_ = 0;
        for (int i = 0; i < count; ++i)
            if (matches_[size_t(i)].start >= from) {
                activeMatch_ = i;
                break;
            }
        if (backward) activeMatch_ = (activeMatch_ + count - 1) % count;
    }
    MarkMatches();
    Q_EMIT FindCounted(activeMatch_ + 1, count);
}

void NativePageSurface::MarkMatches() {
    QList<QTextEdit::ExtraSelection> marks;
    for (int i = 0; i < int(matches_.size()); ++i) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(view_->document());
        mark.cursor.setPosition(matches_[size_t(i)].start);
        mark.cursor.setPosition(matches_[size_t(i)].end, QTextCursor::KeepAnchor);
        mark.format.setBackground(i == activeMatch_ ? kActiveMatchColour : kMatchColour);
        marks.append(mark);
    }
    view_->setExtraSelections(marks);
    if (activeMatch_ < 0) return;
    // The active match is brought into sight, to the middle of the page when it was out of it.
    QTextCursor at(view_->document());
    at.setPosition(matches_[size_t(activeMatch_)].start);
    const QRect r = view_->cursorRect(at);
    if (r.top() < 0 || r.bottom() > view_->viewport()->height()) {
        QScrollBar *bar = view_->verticalScrollBar();
        bar->setValue(bar->value() + r.center().y() - view_->viewport()->height() / 2);
    }
}

void NativePageSurface::SetZoomFactor(double factor) {
    if (factor == zoom_) return;
    zoom_ = factor;
    ApplyLengths();
}

void NativePageSurface::SetPaper(const QColor &paper) {
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Base, paper);
    // Text the page gives no colour is black on light paper, as a browser's default; the night page
    // gives its own.
    palette.setColor(QPalette::Text, paper.lightness() > 127 ? QColor(Qt::black) : QColor(0xE3, 0xE3, 0xE3));
    view_->setPalette(palette);
}

void NativePageSurface::ReadText(std::function<void(const QString &)> done) const {
    done(WithoutObjects(view_->document()->toPlainText()));
}
