#include "platform/Forms.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "platform/SurfaceImage.h"
#include "platform/TestSeams.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <set>
#include <unistd.h>

// ---------------------------------------------------------------- application

namespace {
QApplication* app = nullptr;
std::string appTitle = "KEYDUEL";
std::function<int(const MsgBoxCall&)> msgResponder;
std::function<int(const MsgBoxCall&)> msgSink;
std::function<void(Form&)> modalResponder;
std::set<Widget*> liveSurfaces; // shown surfaces, repainted when their bitmap changed
int argcKeep = 1;
char arg0[] = "keyduel";
char* argvKeep[] = {arg0, nullptr};
} // namespace

void AppInit(int argc, char** argv) {
    if (app) return;
    // Pictures of a megabyte and more (sheets, layers) get memory of their own from the
    // system and give it back when freed. Left to itself the allocator raises that limit
    // after the first large free, and every battle's sheets then grow the heap a little more.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Smaller layers (the battle field's 480 x 240) are made and freed at every frame: the
    // heap keeps a little free memory at its top, so that each is not handed back to the
    // system and faulted in again at the next frame.
    mallopt(M_TRIM_THRESHOLD, 2 << 20);
    if (argc > 0 && argv) {
        // The toolkit takes out the words it knows (-platform xcb ...) and shortens the
        // count; the program's command line is what is left.
        static int keepArgc = argc;
        app = new QApplication(keepArgc, argv);
        SetCommandLine(keepArgc, argv);
    } else {
        app = new QApplication(argcKeep, argvKeep);
    }
    QApplication::setQuitOnLastWindowClosed(false);
}

int ToolkitOptionWords(const std::string& word) {
    // The options the toolkit reads from the command line, with one dash or two.
    static const char* const withValue[] = {
        "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
        "style",       "stylesheet",         "qmljsdebugger", "name",    "title",
        "visual"};
    static const char* const flags[] = {"reverse", "widgetcount", "nograb",
                                        "dograb",  "sync",        "testability"};
    if (word.size() < 2 || word[0] != '-') return 0;
    std::string w = word.substr(word[1] == '-' ? 2 : 1);
    size_t eq = w.find('=');
    bool joined = eq != std::string::npos; // "-style=fusion"
    if (joined) w.erase(eq);
    for (const char* o : withValue)
        if (w == o) return joined ? 1 : 2;
    for (const char* o : flags)
        if (w == o && !joined) return 1;
    return 0;
}

void SetAppTitle(const std::string& title) {
    appTitle = title;
}
const std::string& AppTitle() {
    return appTitle;
}

void EndProgram(int status) {
    std::fflush(nullptr);
    _exit(status);
}

int TwipsPerPixelX() {
    QScreen* s = app ? QGuiApplication::primaryScreen() : nullptr;
    double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? int(1440.0 / dpi) : 15;
}
int TwipsPerPixelY() {
    QScreen* s = app ? QGuiApplication::primaryScreen() : nullptr;
    double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? int(1440.0 / dpi) : 15;
}
int ScreenWidthPx() {
    QScreen* s = app ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().width() : 1024;
}
int ScreenHeightPx() {
    QScreen* s = app ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().height() : 768;
}

// ---------------------------------------------------------------- widgets

struct Widget {
    QWidget* q = nullptr;
    Control* control = nullptr;
    Form* form = nullptr;
    Surface* surface = nullptr;
    uint64_t shownGen = ~0ull;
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

namespace {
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
        if (surface) shownGen = surface->generation();
    }
};

void applyFont(QWidget* w, const Font& f) {
    w->setFont(QtFont(f));
}

void setColours(QWidget* w, uint32_t back, uint32_t fore, bool fill) {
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
} // namespace

// ---------------------------------------------------------------- the top-level window

namespace {
void closeForm(Form* form, QCloseEvent* e);
bool pixelKey(Form* form, QKeyEvent* k);

struct FormWidget : SurfaceWidget {
    using SurfaceWidget::SurfaceWidget;
    // Esc that no control wanted presses the window's cancel button.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
            for (QPushButton* b : findChildren<QPushButton*>())
                if (b->property("kdCancel").toBool() && b->isVisible() && b->isEnabled()) {
                    b->click();
                    e->accept();
                    return;
                }
        SurfaceWidget::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override { closeForm(form, e); }
};

void closeForm(Form* form, QCloseEvent* e) {
    bool refuse = false;
    int reason = e->spontaneous() ? CLOSE_BY_USER : CLOSE_BY_CODE;
    if (form->onQueryUnload) refuse = form->onQueryUnload(reason);
    if (refuse)
        e->ignore();
    else
        e->accept();
}

int virtualKey(const QKeyEvent* e) {
    int k = e->key();
    bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (keypad) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return KEY_NUMPAD0 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk: return KEY_MULTIPLY;
        case Qt::Key_Plus: return KEY_ADD;
        case Qt::Key_Minus: return KEY_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return KEY_DECIMAL;
        case Qt::Key_Slash: return KEY_DIVIDE;
        default: break;
        }
    }
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return KEY_A + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return KEY_0 + (k - Qt::Key_0);
    // The digit row with Shift still names its digit key (X keycodes 10..19 are 1..9, 0).
    quint32 scan = e->nativeScanCode();
    if (scan >= 10 && scan <= 19 && !keypad) return scan == 19 ? KEY_0 : KEY_1 + int(scan - 10);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return KEY_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return KEY_BACK;
    case Qt::Key_Clear: return KEY_CLEAR;
    case Qt::Key_Tab:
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

