/*
 * Draws a red dot on the overlay at a natural-size position, scaled by the zoom the callback
 * reports, and removes it after three seconds or on the next Show. Clear stops the timer and
 * paints the whole overlay white. FollowZoom repaints only while the timer runs.
 */
#include "images/ScanMarker.h"

#include "images/ScanWidgets.h"
#include "images/ViewerMath.h"
#include "widgets/ErrorBoundary.h"

#include <QTimer>

ScanMarker::ScanMarker(PointOverlay *overlay, std::function<float()> zoom, QObject *parent)
    : QObject(parent), overlay_(overlay), zoom_(std::move(zoom)), timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("Timer"));
    timer_->setInterval(3000);
    // A repeating timer switched off at its first tick: one shot per marker.
    connect(timer_, &QTimer::timeout, this, Guarded([this] { Clear(); }));
}

void ScanMarker::Show(QPoint natural) {
    // Clearing first leaves a single dot and restarts the three seconds.
    Clear();
    position_ = natural;
    Draw();
    timer_->start();
}

void ScanMarker::Clear() {
    timer_->stop();
    overlay_->SetBrushColor(Qt::white);
    overlay_->FillRect(QRect(0, 0, overlay_->width(), overlay_->height()));
}

bool ScanMarker::IsShown() const {
    return overlay_->ShapeCount() > 0;
}

void ScanMarker::FollowZoom() {
    // After the timeout or a Clear, a change of zoom draws nothing.
    if (!timer_->isActive() || !IsShown()) return;
    overlay_->SetBrushColor(Qt::white);
    overlay_->FillRect(QRect(0, 0, overlay_->width(), overlay_->height()));
    Draw();
}

void ScanMarker::Draw() {
    overlay_->SetPenColor(QColor(0xFF, 0x00, 0x00));
    overlay_->SetBrushColor(QColor(0xFF, 0x00, 0x00));
    // The rectangle comes from the natural position and the current zoom, so the same position
    // lands elsewhere after zooming.
    overlay_->Ellipse(viewer::MarkerRect(position_.x(), position_.y(), zoom_()));
}
