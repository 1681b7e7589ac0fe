#pragma once
// The red dot at the position of the entry shown. It stays three seconds, follows the zoom meanwhile,
// and goes at once when another entry or another page is shown.

#include <QObject>
#include <QPoint>
#include <functional>

class PointOverlay;
class QTimer;

class ScanMarker : public QObject {
    Q_OBJECT
public:
    // `zoom` tells the scan's present zoom factor.
    ScanMarker(PointOverlay *overlay, std::function<float()> zoom, QObject *parent);

    // The dot at `natural` (the scan's own pixels), for the next three seconds.
    void Show(QPoint natural);
    void Clear();
    bool IsShown() const;
    // The zoom changed: a dot still shown is drawn again where its position now lies; its time runs on.
    void FollowZoom();

private:
    void Draw();

    PointOverlay *overlay_;
    std::function<float()> zoom_;
    QTimer *timer_;
    QPoint position_;
};