// Sees every key of a window before its controls do (key preview).
struct KeyPreview : QObject {
    Form* form;
    explicit KeyPreview(Form* f) : form(f) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // The window's own keys for its scale are not the program's.
        if (e->type() == QEvent::KeyPress && pixelKey(form, k)) return true;
        int vk = virtualKey(k);
        if (!form->keyPreview()) return false;
        if (e->type() == QEvent::KeyPress) {
            // A held key repeats its key-down, as the player's system does.
            if (vk != 0 && form->onKeyDown) form->onKeyDown(vk);
        } else if (!k->isAutoRepeat()) {
            // The releases between auto-repeats are not real releases.
            if (form->onKeyUp) form->onKeyUp(vk);
        }
        return false;
    }
};
} // namespace

// ---------------------------------------------------------------- game pixels, scaled

namespace {
// One part of what the screen shows: a surface's drawing or picture, a plain colour (a
// surface's back colour, an outline), or (neither) an area the toolkit draws.
struct ShownPart {
    const QImage* img;
    QRect from; // in the image; for the others, its size
    QPoint to;  // in the content
    QColor fill;
    bool byToolkit = false;
};

// The parts that make up the area `in` of widget c (c's coordinates; c's top left is `at` in
// the content), bottom first: c's surface as PaintSurface and its outline show it, then the
// shown widgets over it. A widget that is not a surface widget is one area for the toolkit.
void shownParts(QWidget* c, QRect in, QPoint at, std::vector<ShownPart>& parts) {
    // The topmost shown child that holds all of the area shows all of it.
    for (;;) {
        QWidget* over = nullptr;
        const QObjectList& kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend() && !over; ++it) {
            auto* k = qobject_cast<QWidget*>(*it);
            if (k && !k->isWindow() && !k->isHidden() && k->geometry().intersects(in)) over = k;
        }
        if (!over || !over->geometry().contains(in)) break;
        in.translate(-over->pos());
        at += over->pos();
        c = over;
    }
    auto* sw = dynamic_cast<SurfaceWidget*>(c);
    if (!sw || !sw->surface) {
        parts.push_back({nullptr, in, at + in.topLeft(), {}, true});
        return;
    }
    const Surface& surface = *sw->surface;
    const SurfaceImage* im = surface.imageIfAny();
    if (im && QRect(QPoint(0, 0), im->img.size()).contains(in)) {
        parts.push_back({&im->img, in, at + in.topLeft(), {}});
    } else if (im) {
        parts.push_back({nullptr, in, at + in.topLeft(), {}, true});
        return;
    } else {
        parts.push_back({nullptr, in, at + in.topLeft(), QtColour(surface.backColor)});
        const SurfaceImage* pic = surface.pictureIfAny();
        QRect shown = pic ? QRect(QPoint(0, 0), pic->img.size()) & in : QRect();
        if (!shown.isEmpty()) parts.push_back({&pic->img, shown, at + shown.topLeft(), {}});
    }
    if (sw->border) {
        const QRect all = c->rect();
        for (QRect line : {QRect(all.left(), all.top(), all.width(), 1),
                           QRect(all.left(), all.bottom(), all.width(), 1),
                           QRect(all.left(), all.top(), 1, all.height()),
                           QRect(all.right(), all.top(), 1, all.height())}) {
            line &= in;
            if (!line.isEmpty()) parts.push_back({nullptr, line, at + line.topLeft(), Qt::black});
        }
    }
    sw->shownGen = surface.generation();
    for (QObject* o : c->children()) {
        auto* k = qobject_cast<QWidget*>(o);
        if (!k || k->isWindow() || k->isHidden()) continue;
        QRect part = k->geometry() & in;
        if (!part.isEmpty()) shownParts(k, part.translated(-k->pos()), at + k->pos(), parts);
    }
}

// Shows the window's content at the view's whole-number scale, each pixel a square (no
// smoothing). What changed is mostly pictures: their pixels go to the screen straight from
// their surfaces, enlarged on the way, in one copy. Where other controls show, the content
// is drawn at its own size into a picture, which is then painted enlarged.
struct PixelProxy : QGraphicsProxyWidget {
    QImage frame;
    std::vector<ShownPart> parts;
    PixelProxy() { setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget*) override {
        QWidget* w = widget();
        if (!w) return;
        QRect r = option->exposedRect.toAlignedRect() & w->rect();
        if (r.isEmpty()) return;
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Each changed area on its own: two small changes far apart are not one large one.
        QRegion changed = p->hasClipping() ? p->clipRegion() & r : QRegion(r);
        for (const QRect& area : changed) {
            parts.clear();
            shownParts(w, area, QPoint(0, 0), parts);
            for (const ShownPart& part : parts) {
                if (part.img) {
                    p->drawImage(part.to, *part.img, part.from);
                } else if (!part.byToolkit) {
                    p->fillRect(QRect(part.to, part.from.size()), part.fill);
                } else {
                    QRect there(part.to, part.from.size());
                    if (frame.size() != w->size()) frame = QImage(w->size(), QImage::Format_RGB32);
                    w->render(&frame, there.topLeft(), QRegion(there));
                    p->drawImage(there.topLeft(), frame, there);
                }
            }
        }
    }
};

