// Keyboard and mouse: the toolkit's keys as the program's codes, the windows' key preview, and
// the keys and clicks that tests send.
#include "platform/FormsHost.h"
#include "platform/KeyCodes.h"
#include "platform/TestSeams.h"
#include <QGraphicsView>
#include <QKeySequence>
#include <QWindow>

namespace formsHost {
// Turns toolkit key events into the program's key codes and hands them to a window's handlers from
// a filter on its native window, ahead of the widgets. The SendHost functions and SendShownMouse
// build toolkit events and send them to that same native window, so they take the path of real
// input. The Simulate functions call a handler directly and skip translation and preview. The
// order of tests in virtualKey matters: keypad first, then letters and digits, the digit row by
// scan code, and named keys last.
int virtualKey(const QKeyEvent* e) {
    int k = e->key();
    bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (keypad) {
        // The toolkit gives both digit blocks the same key values, so the keypad must be tested
        // before the main digits: keypad 5 gives 96 + 5 = 101, main 5 gives 48 + 5 = 53.
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return KEY_NUMPAD0 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk: return KEY_MULTIPLY;
        case Qt::Key_Plus: return KEY_ADD;
        case Qt::Key_Minus: return KEY_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return KEY_DECIMAL;
        case Qt::Key_Slash: return KEY_DIVIDE;
        // Keypad Enter and the keypad's arrows fall through and get the same codes as their
        // main-block twins.
        default: break;
        }
    }
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return KEY_A + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return KEY_0 + (k - Qt::Key_0);
    // The digit row with Shift still names its digit key (X keycodes 10..19 are 1..9, 0).
    quint32 scan = e->nativeScanCode();
    // Shift+2 on a US layout arrives as Key_At with scan code 11, which gives 49 + 1 = 50, the
    // code of 2. This has to come before the switch, which would answer KEY_AT.
    if (scan >= 10 && scan <= 19 && !keypad) return scan == 19 ? KEY_0 : KEY_1 + int(scan - 10);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return KEY_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return KEY_BACK;
    case Qt::Key_Clear: return KEY_CLEAR;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab, so both give the one code.
    case Qt::Key_Backtab: return KEY_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KEY_RETURN;
    case Qt::Key_Shift: return KEY_SHIFT;
    case Qt::Key_Control: return KEY_CONTROL;
    case Qt::Key_Alt: return KEY_MENU;
    case Qt::Key_Pause: return KEY_PAUSE;
    case Qt::Key_CapsLock: return KEY_CAPITAL;
    case Qt::Key_Escape: return KEY_ESCAPE;
    case Qt::Key_Space: return KEY_SPACE;
    case Qt::Key_PageUp: return KEY_PRIOR;
    case Qt::Key_PageDown: return KEY_NEXT;
    case Qt::Key_End: return KEY_END;
    case Qt::Key_Home: return KEY_HOME;
    case Qt::Key_Left: return KEY_LEFT;
    case Qt::Key_Up: return KEY_UP;
    case Qt::Key_Right: return KEY_RIGHT;
    case Qt::Key_Down: return KEY_DOWN;
    case Qt::Key_Insert: return KEY_INSERT;
    case Qt::Key_Delete: return KEY_DELETE;
    case Qt::Key_Semicolon: return KEY_SEMICOLON;
    case Qt::Key_Comma: return KEY_COMMA;
    case Qt::Key_Minus: return KEY_MINUS;
    case Qt::Key_Period: return KEY_PERIOD;
    case Qt::Key_Slash: return KEY_SLASH;
    case Qt::Key_At: return KEY_AT;
    case Qt::Key_BracketLeft: return KEY_BRACKETLEFT;
    case Qt::Key_Backslash: return KEY_BACKSLASH;
    case Qt::Key_BracketRight: return KEY_BRACKETRIGHT;
    default: return 0;
    }
}
} // namespace formsHost
using namespace formsHost;

namespace {
// Sees every key of a window before its controls do (key preview).
struct KeyPreview : QObject {
    // Not owned. Each key event reads it, so the form must outlive the filter's use.
    Form* form;
    explicit KeyPreview(Form* f) : form(f) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // The window's own keys for its scale are not the program's.
        if (e->type() == QEvent::KeyPress && pixelKey(form, k)) return true;
        int vk = virtualKey(k);
        // Tested after the scale keys, so those work even in a window without key preview.
        if (!form->keyPreview()) return false;
        if (e->type() == QEvent::KeyPress) {
            // A held key repeats its key-down, as the player's system does.
            if (vk != 0 && form->onKeyDown) form->onKeyDown(vk);
        } else if (!k->isAutoRepeat()) {
            // The releases between auto-repeats are not real releases.
            if (form->onKeyUp) form->onKeyUp(vk);
        }
        // The handlers only look on: the event still goes to the focused widget. Only a scale key
        // is swallowed.
        return false;
    }
};
} // namespace

namespace formsHost {
void installPreview(Form* f, QWidget* q) {
    q->winId(); // creates the native window so that its events can be watched
    // The property marks a widget that already has its filter. A second one would call the
    // handlers twice for each key, and SendHostKey comes here on every call.
    if (q->windowHandle() && !q->property("kdPreview").toBool()) {
        // Owned by the window, so that it goes when the window goes.
        auto* preview = new KeyPreview(f);
        preview->setParent(q->windowHandle());
        q->windowHandle()->installEventFilter(preview);
        q->setProperty("kdPreview", true);
    }
}
} // namespace formsHost

