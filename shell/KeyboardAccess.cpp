/*
 * Keyboard help for a window divided into panes. FocusRing draws a frame around whichever listed
 * pane holds the focus, following the application's focus changes and that pane's moves, resizes
 * and hiding. InstallContextMenuKeys makes Shift+F10 and the Menu key open a context menu for the
 * focused control, or for the widget paired with the pane that holds it. OrderPanes rewrites the
 * tab order so that controls outside every pane come first, followed by each pane's controls
 * together, in the order the panes are listed.
 */
#include "shell/KeyboardAccess.h"

#include "widgets/ErrorBoundary.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QShortcut>

namespace {

bool Inside(const QWidget *w, const QWidget *pane) {
    return w && (w == pane || pane->isAncestorOf(w));
}

constexpr int kRingWidth = 2;

} // namespace

FocusRing::FocusRing(QWidget *window, std::vector<QWidget *> panes)
    : QWidget(window), panes_(std::move(panes)) {
    // The ring sits above the panes without taking clicks or focus from them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("focusRing"));
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { Follow(now); });
}

void FocusRing::Follow(QWidget *focus) {
    QWidget *around = nullptr;
    for (QWidget *pane : panes_)
        if (Inside(focus, pane)) around = pane;
    // Nothing changes while the focus moves within the same pane; the event filter moves only when
    // the pane changes.
    if (pane_ == around) return;
    if (pane_) pane_->removeEventFilter(this);
    pane_ = around;
    if (!pane_) {
        hide();
        return;
    }
    pane_->installEventFilter(this);
    Place();
    show();
    raise();
}

void FocusRing::Place() {
    if (!pane_) return;
    // The ring is a child of the window, so the pane's origin is mapped into the window's
    // coordinates.
    const QPoint at = pane_->mapTo(parentWidget(), QPoint(0, 0));
    setGeometry(QRect(at, pane_->size()));
    // Only the border is the ring's: the pane underneath stays reachable and visible.
    const QRect inner = rect().adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
    setMask(QRegion(rect()).subtracted(QRegion(inner)));
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event) {
    if (watched == pane_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) Place();
    if (watched == pane_ && event->type() == QEvent::Hide) hide();
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), kRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The 2-pixel pen is centred on the rect inset by 1, so the stroke covers exactly the outer 2
    // pixels the mask leaves: on a 100 x 50 ring, pixels 0 to 2 on each side.
    painter.drawRect(
        QRectF(rect()).adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0, -kRingWidth / 2.0));
}

void InstallContextMenuKeys(QWidget *window, std::vector<std::pair<QWidget *, QWidget *>> targets) {
    const auto open = [window, targets] {
        QWidget *focus = QApplication::focusWidget();
        // Focus in another window, such as a dialog, is left alone.
        if (!focus || focus->window() != window) return;
        QWidget *target = focus;
        for (const auto &[pane, shower] : targets)
            if (Inside(focus, pane)) target = shower;
        // As the toolkit does for the Menu key: a context menu event from the keyboard, at the middle
        // of the control (a custom menu policy turns it into the control's signal).
        const QPoint middle = target->rect().center();
        if (target->contextMenuPolicy() == Qt::CustomContextMenu) {
            // The control's own menu, asked for as its pointer's would be.
            Q_EMIT target->customContextMenuRequested(middle);
            return;
        }
        QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, target->mapToGlobal(middle));
        QCoreApplication::sendEvent(target, &event);
    };
    for (const QKeySequence &keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, Guarded(open));
    }
}

void OrderPanes(QWidget *window, const std::vector<QWidget *> &panes) {
    // Group i+1 gathers the tab stops inside panes[i], with the last containing pane winning as it
    // does in FocusRing.
    std::vector<std::vector<QWidget *>> groups(panes.size() + 1); // [0]: outside every pane
    QWidget *w = window;
    // Walks the focus chain once round, from the window back to itself.
    do {
        w = w->nextInFocusChain();
        if (w->window() != window || qobject_cast<FocusRing *>(w) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        size_t group = 0;
        for (size_t i = 0; i < panes.size(); ++i)
            if (Inside(w, panes[i])) group = i + 1;
        // Within a group the chain's order is kept: with panes A and B and a chain x, a1, b1, a2,
        // the result is x, a1, a2, b1.
        groups[group].push_back(w);
    } while (w != window);
    QWidget *previous = nullptr;
    for (const auto &group : groups)
        for (QWidget *next : group) {
            if (previous) QWidget::setTabOrder(previous, next);
            previous = next;
        }
}