// The window the player sees for a window of game pixels.
struct PixelView : QGraphicsView {
    Form* form;
    QGraphicsScene scene;
    PixelProxy* proxy;
    int shown = 1;
    PixelView(Form* f, QWidget* content) : form(f), proxy(new PixelProxy) {
        setAttribute(Qt::WA_QuitOnClose, false);
        setFrameStyle(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setBackgroundBrush(Qt::black);
        setPalette(QPalette(Qt::black));
        setAutoFillBackground(true);
        setTransformationAnchor(QGraphicsView::NoAnchor);
        // The exposed area is exactly what changed: nothing here is drawn smoothed.
        setOptimizationFlags(QGraphicsView::DontSavePainterState |
                             QGraphicsView::DontAdjustForAntialiasing);
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        setScene(&scene);
        proxy->setWidget(content);
        scene.addItem(proxy);
        scene.setFocusItem(proxy);
        viewport()->setMouseTracking(true);
    }
    ~PixelView() override {
        if (proxy->widget()) proxy->setWidget(nullptr); // the content belongs to the form
    }
    void closeEvent(QCloseEvent* e) override { closeForm(form, e); }
    // The pointer is taken to the top left corner of the game pixel it is over, so that the
    // content sees whole pixels only.
    QMouseEvent snapped(QMouseEvent* e) const {
        QPointF p = e->position();
        QPointF at(std::floor(p.x() / shown) * shown, std::floor(p.y() / shown) * shown);
        return QMouseEvent(e->type(), at, e->globalPosition() + (at - p), e->button(), e->buttons(),
                           e->modifiers());
    }
    void mousePressEvent(QMouseEvent* e) override {
        QMouseEvent m = snapped(e);
        QGraphicsView::mousePressEvent(&m);
        e->setAccepted(m.isAccepted());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QMouseEvent m = snapped(e);
        QGraphicsView::mouseReleaseEvent(&m);
        e->setAccepted(m.isAccepted());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QMouseEvent m = snapped(e);
        QGraphicsView::mouseMoveEvent(&m);
        e->setAccepted(m.isAccepted());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QMouseEvent m = snapped(e);
        QGraphicsView::mouseDoubleClickEvent(&m);
        e->setAccepted(m.isAccepted());
    }
    void setMargins(int l, int t, int r, int b) { setViewportMargins(l, t, r, b); }
};

// Full screen; the window also takes the screen's whole area itself, for a desktop without a
// window manager that would do it.
void showFull(QWidget* v) {
    QScreen* s = v->screen() ? v->screen() : QGuiApplication::primaryScreen();
    v->showFullScreen();
    if (s) v->setGeometry(s->geometry());
}

// The windowed multiple given by KEYDUEL_SCALE, 0 when it is not set.
int envScale() {
    const char* v = std::getenv("KEYDUEL_SCALE");
    return v && *v ? std::max(1, std::atoi(v)) : 0;
}
} // namespace

struct Form::Pixels {
    PixelView* view = nullptr;
    int scale = 0; // the windowed multiple; 0 until chosen
    bool full = false;
};

// Form's side of the scaling (a friend of Form).
struct FormPixels {
    static QWidget* top(const Form& f) {
        return f.pixels_ && f.pixels_->view ? static_cast<QWidget*>(f.pixels_->view) : f.w_->q;
    }
    static QScreen* screenOf(const Form& f) {
        QScreen* s = top(f)->screen();
        return s ? s : QGuiApplication::primaryScreen();
    }
    static int maxScale(const Form& f) {
        QScreen* s = screenOf(f);
        QWidget* c = f.w_->q;
        if (!s || c->width() <= 0 || c->height() <= 0) return 1;
        QWidget* t = top(f);
        // The window's frame: known once it is shown, a usual title bar's worth before.
        QSize frame = t->isVisible() && !t->isFullScreen()
                          ? t->frameGeometry().size() - t->geometry().size()
                          : QSize(16, 40);
        QRect avail = s->availableGeometry();
        int sx = (avail.width() - frame.width()) / c->width();
        int sy = (avail.height() - frame.height()) / c->height();
        return std::max(1, std::min(sx, sy));
    }
    // Lays the view out for the current multiple and mode.
    static void apply(Form& f) {
        Form::Pixels& px = *f.pixels_;
        PixelView* v = px.view;
        if (!v) return;
        QWidget* c = f.w_->q;
        const int w = c->width(), h = c->height();
        if (px.scale <= 0) px.scale = envScale() ? envScale() : maxScale(f);
        if (!envScale()) px.scale = std::clamp(px.scale, 1, maxScale(f));
        if (px.full) {
            QSize scr = screenOf(f)->geometry().size();
            int s =
                std::max(1, std::min(scr.width() / std::max(1, w), scr.height() / std::max(1, h)));
            v->shown = s;
            int mx = (scr.width() - w * s) / 2, my = (scr.height() - h * s) / 2;
            v->setMinimumSize(0, 0);
            v->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            v->setMargins(mx, my, scr.width() - w * s - mx, scr.height() - h * s - my);
            if (v->isVisible() && !v->isFullScreen()) showFull(v);
        } else {
            v->shown = px.scale;
            v->setMargins(0, 0, 0, 0);
            bool wasFull = v->isFullScreen();
            if (wasFull) v->showNormal();
            QRect avail = screenOf(f)->availableGeometry();
            // Back from full screen the window is centred; otherwise it grows or shrinks about
            // its centre, and stays on the screen.
            QPoint centre = wasFull ? avail.center() : v->geometry().center();
            v->setFixedSize(w * px.scale, h * px.scale);
            if (v->isVisible()) {
                QRect g(QPoint(0, 0), v->frameGeometry().size());
                g.moveCenter(centre);
                g.moveLeft(std::clamp(g.left(), avail.left(),
                                      std::max(avail.left(), avail.right() - g.width())));
                g.moveTop(std::clamp(g.top(), avail.top(),
                                     std::max(avail.top(), avail.bottom() - g.height())));
                v->move(g.topLeft());
            }
        }
        v->resetTransform();
        v->scale(v->shown, v->shown);
        v->setSceneRect(0, 0, w, h);
        v->viewport()->update();
    }
    // The player's keys for the scale; true when the key was one of them.
    static bool key(Form& f, QKeyEvent* k) {
        if (!f.pixels_) return false;
        Form::Pixels& px = *f.pixels_;
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        int scale = px.scale;
        bool full = px.full;
        if (k->key() == Qt::Key_F11 && mods == Qt::NoModifier) {
            full = !full;
        } else if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                   mods == Qt::AltModifier) {
            full = !full;
        } else if ((k->key() == Qt::Key_Plus || k->key() == Qt::Key_Equal) &&
                   (mods & Qt::ControlModifier)) {
            if (full) return true;
            scale = std::min(scale + 1, maxScale(f));
        } else if (k->key() == Qt::Key_Minus && (mods & Qt::ControlModifier)) {
            if (full) return true;
            scale = std::max(scale - 1, 1);
        } else {
            return false;
        }
        if (k->isAutoRepeat() || (scale == px.scale && full == px.full)) return true;
        px.scale = scale;
        px.full = full;
        apply(f);
        if (f.onPixelScaleChange) f.onPixelScaleChange(px.scale, px.full);
        return true;
    }
};

