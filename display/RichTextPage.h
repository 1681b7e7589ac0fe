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
// Qt's rich text has no frames round inline text: the view draws them itself. Every element whose
// class list holds "search" is given a title naming it (FramedTitle), which Qt keeps on each character
// of its text; the view finds the framed runs by it and takes the titles off again.

#include <QString>

// The page with every stray "<" escaped and every framed element titled, the n-th FramedTitle(n).
QString RichTextPage(const QString &page);

// The title given to the n-th framed element (from 0); a character no text of the notes holds first.
QString FramedTitle(int n);
// n for a title given by RichTextPage, -1 for any other.
int FramedIndex(const QString &title);
