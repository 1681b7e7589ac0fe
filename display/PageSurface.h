#pragma once
// The view the entry page pane shows its pages in, with what the pane asks of it: a blank page to go
// to, the moment its document can be written into, one whole page written and closed, and what a
// reader does with the page shown (select, copy, find, zoom). The pane keeps the pages, the keys, the
// find bar and the menu; a view only shows.

#include <QObject>
#include <QString>
#include <functional>

class QColor;
class QPoint;
class QWidget;

class PageSurface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The view's widget in the pane's layout.
    virtual QWidget *Widget() const = 0;
    // The widget that holds the keyboard while the page has it (the view may draw into a child).
    virtual QWidget *FocusWidget() const = 0;

    // Goes to the blank page; DocumentComplete follows once a page can be written into it (at once
    // or from the event loop).
    virtual void GoBlank() = 0;
    // Replaces what is shown with `page` in one write and closes the document: it shows from its top.
    // Only after DocumentComplete.
    virtual void WritePage(const QString &page) = 0;

    // The selection as plain text, line breaks as "\n".
    virtual QString SelectedText() const = 0;
    virtual void SelectAll() = 0;
    // Finds `text` in the page, ignoring case: the next match (or the previous one) after the active
    // one, the first when the text is new; every match marked. FindCounted follows. An empty text
    // takes the marks off.
    virtual void Find(const QString &text, bool backward) = 0;

    virtual void SetZoomFactor(double factor) = 0;
    virtual double ZoomFactor() const = 0;
    // The colour shown where the page draws nothing (all of the blank page).
    virtual void SetPaper(const QColor &paper) = 0;
    // The page's text as a reader sees it, line breaks as "\n", handed to `done` at once or later.
    virtual void ReadText(std::function<void(const QString &)> done) const = 0;

Q_SIGNALS:
    void DocumentComplete();
    // The matches of the last Find: which one is active (from 1) and how many there are.
    void FindCounted(int active, int total);
    // The page's context menu is asked for at `global` (screen coordinates).
    void MenuRequested(const QPoint &global);
};
