#pragma once
// The entry page in a web view (WebHost): pages written into a blank document by a script of the
// program's own, while the page's own scripts stay off. The blank document loads in the view's own
// time: until it has been drawn, a sheet of paper lies over the view, so that the pane turns blank in
// the same frame as the rest of the window changes.

#include "display/PageSurface.h"

#include <QColor>

class QWebEngineFindTextResult;
class QWebEngineView;

class WebPageSurface : public PageSurface {
    Q_OBJECT
public:
    // The view and its cover are made as children of `pane`.
    explicit WebPageSurface(QWidget *pane);

    QWidget *Widget() const override;
    QWidget *FocusWidget() const override;
    void GoBlank() override;
    void WritePage(const QString &page) override;
    QString SelectedText() const override;
    void SelectAll() override;
    void Find(const QString &text, bool backward) override;
    void SetZoomFactor(double factor) override;
    double ZoomFactor() const override;
    void SetPaper(const QColor &paper) override;
    void ReadText(std::function<void(const QString &)> done) const override;

    QWebEngineView *View() const { return view_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Loaded();
    void TitleChanged(const QString &title);
    void HideCoverAtNextPaint();
    void HideCoverAfter(int ms);
    void WatchViewChild(QObject *child);

    QWebEngineView *view_;
    class BlankSheet *cover_;
    bool coverWaitsForPaint_ = false; // the blank document has been drawn; the view's next paint shows it
    bool wroteSinceBlank_ = false;
    int blankLoads_ = 0;
};
