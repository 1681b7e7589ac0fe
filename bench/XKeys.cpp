/*
 * Sends key presses to X through XTEST on a display connection the object opens for itself. The
 * XTEST function is looked up at run time from libXtst, so the program needs no link to it; Ok
 * reports whether both the display and the function were found. Focus raises and focuses a window,
 * then Paste and Backspace send their strokes to whatever holds the keyboard.
 */
#include "bench/XKeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

struct XKeys::Connection {
    using FakeKey = int (*)(Display *, unsigned int, int, unsigned long);
    Display *display = nullptr;
    FakeKey fake = nullptr;

    // Presses the modifier, presses and releases the key, then releases the modifier; a keysym
    // with no keycode gives 0, and a modifier of 0 is skipped.
    void Stroke(KeySym key, KeySym modifier) {
        const unsigned int mod = modifier != NoSymbol ? XKeysymToKeycode(display, modifier) : 0;
        const unsigned int code = XKeysymToKeycode(display, key);
        if (mod) fake(display, mod, True, CurrentTime);
        fake(display, code, True, CurrentTime);
        fake(display, code, False, CurrentTime);
        if (mod) fake(display, mod, False, CurrentTime);
        // Sends the queued requests now rather than when the buffer next flushes.
        XFlush(display);
    }
};

XKeys::XKeys() : x_(std::make_unique<Connection>()) {
    x_->display = XOpenDisplay(nullptr);
    if (void *library = dlopen("libXtst.so.6", RTLD_NOW))
        x_->fake = reinterpret_cast<Connection::FakeKey>(dlsym(library, "XTestFakeKeyEvent"));
}

XKeys::~XKeys() {
    if (x_->display) XCloseDisplay(x_->display);
}

bool XKeys::Ok() const {
    return x_->display && x_->fake;
}

void XKeys::Focus(quintptr window) {
    XRaiseWindow(x_->display, Window(window));
    XSetInputFocus(x_->display, Window(window), RevertToParent, CurrentTime);
    // Waits until the server has handled the raise and focus, so that keys sent next reach this
    // window.
    XSync(x_->display, False);
}

void XKeys::Paste() {
    x_->Stroke(XK_v, XK_Control_L);
}

void XKeys::Backspace() {
    x_->Stroke(XK_BackSpace, NoSymbol);
}
