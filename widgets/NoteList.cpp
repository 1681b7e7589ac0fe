/*
 * Wraps a NoteRowsModel and an owner-drawn list view so callers select and read records by NoteRef
 * rather than by row number. The constructor builds the model over the store's notebooks and then
 * the view over it. It forwards the store's reload and extend signals to the model and turns
 * clicks into Chosen. Every selection query reads the view's item index and maps it through the
 * model's Ref or RowOf.
 */
#include "widgets/NoteList.h"

#include "corpus/NotebookStore.h"
#include "widgets/Controls.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/Look.h"
#include "widgets/OwnerDrawList.h"

NoteList::NoteList(const NotebookStore &store, NoteRowsModel::Style style, QWidget *parent,
                   const QString &objectName)
    : QObject(parent), store_(store), rows_(new NoteRowsModel(store.Set(), style, this)),
      view_(MakeRowList(parent, rows_, objectName)) {
    // A notebook read anew may have other headwords: the rows are painted from it again, and the
    // selected record stays selected (the model's reset would clear it).
    connect(&store, &NotebookStore::BookReloaded, this, [this](int book) {
        // Taken before BookChanged and restored afterwards only if that record still has a row;
        // otherwise nothing is selected.
        const NoteRef selected = Selected();
        rows_->BookChanged(book);
        if (selected.isValid() && Selected() != selected) Select(selected);
    });
    connect(&store, &NotebookStore::BookExtended, this, [this](int book) { rows_->ForgetStripes(book); });
    connect(view_, &OwnerDrawList::Click, this, Guarded([this] {
                const NoteRef ref = Selected();
                // A click that leaves no row selected emits nothing.
                if (ref.isValid()) Q_EMIT Chosen(ref);
            }));
}

void NoteList::SetRows(std::vector<NoteRef> rows) {
    rows_->SetRows(std::move(rows));
}

void NoteList::UpdateRows(std::vector<NoteRef> rows) {
    rows_->UpdateRows(std::move(rows));
}

NoteRef NoteList::RefAt(const QPoint &at) const {
    return rows_->Ref(view_->indexAt(at).row());
}

NoteRef NoteList::Selected() const {
    return rows_->Ref(view_->ItemIndex());
}

bool NoteList::Select(NoteRef ref) {
    const int row = rows_->RowOf(ref);
    // A record with no row leaves the selection as it was.
    if (row < 0) return false;
    view_->SetItemIndex(row);
    return true;
}

NoteRef NoteList::StepAfterCapture() {
    bool show = false;
    const int next = rows_->RowAfterCapture(view_->ItemIndex(), show);
    if (next >= 0) view_->SetItemIndex(next);
    // When show is false the caller gets an invalid reference, even if the selection moved to a
    // page header.
    return show ? rows_->Ref(next) : NoteRef();
}

QStringList NoteList::NeighbourScans() const {
    return rows_->NeighbourScans(view_->ItemIndex());
}

NoteRef NoteList::SelectNextWithoutPosition() {
    const int count = rows_->rowCount();
    const int start = view_->ItemIndex();
    for (int i = 1; i <= count; ++i) {
        // The search wraps and tries the current row last: with count 5 and start 3 it tries rows
        // 4, 0, 1, 2 and 3. With no selection it begins at row 0. An empty list skips the loop, so
        // the modulo never divides by zero.
        const int row = ((start < 0 ? -1 : start) + i) % count;
        const NoteRef ref = rows_->Ref(row);
        if (!ref.isValid()) continue;
        const NoteEntry &e = store_.Entry(ref);
        if (!e.isPage && !e.HasPosition()) {
            view_->SetItemIndex(row);
            return ref;
        }
    }
    return NoteRef();
}

void NoteList::SetFontSize(int pixels) {
    const int designFont = DesignPixels(17);
    QFont font = view_->font();
    // A size of zero or less restores the design font. Row height scales by pixels over
    // designFont: if DesignPixels(17) were 17, then 34 pixels would give rows of qRound(21 × 34 /
    // 17) = 42.
    font.setPixelSize(pixels > 0 ? pixels : designFont);
    view_->setFont(font);
    // Rows grow with their text, as the design's 21 pixels do with its 17.
    view_->itemHeight =
        pixels > 0 ? qRound(DesignPixels(21) * double(pixels) / designFont) : DesignPixels(21);
    // Lays the rows out again so the new itemHeight takes effect.
    view_->doItemsLayout();
    view_->viewport()->update();
}

void NoteList::Focus() {
    view_->setFocus(Qt::ShortcutFocusReason);
}
