// The toolkit's side of the windows and controls, shared by the platform's window files only.
#pragma once
#include "platform/Forms.h"
#include "platform/SurfaceImage.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <set>
#include <string>

// A label's pixels as it last drew itself, alone, with what they were drawn from: a label
// that lies over a picture is shown from them until one of these changes.
struct LabelLook {
    struct Drawn {
        QString text;
        QFont font;
        qint64 palette = 0;
        QSize size;
        int alignment = 0, frame = 0, margin = 0, indent = 0;
        bool enabled = false, active = false;
        bool operator==(const Drawn&) const = default;
    };
    QImage img;
    Drawn from;
};

struct Widget {
    QWidget* q = nullptr;
    Control* control = nullptr;
    Form* form = nullptr;
    Surface* surface = nullptr;
    uint64_t shownGen = ~0ull; // the surface's generation its repaint was last asked for at
    LabelLook look;
    virtual ~Widget() = default;

    static int button(Qt::MouseButton b) {
        switch (b) {
        case Qt::LeftButton: return MB_LEFT;
        case Qt::RightButton: return MB_RIGHT;
        case Qt::MiddleButton: return MB_MIDDLE;
        default: return 0;
        }
    }
    void mouseDown(QMouseEvent* e) {
        lastPos = e->position();
        int b = button(e->button());
        if (control && control->onMouseDown && control->Enabled()) control->onMouseDown(b);
        if (form && form->onMouseDown) form->onMouseDown(b);
    }
    void mouseUp(QMouseEvent* e) {
        lastPos = e->position();
        int b = button(e->button());
        if (control && control->onMouseUp && control->Enabled()) control->onMouseUp(b);
        if (form && form->onMouseUp) form->onMouseUp(b);
    }
    // The toolkit may repeat a move where the pointer already was (a scaled window's scene
    // does around presses); the player has not moved, so it is not passed on.
    QPointF lastPos{-1e9, -1e9};
    void mouseMove(QMouseEvent* e) {
        if (e->position() == lastPos) return;
        lastPos = e->position();
        if (control && control->onMouseMove) control->onMouseMove();
    }
};

namespace formsHost {
// Hands `changed` (widget w's coordinates) to the scaled view that shows w, which presents it
// itself at the next presentHeld; false when no such view shows w.
bool presentChanged(QWidget* w, const QRegion& changed);
// Paints, there and then, what the views were handed and have held for at least
// `olderThan` seconds of RunningSeconds (0: all of it). What a frame draws in several
// steps, with a yield after each, so reaches the screen in one paint.
void presentHeld(double olderThan);
} // namespace formsHost

// Asks the toolkit to repaint what changed in a widget's surface since the last time this was
// asked for it: the rectangles the surface lists, or all of it when they are not all known.
// Inside a window of game pixels the view presents it itself at the next yield, without the
// round of the content's own repaint and the scene's.
inline void repaintChanges(Widget* w) {
    const Surface& s = *w->surface;
    if (s.generation() == w->shownGen) return;
    std::vector<SurfaceRect> rects;
    QRegion changed;
    if (w->shownGen != ~0ull && s.ChangesSince(w->shownGen, rects)) {
        for (const SurfaceRect& r : rects) changed += QtRect(r);
    } else {
        changed = w->q->rect();
    }
    if (!changed.isEmpty() && !formsHost::presentChanged(w->q, changed)) w->q->update(changed);
    w->shownGen = s.generation();
}

// Wraps a toolkit widget class so that its mouse events reach the control.
template <typename Base> struct Hooked : Base, Widget {
    template <typename... A> explicit Hooked(A&&... a) : Base(std::forward<A>(a)...) {
        q = this;
        this->setMouseTracking(true);
    }
    // A control keeps its mouse events: they never reach the control or window beneath.
    void mousePressEvent(QMouseEvent* e) override {
        Base::mousePressEvent(e);
        mouseDown(e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        mouseUp(e);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Base::mouseMoveEvent(e);
        mouseMove(e);
        e->accept();
    }
};

// A widget that shows a surface.
struct SurfaceWidget : Hooked<QWidget> {
    using Hooked<QWidget>::Hooked;
    bool border = false;
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (surface) PaintSurface(p, *surface);
        if (border) {
            p.setPen(Qt::black);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
};

inline void applyFont(QWidget* w, const Font& f) {
    w->setFont(QtFont(f));
}

inline void setColours(QWidget* w, uint32_t back, uint32_t fore, bool fill) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QtColour(back));
    pal.setColor(QPalette::Base, QtColour(back));
    pal.setColor(QPalette::Button, QtColour(back));
    pal.setColor(QPalette::WindowText, QtColour(fore));
    pal.setColor(QPalette::Text, QtColour(fore));
    pal.setColor(QPalette::ButtonText, QtColour(fore));
    w->setPalette(pal);
    w->setAutoFillBackground(fill);
}

namespace formsHost {
extern QApplication* app;
extern std::string appTitle;
extern std::set<Widget*> liveSurfaces; // shown surfaces, repainted when their bitmap changed
// What the window shows on the screen: its scaled view, or the window itself.
QWidget* topOf(const Form& f);
// Takes a window's own keys for its scale; true when the key was one of them.
bool pixelKey(Form* form, QKeyEvent* k);
// The program's code of a toolkit key, 0 for a key it has none for.
int virtualKey(const QKeyEvent* e);
// Lets the window see every key before its controls do.
void installPreview(Form* f, QWidget* q);
} // namespace formsHost
