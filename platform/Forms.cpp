// The application and the top-level windows, with the scaled view of their game pixels.
#include "platform/Forms.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/FormsHost.h"
#include "platform/SurfaceImage.h"
#include "platform/TestSeams.h"
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionGraphicsItem>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- application
namespace formsHost {
QApplication* app = nullptr;
std::string appTitle = "KEYDUEL";
std::set<Widget*> liveSurfaces;
} // namespace formsHost
using namespace formsHost;

namespace {
std::function<void(Form&)> modalResponder;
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

// ---------------------------------------------------------------- the top-level window
namespace {
void closeForm(Form* form, QCloseEvent* e);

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

// A label's own pixels, drawn again only when what it shows has changed; null for any other
// control, and for a label that does not fill its area (what lies beneath would show
// through, so the toolkit draws the two together).
const QImage* labelLook(QWidget* c) {
    auto* l = qobject_cast<QLabel*>(c);
    auto* hooked = dynamic_cast<Widget*>(c);
    if (!l || !hooked || !l->autoFillBackground() ||
        !l->palette().brush(l->backgroundRole()).isOpaque())
        return nullptr;
    for (QObject* o : l->children())
        if (o->isWidgetType()) return nullptr;
    LabelLook& look = hooked->look;
    const LabelLook::Drawn now{l->text(),          l->font(),           l->palette().cacheKey(),
                               l->size(),          int(l->alignment()), l->frameStyle(),
                               l->margin(),        l->indent(),         l->isEnabled(),
                               l->isActiveWindow()};
    if (!look.img.isNull() && look.from == now) return &look.img;
    look.from = now;
    // Its background fills every pixel, as it does on the window.
    look.img = QImage(now.size, QImage::Format_RGB32);
    look.img.fill(Qt::black);
    l->render(&look.img, QPoint(), QRegion(), QWidget::RenderFlags());
    return &look.img;
}

// The parts that make up the area `in` of widget c (c's coordinates; c's top left is `at` in
// the content), bottom first: c's surface as PaintSurface and its outline show it, then the
// shown widgets over it. A label shows its own pixels; any other widget that is not a
// surface widget is one area for the toolkit.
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
        if (const QImage* look = labelLook(c))
            parts.push_back({look, in, at + in.topLeft(), {}});
        else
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
    for (QObject* o : c->children()) {
        auto* k = qobject_cast<QWidget*>(o);
        if (!k || k->isWindow() || k->isHidden()) continue;
        QRect part = k->geometry() & in;
        if (!part.isEmpty()) shownParts(k, part.translated(-k->pos()), at + k->pos(), parts);
    }
}

// Composes the area `in` of the window's content c (c's coordinates) with p, whose
// coordinates are the content's. What changed is mostly pictures: their pixels go to the
// screen straight from their surfaces, enlarged on the way by p's scale, in one copy. Where
// other controls show, the content is drawn at its own size into `frame`, which is then
// painted enlarged. `clip`: the painter's clip may be more than `in`, a region of several
// rectangles; the composition is then clipped to `in`, for the toolkit copies pictures in
// whole rows where the clip is a rectangle, and through a slower path, in pieces across
// threads, where it is a region.
void composeShown(QPainter& p, QWidget* c, QRect in, bool clip, std::vector<ShownPart>& parts,
                  QImage& frame) {
    parts.clear();
    shownParts(c, in, QPoint(0, 0), parts);
    if (clip) p.setClipRect(in);
    for (const ShownPart& part : parts) {
        if (part.img) {
            p.drawImage(part.to, *part.img, part.from);
        } else if (!part.byToolkit) {
            p.fillRect(QRect(part.to, part.from.size()), part.fill);
        } else {
            QRect there(part.to, part.from.size());
            if (frame.size() != c->size()) frame = QImage(c->size(), QImage::Format_RGB32);
            c->render(&frame, there.topLeft(), QRegion(there));
            p.drawImage(there.topLeft(), frame, there);
        }
    }
    if (clip) p.setClipping(false);
}

// Shows the window's content at the view's whole-number scale, each pixel a square (no
// smoothing), composed by composeShown.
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
        for (const QRect& area : changed) composeShown(*p, w, area, true, parts, frame);
    }
};