namespace {
QWidget* topOf(const Form& f) {
    return FormPixels::top(f);
}
bool pixelKey(Form* form, QKeyEvent* k) {
    return FormPixels::key(*form, k);
}
} // namespace

void Form::EnablePixelScaling() {
    if (pixels_) return;
    pixels_ = std::make_unique<Pixels>();
    pixels_->view = new PixelView(this, w_->q);
}

void Form::SetPixelScale(int scale, bool fullScreen) {
    if (!pixels_) return;
    pixels_->scale = std::max(0, scale); // 0: the largest that fits
    pixels_->full = fullScreen;
    FormPixels::apply(*this);
}

int Form::PixelScale() const {
    return pixels_ ? pixels_->scale : 1;
}
bool Form::IsFullScreen() const {
    return pixels_ && pixels_->full;
}
int Form::ShownScale() const {
    return pixels_ && pixels_->view ? pixels_->view->shown : 1;
}
int Form::MaxPixelScale() const {
    return FormPixels::maxScale(*this);
}

Form::Form() {
    auto* w = new FormWidget(nullptr);
    w_ = w;
    w->form = this;
    surf_ = std::make_unique<Surface>(100, 100);
    w->surface = surf_.get();
    surf_->backColor = back_;
    w->setAttribute(Qt::WA_QuitOnClose, false);
    liveSurfaces.insert(w_);
}

Form::~Form() {
    liveSurfaces.erase(w_);
    if (pixels_) delete pixels_->view; // gives the content back first
    delete w_->q;
}

// A scaled window's content has a hidden window of its own: only the view has the title.
void Form::SetCaption(const std::string& s) {
    topOf(*this)->setWindowTitle(QString::fromStdString(s));
}
std::string Form::Caption() const {
    return topOf(*this)->windowTitle().toStdString();
}

void Form::SetClientSize(int width, int height) {
    w_->q->setFixedSize(width, height);
    surf_->Resize(width, height);
    if (pixels_ && pixels_->scale > 0) FormPixels::apply(*this);
}
int Form::ClientWidth() const {
    return w_->q->width();
}
int Form::ClientHeight() const {
    return w_->q->height();
}
void Form::MoveTo(int left, int top) {
    QWidget* t = topOf(*this);
    // A scaled window keeps the centre the program asked for.
    int grow = pixels_ && pixels_->view ? std::max(1, pixels_->view->shown) : 1;
    t->move(left - (grow - 1) * w_->q->width() / 2, top - (grow - 1) * w_->q->height() / 2);
}

void Form::CentreOnScreen() {
    QWidget* t = topOf(*this);
    QSize frame = t->frameGeometry().size();
    if (!t->isVisible()) frame = t->size();
    t->move((ScreenWidthPx() - frame.width()) / 2, (ScreenHeightPx() - frame.height()) / 2);
}

void Form::SetBackColor(uint32_t c) {
    back_ = c;
    surf_->backColor = c;
    setColours(w_->q, c, 0, false);
    w_->q->update();
}

namespace {
void installPreview(Form* f, QWidget* q) {
    q->winId(); // creates the native window so that its events can be watched
    if (q->windowHandle() && !q->property("kdPreview").toBool()) {
        // Owned by the window, so that it goes when the window goes.
        auto* preview = new KeyPreview(f);
        preview->setParent(q->windowHandle());
        q->windowHandle()->installEventFilter(preview);
        q->setProperty("kdPreview", true);
    }
}
} // namespace

namespace {
// Raises and activates a window where the display can (a virtual display cannot).
void bringToFront(QWidget* w) {
    if (QGuiApplication::platformName() == "offscreen") return;
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->raise();
    w->activateWindow();
}
} // namespace

namespace {
// Shows a window of game pixels: the content inside its view, laid out at its multiple.
void showPixels(Form& f, QWidget* content, QWidget* view) {
    content->show();
    if (view == content) return;
    if (!view->isVisible()) FormPixels::apply(f);
    if (f.IsFullScreen())
        showFull(view);
    else
        view->show();
    // Without a window system the view is never activated; its scene must be, so that the
    // content's controls take the focus and the keys.
    if (QGuiApplication::platformName() == "offscreen") {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&static_cast<PixelView*>(view)->scene, &activate);
    }
}
} // namespace

