#pragma once
// Scrolling the scan by dragging it with the left button: the page follows the pointer.

#include <QPoint>

class ScrollBoxArea;

class ScanDrag {
public:
    explicit ScanDrag(ScrollBoxArea *box) : box_(box) {}
    void Press();
    void Move();
    // The drag ends (the button is let go, or a double click takes over).
    void Release() { dragging_ = false; }

private:
    ScrollBoxArea *box_;
    bool dragging_ = false;
    QPoint startPointer_;
    QPoint startScroll_;
};