// Takes a program code such as KEY_RETURN, not a toolkit key, and ignores the form's keyPreview
// setting.
void SimulateKeyDown(Form& f, int key) {
    if (f.onKeyDown) f.onKeyDown(key);
}
void SimulateKeyUp(Form& f, int key) {
    if (f.onKeyUp) f.onKeyUp(key);
}
void SimulateMouseDown(Form& f, int button) {
    if (f.onMouseDown) f.onMouseDown(button);
}
void SimulateMouseUp(Form& f, int button) {
    if (f.onMouseUp) f.onMouseUp(button);
}
// A true result from onQueryUnload keeps the window open; without a handler it is hidden at once.
void SimulateClose(Form& f) {
    if (!f.onQueryUnload || !f.onQueryUnload(CLOSE_BY_USER)) topOf(f)->hide();
}

// Unlike Widget::mouseDown, this reaches a disabled control too and does not go on to the form's
// handler.
void SimulateMouseDown(Control& c, int button) {
    if (c.onMouseDown) c.onMouseDown(button);
}
void SimulateMouseUp(Control& c, int button) {
    if (c.onMouseUp) c.onMouseUp(button);
}
void SimulateMouseMove(Control& c) {
    if (c.onMouseMove) c.onMouseMove();
}

void SendHostKey(Form& f, const std::string& keyName, bool press, bool keypad, bool autoRepeat) {
    QKeySequence seq = QKeySequence::fromString(QString::fromStdString(keyName));
    // Only the first chord of the name counts; a name that yields no chord sends key 0.
    int key = seq.isEmpty() ? 0 : seq[0].key();
    Qt::KeyboardModifiers mods = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    if (!seq.isEmpty()) mods |= seq[0].keyboardModifiers(); // "Ctrl+=", "Alt+Return"
    // A one-character key types its character (unshifted) into the focused control.
    QString text = keyName.size() == 1 && keyName[0] > ' ' && keyName[0] < 0x7F
                       ? QString::fromStdString(keyName).toLower()
                       : QString();
    // This event carries no native scan code, so the digit-row rule of virtualKey does not apply;
    // SendHostKeyAt is the one that exercises it.
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text, autoRepeat);
    // Must precede the send: it also creates the native window the event is sent to.
    installPreview(&f, topOf(f));
    QCoreApplication::sendEvent(topOf(f)->windowHandle(), &e);
}

void SendHostKeyAt(Form& f, int position, const std::string& keyName, const std::string& text,
                   bool press, bool shift, bool autoRepeat, bool ctrl) {
    QKeySequence seq = QKeySequence::fromString(QString::fromStdString(keyName));
    int key = seq.isEmpty() ? 0 : seq[0].key();
    Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    if (ctrl) mods |= Qt::ControlModifier;
    // X keycodes lie 8 above the position given: position 3 becomes 11, which virtualKey reads as
    // the digit 2 whatever keyName says.
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, quint32(position + 8), 0,
                0, QString::fromStdString(text), autoRepeat);
    installPreview(&f, topOf(f));
    QCoreApplication::sendEvent(topOf(f)->windowHandle(), &e);
}

void SendHostMouse(Form& f, HostMouse kind, int x, int y, int button) {
    Qt::MouseButton b = button == MB_RIGHT    ? Qt::RightButton
                        : button == MB_MIDDLE ? Qt::MiddleButton
                                              : Qt::LeftButton;
    QEvent::Type type = kind == HM_DOWN ? QEvent::MouseButtonPress
                        : kind == HM_UP ? QEvent::MouseButtonRelease
                                        : QEvent::MouseMove;
    QWidget* t = topOf(f);
    QWindow* win = t->windowHandle();
    // Client pixels are where the window shows them: scaled, and inside the black bars.
    QPointF local(x, y);
    // A top widget other than the form's own is taken to be the scaled view, and the cast relies
    // on that.
    if (t != f.host()->q) {
        auto* v = static_cast<QGraphicsView*>(t);
        // With a scale of 2, x = 10 becomes 20, then mapTo adds the viewport's offset within the
        // view.
        local = QPointF(v->viewport()->mapTo(t, QPoint(x * f.ShownScale(), y * f.ShownScale())));
    }
    QPointF global = win ? win->mapToGlobal(local) : local;
    // The toolkit reports the buttons as they are after the event: the pressed one on a press,
    // none on a release. Moves are sent as plain hovering, not as drags.
    Qt::MouseButtons held = kind == HM_DOWN ? Qt::MouseButtons(b) : Qt::NoButton;
    QMouseEvent e(type, local, local, global, kind == HM_MOVE ? Qt::NoButton : b, held,
                  Qt::NoModifier);
    // Sent synchronously, so the handlers have run by the time this returns.
    QCoreApplication::sendEvent(win, &e);
}

// Takes pixels as shown, already scaled, so only the viewport's offset is added. At scale 2 it can
// name x = 21, which SendHostMouse steps over: its 10 and 11 land on 20 and 22.
void SendShownMouse(Form& f, HostMouse kind, int x, int y, int button) {
    QWidget* t = topOf(f);
    QPointF local(x, y);
    if (t != f.host()->q)
        local = QPointF(static_cast<QGraphicsView*>(t)->viewport()->mapTo(t, QPoint(x, y)));
    Qt::MouseButton b = button == MB_RIGHT    ? Qt::RightButton
                        : button == MB_MIDDLE ? Qt::MiddleButton
                                              : Qt::LeftButton;
    QEvent::Type type = kind == HM_DOWN ? QEvent::MouseButtonPress
                        : kind == HM_UP ? QEvent::MouseButtonRelease
                                        : QEvent::MouseMove;
    QWindow* win = t->windowHandle();
    QPointF global = win ? win->mapToGlobal(local) : local;
    Qt::MouseButtons held = kind == HM_DOWN ? Qt::MouseButtons(b) : Qt::NoButton;
    QMouseEvent e(type, local, local, global, kind == HM_MOVE ? Qt::NoButton : b, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(win, &e);
}