void Form::Show() {
    if (!loaded_) {
        loaded_ = true;
        if (onLoad) onLoad();
    }
    QWidget* t = topOf(*this);
    installPreview(this, t);
    showPixels(*this, w_->q, t);
    bringToFront(t);
}

void Form::ShowWithoutFocus() {
    if (!loaded_) {
        loaded_ = true;
        if (onLoad) onLoad();
    }
    QWidget* t = topOf(*this);
    installPreview(this, t);
    t->setAttribute(Qt::WA_ShowWithoutActivating, true);
    showPixels(*this, w_->q, t);
    if (QGuiApplication::platformName() != "offscreen") t->raise();
}

void Form::ShowModal() {
    if (!loaded_) {
        loaded_ = true;
        if (onLoad) onLoad();
    }
    modal_ = true;
    if (modalResponder) {
        modalResponder(*this);
    } else {
        w_->q->setWindowModality(Qt::ApplicationModal);
        installPreview(this, w_->q);
        w_->q->show();
        bringToFront(w_->q);
        while (w_->q->isVisible()) DoEventsUntil(WAIT_FOR_EVENTS);
        w_->q->setWindowModality(Qt::NonModal);
    }
    modal_ = false;
    loaded_ = false; // a modal window is loaded afresh each time it is shown
}

void Form::Hide() {
    topOf(*this)->hide();
    if (modal_ && modalResponder) loaded_ = false;
}

void Form::Unload() {
    topOf(*this)->hide();
    loaded_ = false;
}

bool Form::Visible() const {
    return topOf(*this)->isVisible();
}
void Form::Close() {
    topOf(*this)->close();
}
void Form::Refresh() {
    w_->q->update();
}
void Form::SetEnabled(bool on) {
    topOf(*this)->setEnabled(on);
    w_->q->setEnabled(on);
}
bool Form::Enabled() const {
    return w_->q->isEnabled();
}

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
void SimulateClose(Form& f) {
    if (!f.onQueryUnload || !f.onQueryUnload(CLOSE_BY_USER)) topOf(f)->hide();
}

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
    int key = seq.isEmpty() ? 0 : seq[0].key();
    Qt::KeyboardModifiers mods = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    if (!seq.isEmpty()) mods |= seq[0].keyboardModifiers(); // "Ctrl+=", "Alt+Return"
    // A one-character key types its character (unshifted) into the focused control.
    QString text = keyName.size() == 1 && keyName[0] > ' ' && keyName[0] < 0x7F
                       ? QString::fromStdString(keyName).toLower()
                       : QString();
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text, autoRepeat);
    installPreview(&f, topOf(f));
    QCoreApplication::sendEvent(topOf(f)->windowHandle(), &e);
}

