#include "display/WebPageSurface.h"

#include "display/WebHost.h"
#include "widgets/ErrorBoundary.h"

#include <QChildEvent>
#include <QPainter>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

// White paper painted by hand: a widget that fills its background itself would count as opaque, and
// the view under it would not be painted, so it would never be seen to catch up.
class BlankSheet : public QWidget {
public:
    using QWidget::QWidget;
    QColor paper = Qt::white;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), paper); }
};

namespace {

// The title the blank document takes once its `load`-th load has been drawn.
QString BlankMark(int load) {
    return QStringLiteral("velmora-blank-%1").arg(load);
}

} // namespace

WebPageSurface::WebPageSurface(QWidget *pane)
    : PageSurface(pane), view_(CreateWebView(pane)), cover_(new BlankSheet(pane)) {
    cover_->setObjectName(QStringLiteral("blankCover"));
    cover_->hide();
    connect(view_, &QWebEngineView::loadFinished, this, Guarded([this] { Loaded(); }));
    connect(view_, &QWebEngineView::titleChanged, this,
            Guarded([this](const QString &title) { TitleChanged(title); }));
    connect(view_->page(), &QWebEnginePage::findTextFinished, this,
            Guarded([this](const QWebEngineFindTextResult &result) {
                Q_EMIT FindCounted(result.activeMatch(), result.numberOfMatches());
            }));
    // The view's own menu would offer navigation and "view source": the pane's has only what fits.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint &at) { Q_EMIT MenuRequested(view_->mapToGlobal(at)); }));
    // The view draws into a child widget of its own, which it may replace: its paints are watched.
    view_->installEventFilter(this);
    for (QObject *child : view_->children())
        WatchViewChild(child);
}

QWidget *WebPageSurface::Widget() const {
    return view_;
}

QWidget *WebPageSurface::FocusWidget() const {
    return view_->focusProxy() ? view_->focusProxy() : view_;
}

void WebPageSurface::WatchViewChild(QObject *child) {
    if (child->isWidgetType()) child->installEventFilter(this);
}

void WebPageSurface::GoBlank() {
    wroteSinceBlank_ = false;
    cover_->setGeometry(view_->geometry());
    cover_->show();
    cover_->raise();
    coverWaitsForPaint_ = false;
    ++blankLoads_;
    view_->setUrl(BlankPageUrl());
}

void WebPageSurface::WritePage(const QString &page) {
    wroteSinceBlank_ = true;
    view_->page()->runJavaScript(DocumentWriteScript(page), QWebEngineScript::ApplicationWorld);
    // Written before the blank document was drawn: the page itself is what the sheet waits for.
    if (cover_->isVisible() && !coverWaitsForPaint_) HideCoverAtNextPaint();
}

void WebPageSurface::Loaded() {
    coverWaitsForPaint_ = false;
    Q_EMIT DocumentComplete(); // a page kept for this moment is written now
    if (!cover_->isVisible() || wroteSinceBlank_) return;
    // The load signal comes before the view has a frame of the blank document: the sheet stays until
    // the page says it has drawn that frame and the view has painted after that. A view out of sight
    // draws no frames; the sheet goes after a while all the same.
    view_->page()->runJavaScript(PaintedMarkScript(BlankMark(blankLoads_)),
                                 QWebEngineScript::ApplicationWorld);
    HideCoverAfter(1000);
}

void WebPageSurface::TitleChanged(const QString &title) {
    if (cover_->isVisible() && title == BlankMark(blankLoads_)) HideCoverAtNextPaint();
}

void WebPageSurface::HideCoverAtNextPaint() {
    coverWaitsForPaint_ = true;
    // Should the view have painted its latest frame already, no paint comes: the sheet goes anyway.
    HideCoverAfter(250);
}

void WebPageSurface::HideCoverAfter(int ms) {
    // Only for this blank load: a later blank page keeps its sheet until it has been drawn itself.
    QTimer::singleShot(ms, cover_, [this, load = blankLoads_] {
        if (load == blankLoads_) cover_->hide();
    });
}

QString WebPageSurface::SelectedText() const {
    return view_->selectedText();
}

void WebPageSurface::SelectAll() {
    view_->page()->triggerAction(QWebEnginePage::SelectAll);
}

void WebPageSurface::Find(const QString &text, bool backward) {
    view_->page()->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void WebPageSurface::SetZoomFactor(double factor) {
    view_->setZoomFactor(factor);
}

double WebPageSurface::ZoomFactor() const {
    return view_->zoomFactor();
}

void WebPageSurface::SetPaper(const QColor &paper) {
    cover_->paper = paper;
    view_->page()->setBackgroundColor(paper); // the blank page of a page record too
}

void WebPageSurface::ReadText(std::function<void(const QString &)> done) const {
    view_->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                 QWebEngineScript::ApplicationWorld,
                                 [done = std::move(done)](const QVariant &text) { done(text.toString()); });
}

bool WebPageSurface::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
        if (watched == view_) cover_->setGeometry(view_->geometry());
        break;
    case QEvent::Paint:
        if (coverWaitsForPaint_ && watched != view_) {
            coverWaitsForPaint_ = false;
            QTimer::singleShot(0, cover_, &QWidget::hide);
        }
        break;
    case QEvent::ChildAdded:
        if (watched == view_) WatchViewChild(static_cast<QChildEvent *>(event)->child());
        break;
    default:
        break;
    }
    return PageSurface::eventFilter(watched, event);
}
