#include "display/EntryView.h"

#include "corpus/Data.h"
#include "display/EntryPage.h"
#include "display/FindBar.h"
#include "display/NativePageSurface.h"
#include "display/NightPage.h"
#include "display/PersonalNoteSection.h"
#include "widgets/ErrorBoundary.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>

namespace {

// The zoom ladder of the page, as readers of web pages step it.
constexpr std::array<double, 13> kZoomSteps{0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                            1.25, 1.5,  1.75, 2.0, 2.5, 3.0};

bool IsCopyKey(QEvent *event) {
    return static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy);
}

} // namespace

EntryView::EntryView(QWidget *parent)
    : QWidget(parent), surface_(new NativePageSurface(this)), findBar_(new FindBar(this)) {
    setObjectName(QStringLiteral("EntryView"));
    QWidget *view = surface_->Widget();
    view->setObjectName(QStringLiteral("WebBrowser1"));
    view->setAccessibleName(QStringLiteral("條目內容"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The find bar is a strip above the page, not over it: the page's first line stays in sight.
    layout->addWidget(findBar_);
    layout->addWidget(view);
    connect(surface_, &PageSurface::DocumentComplete, this, Guarded([this] { DocumentLoaded(); }));
    connect(surface_, &PageSurface::MenuRequested, this,
            Guarded([this](const QPoint &global) { ShowContextMenu(global); }));
    connect(surface_, &PageSurface::FindCounted, this,
            Guarded([this](int active, int total) { FoundText(active, total); }));
    connect(findBar_, &FindBar::FindRequested, this,
            Guarded([this](const QString &text, bool backward) { Find(text, backward); }));
    connect(findBar_, &FindBar::Closed, this, Guarded([this] {
                escapeKey_->setEnabled(false);
                surface_->Find(QString(), false); // takes the marks off the page
                lastFound_.clear();
                surface_->FocusWidget()->setFocus(Qt::OtherFocusReason);
            }));

    // The keys work while the keyboard is anywhere in the page or its find bar.
    const auto addKey = [this](const QKeySequence &keys, auto handler) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, Guarded(handler));
    };
    addKey(QKeySequence::Find, [this] { OpenFindBar(); });
    addKey(QKeySequence(Qt::Key_F3), [this] { FindAgain(false); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { FindAgain(true); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { StepPageZoom(1); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { StepPageZoom(1); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { StepPageZoom(-1); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { StepPageZoom(0); });
    // Esc closes the find bar wherever the keyboard is in the page or the bar.
    escapeKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escapeKey_->setContext(Qt::WidgetWithChildrenShortcut);
    escapeKey_->setEnabled(false);
    connect(escapeKey_, &QShortcut::activated, this, Guarded([this] { findBar_->Close(); }));

    // The page's keys and wheel reach the view or a widget inside it, which it may replace.
    view->installEventFilter(this);
    for (QObject *child : view->children())
        WatchViewChild(child);
    ShowBlank();
}

void EntryView::ShowRecord(int book, const NoteEntry &entry, const QString &highlight) {
    referenceLine_ = entry.isPage ? QString() : EntryReferenceLine(book, entry);
    ShowEntry(entry, highlight);
}

void EntryView::ShowEntry(const NoteEntry &entry, const QString &highlight) {
    shownEntry_ = entry;
    shownHighlight_ = highlight;
    showsEntry_ = !entry.isPage;
    if (entry.isPage)
        ShowBlank();
    else
        WritePage(MarkedBody());
}

void EntryView::Rehighlight(const QString &highlight) {
    if (!showsEntry_ || highlight == shownHighlight_) return;
    // The page is written again whole, with the new marks: the page itself still runs no script.
    shownHighlight_ = highlight;
    WritePage(MarkedBody());
}

QString EntryView::MarkedBody() const {
    // The search marks the reader's note too: a hit found only there shows where it is.
    const QString note = noteOfShown_ ? noteOfShown_() : QString();
    return HighlightWords(BuildEntryPage(shownEntry_) + PersonalNoteSection(note, night_), shownHighlight_);
}

void EntryView::RefreshPersonalNote() {
    if (!showsEntry_) return;
    const QString body = MarkedBody();
    if ((night_ ? WrapNightPage(body) : WrapPage(body)) != lastWrittenPage_) WritePage(body);
}

void EntryView::SetNight(bool night) {
    if (night == night_) return;
    night_ = night;
    surface_->SetPaper(night ? QColor(0x1B, 0x1D, 0x22) : QColor(Qt::white));
    if (showsEntry_) WritePage(MarkedBody());
}

void EntryView::AddBelow(QWidget *strip) {
    // The page keeps every height the strips below it do not need.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->addWidget(strip, 0);
    column->setStretchFactor(surface_->Widget(), 1);
}

void EntryView::ShowBlank() {
    showsEntry_ = false;
    documentReady_ = false;
    hasPendingPage_ = false;
    pendingPage_.clear();
    lastWrittenPage_.clear();
    surface_->GoBlank();
}

void EntryView::WritePage(const QString &body) {
    const QString page = night_ ? WrapNightPage(body) : WrapPage(body);
    lastWrittenPage_ = page;
    lastFound_.clear(); // a new page: the count of the old one no longer holds
    // Until the blank document has loaded there is nothing to write into: keep the page for then.
    if (!documentReady_) {
        pendingPage_ = page;
        hasPendingPage_ = true;
        return;
    }
    surface_->WritePage(page);
}

void EntryView::DocumentLoaded() {
    documentReady_ = true;
    // A new document may come with the view's default zoom: keep the reader's.
    surface_->SetZoomFactor(pageZoom_);
    if (hasPendingPage_) {
        hasPendingPage_ = false;
        surface_->WritePage(pendingPage_);
        pendingPage_.clear();
    }
}

void EntryView::SetPageZoom(double factor) {
    if (!(factor > 0)) // also not a number
        factor = 1.0;
    factor = qBound(kZoomSteps.front(), factor, kZoomSteps.back());
    pageZoom_ = factor;
    surface_->SetZoomFactor(factor);
}

void EntryView::StepPageZoom(int direction) {
    double next = 1.0;
    if (direction > 0) {
        next = kZoomSteps.back();
        for (double step : kZoomSteps)
            if (step > pageZoom_ + 1e-6) {
                next = step;
                break;
            }
    } else if (direction < 0) {
        next = kZoomSteps.front();
        for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
            if (*it < pageZoom_ - 1e-6) {
                next = *it;
                break;
            }
    }
    SetPageZoom(next);
}

void EntryView::OpenFindBar() {
    findBar_->Open();
    escapeKey_->setEnabled(true);
    if (!findBar_->Text().isEmpty()) Find(findBar_->Text(), false);
}

void EntryView::FindAgain(bool backward) {
    if (findBar_->Text().isEmpty()) {
        OpenFindBar();
        return;
    }
    if (findBar_->isHidden()) {
        findBar_->show();
        escapeKey_->setEnabled(true);
    }
    Find(findBar_->Text(), backward);
}

bool EntryView::IsFindBarOpen() const {
    return findBar_->isVisible();
}

void EntryView::Find(const QString &text, bool backward) {
    lastFound_ = text;
    surface_->Find(text, backward);
    if (text.isEmpty()) findBar_->ShowCount(0, 0);
}

void EntryView::FoundText(int active, int total) {
    // Results of a search closed or replaced since are not this bar's.
    if (lastFound_.isEmpty() || lastFound_ != findBar_->Text()) return;
    findBar_->ShowCount(active, total);
}

void EntryView::CopySelection() {
    // Plain text only: the page's markup and colours stay out of whatever it is pasted into.
    const QString text = surface_->SelectedText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void EntryView::ShowContextMenu(const QPoint &global) {
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("EntryPageMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(QStringLiteral("複製"), this, Guarded([this] { CopySelection(); }));
    copy->setObjectName(QStringLiteral("CopyAction"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!surface_->SelectedText().isEmpty());
    QAction *selectAll =
        menu->addAction(QStringLiteral("全選"), this, Guarded([this] { surface_->SelectAll(); }));
    selectAll->setObjectName(QStringLiteral("SelectAllAction"));
    selectAll->setShortcut(QKeySequence::SelectAll);
    QAction *reference = menu->addAction(QStringLiteral("複製引用"), this, Guarded([this] {
                                             if (copyReference_)
                                                 copyReference_();
                                             else
                                                 QApplication::clipboard()->setText(referenceLine_);
                                         }));
    reference->setObjectName(QStringLiteral("CopyReferenceAction"));
    reference->setEnabled(!referenceLine_.isEmpty());
    if (!menuActions_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(menuActions_);
    }
    menu->popup(global);
}

void EntryView::WatchViewChild(QObject *child) {
    if (child->isWidgetType()) child->installEventFilter(this);
}

bool EntryView::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == surface_->Widget()) WatchViewChild(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::ShortcutOverride:
        // The view would copy its rich text itself: claim the key so that it comes to us.
        if (IsCopyKey(event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (IsCopyKey(event)) {
            try {
                CopySelection();
            } catch (...) {
                ShowCurrentError();
            }
            return true;
        }
        break;
    case QEvent::Wheel:
        if (static_cast<QWheelEvent *>(event)->modifiers().testFlag(Qt::ControlModifier)) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (delta != 0) {
                try {
                    StepPageZoom(delta > 0 ? 1 : -1);
                } catch (...) {
                    ShowCurrentError();
                }
            }
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