void SendHostKeyAt(Form& f, int position, const std::string& keyName, const std::string& text,
                   bool press, bool shift, bool autoRepeat, bool ctrl) {
    QKeySequence seq = QKeySequence::fromString(QString::fromStdString(keyName));
    int key = seq.isEmpty() ? 0 : seq[0].key();
    Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    if (ctrl) mods |= Qt::ControlModifier;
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
    if (t != f.host()->q) {
        auto* v = static_cast<QGraphicsView*>(t);
        local = QPointF(v->viewport()->mapTo(t, QPoint(x * f.ShownScale(), y * f.ShownScale())));
    }
    QPointF global = win ? win->mapToGlobal(local) : local;
    Qt::MouseButtons held = kind == HM_DOWN ? Qt::MouseButtons(b) : Qt::NoButton;
    QMouseEvent e(type, local, local, global, kind == HM_MOVE ? Qt::NoButton : b, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(win, &e);
}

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

namespace {
std::vector<uint32_t> grabbed(QWidget* t, int& width, int& height) {
    QImage img = t->grab().toImage().convertToFormat(QImage::Format_RGB32);
    width = img.width();
    height = img.height();
    std::vector<uint32_t> px(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[size_t(y) * size_t(width) + size_t(x)] = img.pixel(x, y) & 0xFFFFFF;
    return px;
}
} // namespace

std::vector<uint32_t> GrabShownWindow(Form& f, int& width, int& height) {
    return grabbed(topOf(f), width, height);
}
std::vector<uint32_t> GrabUnscaledWindow(Form& f, int& width, int& height) {
    return grabbed(f.host()->q, width, height);
}

void SetModalResponder(std::function<void(Form&)> responder) {
    modalResponder = std::move(responder);
}

// ---------------------------------------------------------------- controls

Control::Control(Container* parent, int index, Widget* w) : w_(w), index_(index) {
    w_->control = this;
    if (parent) {
        w_->q->setParent(parent->host()->q);
        w_->q->show();
    }
    applyFont(w_->q, font_);
}

Control::~Control() {
    liveSurfaces.erase(w_);
    delete w_->q;
}

int Control::Left() const {
    return w_->q->x();
}
int Control::Top() const {
    return w_->q->y();
}
int Control::Width() const {
    return w_->q->width();
}
int Control::Height() const {
    return w_->q->height();
}
void Control::Move(int left, int top, int width, int height) {
    w_->q->setGeometry(left, top, std::max(0, width), std::max(0, height));
}
bool Control::Visible() const {
    return !w_->q->isHidden();
}
void Control::SetVisible(bool v) {
    w_->q->setVisible(v);
}
bool Control::Enabled() const {
    return w_->q->isEnabled();
}
void Control::SetEnabled(bool v) {
    w_->q->setEnabled(v);
}
void Control::SetBackColor(uint32_t c) {
    back_ = c;
    applyColours();
}
void Control::SetForeColor(uint32_t c) {
    fore_ = c;
    applyColours();
}
void Control::applyColours() {
    setColours(w_->q, back_, fore_, true);
}
void Control::SetFont(const Font& f) {
    font_ = f;
    applyFont(w_->q, f);
}
void Control::SetFontSize(double points) {
    Font f = font_;
    f.size = points;
    SetFont(f);
}
void Control::SetToolTip(const std::string& text) {
    w_->q->setToolTip(QString::fromStdString(text));
}
std::string Control::ToolTip() const {
    return w_->q->toolTip().toStdString();
}
void Control::ZOrder(int pos) {
    if (pos == Z_FRONT)
        w_->q->raise();
    else
        w_->q->lower();
}
void Control::SetFocus() {
    w_->q->setFocus(Qt::OtherFocusReason);
}
void Control::SetTabIndex(int i) {
    tab_ = i;
    w_->q->setProperty("kdTab", i);
}

// Picture box.
PictureBox::PictureBox(Container* parent, int index)
    : Control(parent, index, new SurfaceWidget(nullptr)), surf_(std::make_unique<Surface>(32, 32)) {
    w_->surface = surf_.get();
    w_->q->setGeometry(0, 0, 32, 32);
    // Its paint covers every pixel (the picture, or the back colour): nothing is filled first.
    w_->q->setAttribute(Qt::WA_OpaquePaintEvent);
    liveSurfaces.insert(w_);
}
void PictureBox::Move(int left, int top, int width, int height) {
    Control::Move(left, top, width, height);
    surf_->Resize(width, height);
}
void PictureBox::SetBackColor(uint32_t c) {
    back_ = c;
    surf_->backColor = c;
    w_->q->update();
}
void PictureBox::SetForeColor(uint32_t c) {
    fore_ = c;
    surf_->foreColor = c;
}
void PictureBox::SetFont(const Font& f) {
    font_ = f;
    surf_->font = f;
}
void PictureBox::SetBorder(bool on) {
    static_cast<SurfaceWidget*>(w_)->border = on;
    w_->q->update();
}
void PictureBox::Refresh() {
    w_->q->update();
}

// Label.
Label::Label(Container* parent, int index) : Control(parent, index, new Hooked<QLabel>()) {
    auto* l = static_cast<QLabel*>(w_->q);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    back_ = 0x8000000F;
    applyColours();
}
void Label::SetCaption(const std::string& s) {
    caption_ = s;
    static_cast<QLabel*>(w_->q)->setText(QString::fromStdString(s));
}
void Label::SetAlignment(int a) {
    Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    static_cast<QLabel*>(w_->q)->setAlignment(h | Qt::AlignTop);
}
void Label::SetBorder(bool on) {
    static_cast<QLabel*>(w_->q)->setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken)
                                                  : QFrame::NoFrame);
}
void Label::SetBackColor(uint32_t c) {
    back_ = c;
    setColours(w_->q, back_, fore_, true);
}
void Label::SetForeColor(uint32_t c) {
    fore_ = c;
    setColours(w_->q, back_, fore_, true);
}

// Text box.
namespace {
// The key as the program sees it: code, place (the X key code is the Linux input code plus
// 8, on X11 and Wayland alike) and Shift.
KeyEvent keyEventOf(const QKeyEvent* e) {
    KeyEvent k;
    k.key = virtualKey(e);
    quint32 scan = e->nativeScanCode();
    k.position = scan >= 8 ? int(scan - 8) : 0;
    k.shift = e->modifiers() & Qt::ShiftModifier;
    k.command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    k.repeat = e->isAutoRepeat();
    return k;
}

// An entry box whose keys the program may take before the box does.
struct EntryWidget : Hooked<QLineEdit> {
    void keyPressEvent(QKeyEvent* e) override {
        auto* box = static_cast<TextBox*>(control);
        if (box && box->onKeyPress && box->onKeyPress(keyEventOf(e))) {
            e->accept();
            return;
        }
        Hooked<QLineEdit>::keyPressEvent(e);
    }
};
} // namespace

TextBox::TextBox(Container* parent, int index) : Control(parent, index, new EntryWidget()) {
    applyColours(); // white with black text, whatever the container's colours
    auto* e = static_cast<QLineEdit*>(w_->q);
    QObject::connect(e, &QLineEdit::textChanged, [this] {
        if (onChange) onChange();
    });
}
std::string TextBox::Text() const {
    return static_cast<QLineEdit*>(w_->q)->text().toStdString();
}
void TextBox::SetText(const std::string& s) {
    static_cast<QLineEdit*>(w_->q)->setText(QString::fromStdString(s));
}
void TextBox::SetLocked(bool on) {
    static_cast<QLineEdit*>(w_->q)->setReadOnly(on);
}
bool TextBox::Locked() const {
    return static_cast<QLineEdit*>(w_->q)->isReadOnly();
}
void TextBox::SetAlignment(int a) {
    Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    static_cast<QLineEdit*>(w_->q)->setAlignment(h | Qt::AlignVCenter);
}
void TextBox::SetBorder(bool on) {
    static_cast<QLineEdit*>(w_->q)->setFrame(on);
}
void TextBox::SetInputMethod(bool on) {
    w_->q->setAttribute(Qt::WA_InputMethodEnabled, on);
}

