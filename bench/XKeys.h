#pragma once
// Keys sent as X input, as a person's keyboard sends them: through the server's XTEST extension (the
// library xdotool uses, loaded when first asked for), on a connection of its own: one thread at a time
// may use it, the window's or another.

#include <QtGlobal>

#include <memory>

class XKeys {
public:
    XKeys();
    ~XKeys();
    // False without a display or without the XTEST library: nothing can be sent.
    bool Ok() const;
    // Gives the keyboard to a top-level window (its winId()), as a click on it would.
    void Focus(quintptr window);
    // Ctrl+V.
    void Paste();
    void Backspace();

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};
