#include "images/ScanDrag.h"

#include "images/ScanWidgets.h"
#include "images/ViewerMath.h"

#include <QCursor>

void ScanDrag::Press() {
    startPointer_ = QCursor::pos();
    startScroll_ = QPoint(box_->Horz(), box_->Vert());
    dragging_ = true;
}

void ScanDrag::Move() {
    if (!dragging_) return;
    // Screen coordinates: moving the content under the pointer does not feed back into the distance.
    const QPoint pos = QCursor::pos();
    box_->SetHorz(viewer::TruncCoord(double(startScroll_.x()) + startPointer_.x() - pos.x()));
    box_->SetVert(viewer::TruncCoord(double(startScroll_.y()) + startPointer_.y() - pos.y()));
}