// Frame.
Frame::Frame(Container* parent, int index) : Control(parent, index, new Hooked<QGroupBox>()) {
    static_cast<QGroupBox*>(w_->q)->setFlat(false);
}
void Frame::SetCaption(const std::string& s) {
    static_cast<QGroupBox*>(w_->q)->setTitle(QString::fromStdString(s));
}
void Frame::SetBorder(bool on) {
    static_cast<QGroupBox*>(w_->q)->setFlat(!on);
}

// Command button.
CommandButton::CommandButton(Container* parent, int index)
    : Control(parent, index, new Hooked<QPushButton>()) {
    auto* b = static_cast<QPushButton*>(w_->q);
    QObject::connect(b, &QPushButton::clicked, [this] {
        if (onClick) onClick();
    });
}
void CommandButton::SetCaption(const std::string& s) {
    static_cast<QPushButton*>(w_->q)->setText(QString::fromStdString(s));
}
std::string CommandButton::Caption() const {
    return static_cast<QPushButton*>(w_->q)->text().toStdString();
}
void CommandButton::SetDefault(bool on) {
    static_cast<QPushButton*>(w_->q)->setDefault(on);
    static_cast<QPushButton*>(w_->q)->setAutoDefault(on);
}
void CommandButton::SetCancel(bool on) {
    // Esc reaches it through its window only when no control took the key: an open drop-down
    // list takes it to close itself, and the window stays.
    w_->q->setProperty("kdCancel", on);
}
void CommandButton::Click() {
    if (Enabled() && onClick) onClick();
}

// Progress bar.
ProgressBar::ProgressBar(Container* parent, int index)
    : Control(parent, index, new Hooked<QProgressBar>()) {
    static_cast<QProgressBar*>(w_->q)->setTextVisible(false);
}
void ProgressBar::SetRange(int min, int max) {
    static_cast<QProgressBar*>(w_->q)->setRange(min, max);
}
void ProgressBar::SetValue(int v) {
    static_cast<QProgressBar*>(w_->q)->setValue(v);
}
int ProgressBar::Value() const {
    return static_cast<QProgressBar*>(w_->q)->value();
}
int ProgressBar::Max() const {
    return static_cast<QProgressBar*>(w_->q)->maximum();
}

