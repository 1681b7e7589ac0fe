#include "display/NativePageSurface.h"

#include "display/RichTextPage.h"
#include "widgets/ErrorBoundary.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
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
    QVariant loadResource(int, const QUrl &) override { return {}; }

protected:
    // Never goes anywhere: the page is only ever written.
    void doSetSource(const QUrl &, QTextDocument::ResourceType) override {}
    void paintEvent(QPaintEvent *event) override {
        QTextBrowser::paintEvent(event);
        QPainter painter(viewport());
        surface_->PaintFrames(painter);
    }

private:
    NativePageSurface *surface_;
};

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
    view_->setDocument(new OfflineDocument(view_));
    view_->document()->setUndoRedoEnabled(false);
    view_->setOpenLinks(false);
    view_->setOpenExternalLinks(false);
    // Selecting with the mouse only: no caret, and links are text.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setTabChangesFocus(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setAccessibleDescription(QString());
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
    TakeFramedRuns();
    ApplyLengths();
    view_->horizontalScrollBar()->setValue(0);
    view_->verticalScrollBar()->setValue(0);
    view_->viewport()->update();
}

void NativePageSurface::TakeFramedRuns() {
    framed_.clear();
    roomAfter_.clear();
    indentedAt_.clear();
    QTextDocument *doc = view_->document();
    // The runs, by the titles the page's framed elements were given.
    struct Piece {
        int start, end;
        QTextCharFormat format;
    };
    std::vector<Piece> titled;
    std::map<int, Run> runs; // by the element's number
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int n = FramedIndex(fragment.charFormat().toolTip());
            if (n < 0) continue;
            const int start = fragment.position(), end = start + fragment.length();
            titled.push_back({start, end, fragment.charFormat()});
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
        const QTextBlock block = doc->findBlock(run.start);
        if (run.start == block.position()) {
            indentedAt_.push_back(run.start);
        } else if (doc->characterAt(run.start - 1) == QChar::LineSeparator) {
            // A frame that starts a line takes its room as an indent: the line becomes a block of its
            // own, which reads as the same line break.
            cursor.setPosition(run.start - 1);
            cursor.setPosition(run.start, QTextCursor::KeepAnchor);
            const QTextCharFormat breakFormat = cursor.charFormat();
            cursor.removeSelectedText();
            cursor.insertBlock(cursor.blockFormat(), breakFormat);
            indentedAt_.push_back(run.start);
        } else {
            roomAfter_.push_back(run.start - 1);
        }
        roomAfter_.push_back(run.end - 1);
    }
    cursor.endEditBlock();
}

void NativePageSurface::ApplyLengths() {
    QTextDocument *doc = view_->document();
    doc->setDefaultFont(PageFont(zoom_, view_));
    doc->setDocumentMargin(kBodyMargin * zoom_);
    const double room = (kFrameMargin + kFrameBorder + kFramePadding) * zoom_;
    if (roomAfter_.empty() && indentedAt_.empty()) return;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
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

std::vector<NativePageSurface::FramePiece> NativePageSurface::FramePieces() const {
    std::vector<FramePiece> pieces;
    QTextDocument *doc = view_->document();
    const QPointF scroll(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value());
    const double room = (kFrameMargin + kFrameBorder + kFramePadding) * zoom_;
    const double inside = (kFrameBorder + kFramePadding) * zoom_;
    for (const Run &run : framed_) {
        const QTextCharFormat format = FormatAt(run.start);
        // The frame holds the run's font's ascent and descent, as a browser's inline box does, with
        // the padding and the border round them.
        const QFontMetricsF metrics(format.font().resolve(doc->defaultFont()), view_->viewport());
        const QColor colour = format.foreground().style() == Qt::NoBrush ? view_->palette().text().color()
                                                                         : format.foreground().color();
        for (QTextBlock block = doc->findBlock(run.start); block.isValid() && block.position() < run.end;
             block = block.next()) {
            const QTextLayout *layout = block.layout();
            if (!layout) continue;
            const int from = std::max(run.start, block.position()) - block.position();
            const int to = std::min(run.end, block.position() + block.length() - 1) - block.position();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int a = std::max(from, line.textStart()),
                          b = std::min(to, line.textStart() + line.textLength());
                if (a >= b) continue;
                const bool first = block.position() + a == run.start, last = block.position() + b == run.end;
                const double left = line.cursorToX(a) - (first ? inside : 0);
                const double right = line.cursorToX(b) - (last ? room - inside : 0);
                const double baseline = line.y() + line.ascent();
                QRectF rect(QPointF(left, baseline - metrics.ascent() - inside),
                            QPointF(right, baseline + metrics.descent() + inside));
                rect.translate(layout->position() - scroll);
                pieces.push_back({rect, first, last, colour});
            }
        }
    }
    return pieces;
}

void NativePageSurface::PaintFrames(QPainter &painter) const {
    if (framed_.empty()) return;
    const double dpr = view_->devicePixelRatioF();
    // A border of at least one device pixel, on whole device pixels, as a browser draws it.
    const double width = std::max(1.0, std::floor(kFrameBorder * zoom_ * dpr)) / dpr;
    painter.setRenderHint(QPainter::Antialiasing);
    for (const FramePiece &piece : FramePieces()) {
        const QRectF outer(QPointF(Snap(piece.rect.left(), dpr), Snap(piece.rect.top(), dpr)),
                           QPointF(Snap(piece.rect.right(), dpr), Snap(piece.rect.bottom(), dpr)));
        const QRectF middle = outer.adjusted(width / 2, width / 2, -width / 2, -width / 2);
        painter.setPen(QPen(piece.colour, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(
            FramePath(middle, kFrameRadius * zoom_ - width / 2, piece.closedLeft, piece.closedRight));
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