// The window the player sees for a window of game pixels.
struct PixelView : QGraphicsView {
    Form* form;
    QGraphicsScene scene;
    PixelProxy* proxy;
    int shown = 1;
    QImage frame;
    std::vector<ShownPart> parts;
    PixelView(Form* f, QWidget* content) : form(f), proxy(new PixelProxy) {
        setAttribute(Qt::WA_QuitOnClose, false);
        setFrameStyle(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
        // Every exposed pixel of the viewport is painted: nothing is filled beneath first.
        viewport()->setAutoFillBackground(false);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    // What the pictures changed and the screen does not show yet (the viewport's
    // coordinates), and since when (RunningSeconds): see formsHost::presentHeld.
    QRegion held;
    double heldSince = 0;
    ~PixelView() override {
        std::erase(holding, this);
        if (proxy->widget()) proxy->setWidget(nullptr); // the content belongs to the form
    }
    static inline std::vector<PixelView*> holding; // the views with a held change
    void hold(const QRegion& shown) {
        if (shown.isEmpty()) return;
        if (held.isEmpty()) {
            heldSince = RunningSeconds();
            holding.push_back(this);
        }
        held += shown;
    }
    void closeEvent(QCloseEvent* e) override { closeForm(form, e); }
    // Shows the content at the whole-number scale, each pixel a square (no smoothing), each
    // exposed rectangle on its own and composed straight onto the viewport. A whole repaint
    // goes through the scene instead: the scene keeps a record of what it has drawn, and
    // without one it would drop the content's next changes.
    void paintEvent(QPaintEvent* e) override {
        QWidget* c = proxy->widget();
        const QRegion& exposed = e->region();
        if (!c ||
            (exposed.rectCount() == 1 && exposed.boundingRect().contains(viewport()->rect()))) {
            QGraphicsView::paintEvent(e);
            return;
        }
        const int s = std::max(1, shown);
        const QRect covered = onViewport(c->rect());
        const QPoint origin = covered.topLeft();
        QPainter p(viewport());
        if (!covered.contains(exposed.boundingRect()))
            for (const QRect& r : exposed - covered) p.fillRect(r, Qt::black);
        p.translate(origin);
        if (s > 1) p.scale(s, s);
        for (const QRect& r : exposed) {
            const QRect d = (r & covered).translated(-origin);
            if (d.isEmpty()) continue;
            const QRect in(QPoint(d.left() / s, d.top() / s),
                           QPoint(d.right() / s, d.bottom() / s));
            composeShown(p, c, in, exposed.rectCount() > 1, parts, frame);
        }
    }
    // Where a rectangle of the content's pixels lies on the viewport.
    QRect onViewport(const QRect& r) const {
        const int s = std::max(1, shown);
        return QRect(mapFromScene(QPointF(0, 0)) + r.topLeft() * s, r.size() * s);
    }
    // The content covers the scene: only what lies outside it is black.
    void drawBackground(QPainter* p, const QRectF& exposed) override {
        const QRectF covered = sceneRect();
        if (covered.contains(exposed)) return;
        for (const QRect& r : QRegion(exposed.toAlignedRect()) - covered.toAlignedRect())
            p->fillRect(r, Qt::black);
    }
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

namespace formsHost {
bool presentChanged(QWidget* w, const QRegion& changed) {
    QWidget* content = w->window();
    QGraphicsProxyWidget* proxy = content->graphicsProxyWidget();
    QGraphicsScene* scene = proxy ? proxy->scene() : nullptr;
    PixelView* v = scene && !scene->views().isEmpty()
                       ? dynamic_cast<PixelView*>(scene->views().first())
                       : nullptr;
    if (!v) return false;
    // Hidden, nothing of it shows; shown again, the view is repainted whole.
    if (!v->isVisible() || !w->isVisible()) return true;
    // In the content's coordinates, within w and each widget it lies in.
    QRegion area = changed & w->rect();
    area.translate(w->mapTo(content, QPoint(0, 0)));
    for (QWidget* up = w->parentWidget(); up && up != content; up = up->parentWidget())
        area &= QRect(up->mapTo(content, QPoint(0, 0)), up->size());
    QRegion shown;
    for (const QRect& r : area) shown += v->onViewport(r);
    v->hold(shown);
    return true;
}

void presentHeld(double olderThan) {
    if (PixelView::holding.empty()) return; // the usual case: every yield asks
    const double now = RunningSeconds();
    std::vector<PixelView*> due;
    std::erase_if(PixelView::holding, [&](PixelView* v) {
        if (now - v->heldSince < olderThan) return false;
        due.push_back(v);
        return true;
    });
    // Painted here and now, not at the event loop's next round: the frame is on the screen
    // when the yield returns.
    for (PixelView* v : due) v->viewport()->repaint(std::exchange(v->held, QRegion()));
}
} // namespace formsHost

struct Form::Pixels {
    PixelView* view = nullptr;
    int scale = 0; // the windowed multiple; 0 until chosen
    bool full = false;
    std::optional<QPoint> asked; // where the program put the top left before the first show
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
            // Before the first show: about the centre of where the program put the window,
            // whose multiple was not chosen then.
            bool place = v->isVisible();
            if (px.asked && !place) {
                centre = *px.asked + QPoint(w / 2, h / 2);
                px.asked.reset();
                place = true;
            }
            if (place) {
                QRect g(QPoint(0, 0), v->isVisible() ? v->frameGeometry().size() : v->size());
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

namespace formsHost {
QWidget* topOf(const Form& f) {
    return FormPixels::top(f);
}
bool pixelKey(Form* form, QKeyEvent* k) {
    return FormPixels::key(*form, k);
}
} // namespace formsHost

void Form::EnablePixelScaling() {
    if (pixels_) return;
    pixels_ = std::make_unique<Pixels>();
    pixels_->view = new PixelView(this, w_->q);
    // The view is the window now: a caption given before stays the window's.
    pixels_->view->setWindowTitle(w_->q->windowTitle());
}

void Form::SetPixelScale(int scale, bool fullScreen) {
    if (!pixels_) return;
    pixels_->scale = std::max(0, scale); // 0: the largest that fits
    pixels_->full = fullScreen;
    // The largest that fits is chosen when the window first shows, at its content's size
    // then: before, the content may not have its size yet.
    if (pixels_->scale > 0 || pixels_->view->isVisible()) FormPixels::apply(*this);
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
    if (pixels_ && pixels_->view && !t->isVisible()) pixels_->asked = QPoint(left, top);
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
    content->setUpdatesEnabled(true); // and repaints it all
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

namespace {
// A window of game pixels whose view is hidden keeps its content shown inside the view (its
// controls keep their focus), but nothing repaints it until it is shown again.
void hidePixels(QWidget* content, QWidget* view) {
    view->hide();
    if (view != content) content->setUpdatesEnabled(false);
}
} // namespace

void Form::Hide() {
    hidePixels(w_->q, topOf(*this));
    if (modal_ && modalResponder) loaded_ = false;
}

void Form::Unload() {
    hidePixels(w_->q, topOf(*this));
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

namespace {
std::vector<uint32_t> pixelsOf(const QImage& shown, int& width, int& height) {
    QImage img = shown.convertToFormat(QImage::Format_RGB32);
    width = img.width();
    height = img.height();
    std::vector<uint32_t> px(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[size_t(y) * size_t(width) + size_t(x)] = img.pixel(x, y) & 0xFFFFFF;
    return px;
}
std::vector<uint32_t> grabbed(QWidget* t, int& width, int& height) {
    return pixelsOf(t->grab().toImage(), width, height);
}
} // namespace

std::vector<uint32_t> GrabPresentedWindow(Form& f, int& width, int& height) {
    QBackingStore* store = topOf(f)->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    width = height = 0;
    if (!device || device->devType() != QInternal::Image) return {};
    return pixelsOf(*static_cast<QImage*>(device), width, height);
}

void ShownWindowPlace(Form& f, int& left, int& top, int& width, int& height) {
    const QWidget* t = topOf(f);
    left = t->frameGeometry().left();
    top = t->frameGeometry().top();
    width = t->width();
    height = t->height();
}

std::vector<uint32_t> GrabShownWindow(Form& f, int& width, int& height) {
    return grabbed(topOf(f), width, height);
}
std::vector<uint32_t> GrabUnscaledWindow(Form& f, int& width, int& height) {
    return grabbed(f.host()->q, width, height);
}

void SetModalResponder(std::function<void(Form&)> responder) {
    modalResponder = std::move(responder);
}

void SetAppFocusHandler(std::function<void(bool active)> handler) {
    static std::function<void(bool)> current;
    static bool connected = false;
    current = std::move(handler);
    if (connected || !app) return;
    connected = true;
    QObject::connect(app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState st) {
        if (current) current(st == Qt::ApplicationActive);
    });
}
