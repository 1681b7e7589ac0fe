#pragma once
// The entry page on Qt's own rich text: a QTextBrowser over a document of the page's own. No script
// and no network by construction: the rich text runs nothing, the view and its document load no
// resource (a picture or a style sheet the notes name stays empty), and a link opens nothing. A page
// written shows in the same frame, so the blank page needs no cover.
//
// The page is read as a browser reads it (RichTextPage). What Qt's rich text draws otherwise than a
// browser, the view draws itself, as a browser draws an inline box: a background of the text's classes
// covers its font's ascent and descent (Qt would fill the whole line), and the frame round highlighted
// text (1 px, rounded corners of 5 px) lies round them with its padding; its padding and margin (2 px
// each) take room in the line as they do in a browser, as space after the character before the run
// and after its last character (at the start of a line, as the line's indent). Every length follows
// the zoom, as a browser's page zoom scales every length.

#include "display/PageSurface.h"

#include <QBrush>
#include <QFont>
#include <vector>

class QPainter;
class QTextBrowser;
class QTextCharFormat;

class NativePageSurface : public PageSurface {
    Q_OBJECT
public:
    // The view is made as a child of `pane`.
    explicit NativePageSurface(QWidget *pane);

    QWidget *Widget() const override;
    QWidget *FocusWidget() const override;
    void GoBlank() override;
    void WritePage(const QString &page) override;
    QString SelectedText() const override;
    void SelectAll() override;
    void Find(const QString &text, bool backward) override;
    void SetZoomFactor(double factor) override;
    double ZoomFactor() const override { return zoom_; }
    void SetPaper(const QColor &paper) override;
    void ReadText(std::function<void(const QString &)> done) const override;

    // Paints what Qt's rich text leaves to the view: the text's backgrounds under it, the frames over it.
    void PaintUnder(QPainter &painter) const;
    void PaintOver(QPainter &painter) const;

private:
    struct Run {
        int start; // document positions, end exclusive
        int end;
    };
    struct Background {
        Run run;
        QBrush brush;
    };
    // The part of a run on one line of the layout, in the document's coordinates.
    struct LinePiece {
        double left, right, baseline;
        bool first, last; // the run starts, ends on this line
        QFont font;
    };
    std::vector<LinePiece> LinePieces(const Run &run) const;
    void TrimBlockEnds();
    void LinesIntoBlocks();
    void TakeTitled();
    void TakeBackgrounds();
    void ApplyLengths();
    QTextCharFormat FormatAt(int position) const;
    void MarkMatches();

    QTextBrowser *view_;
    double zoom_ = 1.0;
    std::vector<Run> framed_;
    std::vector<Background> backgrounds_;
    Run noteBox_{-1, -1}; // the reader's note: from its first block's start to its last one's end
    QBrush noteGround_;
    std::vector<int> roomAfter_;  // positions of characters followed by a frame's margin (twice: twice)
    std::vector<int> indentedAt_; // positions of blocks whose first line starts with a frame
    QString findText_;
    std::vector<Run> matches_;
    int activeMatch_ = -1;
};
