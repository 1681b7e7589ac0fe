#pragma once
// An entry page made ready for Qt's rich text, so that it reads the page as a browser does: pure
// string functions, no window needed.
//
// A browser takes "<" as the start of a tag only before a letter, "/", "!" or "?"; anywhere else it is
// text ("5 < 6", and the "<" before a highlight that broke a "<br>": "<<span class='search'>br</span>>"
// shows "<", a framed "br" and ">"). Qt's reader would take it as a tag and lose the text after it, so
// such a "<" is written as "&lt;". An end tag that a browser drops ("</>", "</ x>") is dropped, as are
// html, head and body tags inside the body; "</br>" is a line break; an element that has no content
// ("<link>") is closed where it stands, as Qt's reader would take it to hold the rest of the page.
//
// Qt's rich text has no frames round inline text, nor padding round a block: the view draws them
// itself. Every element whose class list holds "search" is given a title naming it (FramedTitle), and
// the reader's note (class "mynote", PersonalNoteSection) one of its own (NoteBoxTitle); Qt keeps a
// title on each character of the element's text, the view finds the runs and blocks by it and takes
// the titles off again.

#include <QString>

// The page with every stray "<" escaped, every framed element titled (the n-th FramedTitle(n)) and
// the reader's note titled NoteBoxTitle().
QString RichTextPage(const QString &page);

// The title given to the n-th framed element (from 0); a character no text of the notes holds first.
QString FramedTitle(int n);
// The title given to the reader's note.
QString NoteBoxTitle();
// n for a framed element's title, -1 for any other.
int FramedIndex(const QString &title);
