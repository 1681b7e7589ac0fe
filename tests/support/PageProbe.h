#pragma once
// Reading the entry page back through its view, whichever view shows it: its text as a reader sees it
// and the widget that takes its keys.

#include "display/EntryView.h"
#include "display/PageSurface.h"

#include <QElapsedTimer>
#include <QString>
#include <QtTest>
#include <memory>
#include <optional>

// The page's text, waited for when the view hands it over later ("" when it does not within 10 s).
inline QString PageText(const PageSurface *surface) {
    // Shared with the view's answer, which may come after this has given up.
    auto text = std::make_shared<std::optional<QString>>();
    surface->ReadText([text](const QString &t) { *text = t; });
    QElapsedTimer clock;
    clock.start();
    while (!text->has_value() && clock.elapsed() < 10000)
        QTest::qWait(10);
    return text->value_or(QString());
}

inline QString PageText(const EntryView *page) {
    return PageText(page->Surface());
}

// The widget the page takes its keys, clicks and wheel through.
inline QWidget *PageInput(const EntryView *page) {
    return page->Surface()->FocusWidget();
}