// Drive list.
DriveList::DriveList(Container* parent, int index)
    : Control(parent, index, new Hooked<QComboBox>()) {
    auto* c = static_cast<QComboBox*>(w_->q);
    for (auto& v : ListVolumes()) c->addItem(QString::fromStdString(v));
    QObject::connect(c, &QComboBox::currentIndexChanged, [this](int) {
        if (onChange) onChange();
    });
}
std::string DriveList::Drive() const {
    return static_cast<QComboBox*>(w_->q)->currentText().toStdString();
}
void DriveList::SetDrive(const std::string& path) {
    auto* c = static_cast<QComboBox*>(w_->q);
    QString vol = QString::fromStdString(VolumeOf(path));
    int i = c->findText(vol);
    if (i < 0) {
        c->addItem(vol);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}
std::vector<std::string> DriveListItems(const DriveList& d) {
    std::vector<std::string> out;
    auto* c = static_cast<QComboBox*>(d.widget()->q);
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
}

// Folder list: the folders from the root down to Path, then Path's sub-folders.
DirList::DirList(Container* parent, int index) : Control(parent, index, new Hooked<QListWidget>()) {
    auto* l = static_cast<QListWidget*>(w_->q);
    QObject::connect(l, &QListWidget::itemActivated, [this](QListWidgetItem* it) {
        Try([&] { SetPath(it->data(Qt::UserRole).toString().toStdString()); });
    });
    path_ = CurrentDir();
    reload();
}

void DirList::SetPath(const std::string& winPath) {
    std::string host = HostPath(winPath);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    if (!FolderExists(host) || access(host.c_str(), R_OK | X_OK) != 0)
        RaiseError(ERR_PATH_NOT_FOUND);
    // The list shows the chain from the root, so the path is made absolute and plain.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(host, ec);
    if (!ec) host = full.lexically_normal().string();
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    if (host == path_) return;
    path_ = host;
    reload();
    if (onChange) onChange();
}

std::vector<std::string> DirListEntries(const DirList& d) {
    std::vector<std::string> out;
    auto* l = static_cast<QListWidget*>(d.widget()->q);
    for (int i = 0; i < l->count(); ++i)
        out.push_back(l->item(i)->data(Qt::UserRole).toString().toStdString());
    return out;
}

void DirList::reload() {
    auto* l = static_cast<QListWidget*>(w_->q);
    l->clear();
    std::vector<std::string> chain = {"/"};
    std::string acc;
    for (auto& part : Split(path_, "/")) {
        if (part.empty()) continue;
        acc += "/" + part;
        chain.push_back(acc);
    }
    int depth = 0;
    for (auto& p : chain) {
        std::string name = p == "/" ? "/" : p.substr(p.rfind('/') + 1);
        // Folder icons come from the style: the emoji have no glyph in the Japanese fonts.
        auto* it = new QListWidgetItem(l->style()->standardIcon(QStyle::SP_DirOpenIcon),
                                       QString(depth * 2, ' ') + QString::fromStdString(name));
        it->setData(Qt::UserRole, QString::fromStdString(p));
        l->addItem(it);
        ++depth;
    }
    l->setCurrentRow(l->count() - 1);
    for (auto& sub : ListDir(path_ + "/*", true)) {
        if (sub[0] == '.') continue; // hidden folders (.git, .cache ...) stay hidden
        std::string full = (path_ == "/" ? "" : path_) + "/" + sub;
        auto* it = new QListWidgetItem(l->style()->standardIcon(QStyle::SP_DirIcon),
                                       QString(depth * 2, ' ') + QString::fromStdString(sub));
        it->setData(Qt::UserRole, QString::fromStdString(full));
        l->addItem(it);
    }
}

// Timer. Its ticks fall due on the program's clock: the toolkit's timer only wakes the
// event loop when the next tick should be due in real time, and a tick fires once the clock
// has reached it. So a timer follows a change of the clock's speed at its next tick, and
// under the manual clock it fires when the clock is advanced past its tick.
struct Timer::Impl {
    QTimer t;
    double due = 0; // the next tick, in clock seconds
    void arm() {
        double wait = RealSecondsToBlock(due - SteadySeconds());
        t.start(int(std::ceil(wait * 1000.0)));
    }
};
Timer::Timer(int intervalMs) : d_(std::make_unique<Impl>()), interval_(intervalMs) {
    d_->t.setSingleShot(true);
    d_->t.setTimerType(Qt::PreciseTimer);
    QObject::connect(&d_->t, &QTimer::timeout, [this] {
        if (!enabled_) return;
        double now = SteadySeconds();
        if (now < d_->due) {
            d_->arm();
            return;
        }
        // Late ticks are not made up for, as the toolkit's own timers do not.
        d_->due += interval_ / 1000.0;
        if (d_->due <= now) d_->due = now + interval_ / 1000.0;
        d_->arm();
        if (onTimer) onTimer(); // last: the handler may stop or delete the timer
    });
}
Timer::~Timer() = default;
void Timer::SetEnabled(bool on) {
    enabled_ = on && interval_ > 0;
    if (enabled_) {
        d_->due = SteadySeconds() + interval_ / 1000.0;
        d_->arm();
    } else {
        d_->t.stop();
    }
}

// ---------------------------------------------------------------- yield

namespace {
// Runs what is pending; true when there was something.
bool processPending() {
    if (!app) return false;
    // Surfaces whose bitmap changed since they were last shown are repainted.
    static uint64_t scanned = ~0ull;
    if (Surface::changes() != scanned) {
        scanned = Surface::changes();
        for (Widget* w : liveSurfaces)
            if (w->surface && w->surface->generation() != w->shownGen && w->q->isVisible()) {
                w->shownGen = w->surface->generation();
                w->q->update();
            }
    }
    QAbstractEventDispatcher* d = QThread::currentThread()->eventDispatcher();
    return d && d->processEvents(QEventLoop::AllEvents);
}
} // namespace

void ProcessPendingEvents() {
    processPending();
}

namespace {
// The longest rest of a plain DoEvents: a loop that has not said what it waits for still
// sees the clock move on every two milliseconds.
constexpr int PLAIN_REST_MS = 2;
// The longest single block of a wait: a safety net, so that a condition no event announces
// is still seen within a second.
constexpr int LONGEST_BLOCK_MS = 1000;

// Real milliseconds to block until the program clock reaches `deadline`, rounded up so that
// the wait ends at or just after it; 0 when it has passed or the clock is the tests' manual
// one. The one place that turns program time into real time for the waits.
int realMsToBlockUntil(double deadline) {
    double ms = RealSecondsToBlock(deadline - SteadySeconds()) * 1000.0;
    if (!(ms > 0)) return 0;
    return ms >= LONGEST_BLOCK_MS ? LONGEST_BLOCK_MS : int(std::ceil(ms));
}

// Blocks in the toolkit's event loop until an event arrives (input, a window's request, a
// timer's tick, another thread's wake-up) or `ms` real milliseconds have passed, and runs
// what arrived.
void blockForEvents(int ms) {
    QAbstractEventDispatcher* d = QThread::currentThread()->eventDispatcher();
    if (!d || ms <= 0) return;
    static QTimer* wake = [] {
        auto* t = new QTimer;
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        return t;
    }();
    wake->start(ms);
    d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake->stop();
}

std::function<void()> yieldHook;
} // namespace

void SetYieldHook(std::function<void()> hook) {
    yieldHook = std::move(hook);
}
void DoEvents() {
    if (yieldHook) yieldHook();
    if (!app) return;
    // Nothing pending: wait for the next event, at most two milliseconds, so that a polling
    // loop does not spin. Under the manual clock no real time is spent: its time passes only
    // when it is advanced.
    if (!processPending() && RealSecondsToBlock(0.002) > 0) blockForEvents(PLAIN_REST_MS);
}

void DoEventsUntil(double deadline) {
    if (yieldHook) yieldHook();
    if (!app) return;
    if (!processPending()) blockForEvents(realMsToBlockUntil(deadline));
}

// ---------------------------------------------------------------- message boxes

void SetMsgBoxResponder(std::function<int(const MsgBoxCall&)> responder) {
    msgResponder = std::move(responder);
}

void SetMsgBoxSink(std::function<int(const MsgBoxCall&)> sink) {
    msgSink = std::move(sink);
}

int MsgBox(const std::string& text, int style, const std::string& title) {
    MsgBoxCall call{text, title.empty() ? appTitle : title, style};
    if (msgResponder) return msgResponder(call);
    if (msgSink) return msgSink(call);
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(call.title));
    box.setText(QString::fromStdString(text));
    switch (style & 0x70) {
    case MB_CRITICAL: box.setIcon(QMessageBox::Critical); break;
    case MB_QUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_EXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_INFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if ((style & 7) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(style & MB_DEFBUTTON2 ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MR_YES : MR_NO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MR_OK;
}
