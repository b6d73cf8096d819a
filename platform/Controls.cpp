// The controls: labels, pictures, boxes, buttons, lists, frames and the folder and drive lists.
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/FormsHost.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "platform/SurfaceImage.h"
#include "platform/TestSeams.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFileSystemModel>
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
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <set>
#include <unistd.h>
using namespace formsHost;

// ---------------------------------------------------------------- controls

Control::Control(Container* parent, int index, Widget* w) : w_(w), index_(index) {
    // The back pointer lets Qt event code find its control: EntryWidget::keyPressEvent reads it to
    // reach the TextBox and its handlers.
    w_->control = this;
    if (parent) {
        w_->q->setParent(parent->host()->q);
        // Qt hides a widget whenever its parent changes, so it must be shown again here. A control
        // built with a null parent skips both steps.
        w_->q->show();
    }
    applyFont(w_->q, font_);
}

Control::~Control() {
    // The set holds plain pointers, so the entry has to go before the widget does. Only picture
    // boxes are entered in their constructor; for other controls the erase finds nothing.
    liveSurfaces.erase(w_);
    // q is the same object as w_ seen as a Qt widget, so this ends both and w_ must not be used
    // afterwards. The signal connections made in the constructors below end with it too.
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
    // A negative size counts as 0, so a layout computed as 10 - 15 gives an empty control. The
    // position is relative to the parent widget and may be negative.
    w_->q->setGeometry(left, top, std::max(0, width), std::max(0, height));
}
bool Control::Visible() const {
    // This is the control's own flag: inside a hidden container it still reads true unless it was
    // hidden itself. Qt's isVisible would read false there.
    return !w_->q->isHidden();
}
void Control::SetVisible(bool v) {
    w_->q->setVisible(v);
}
bool Control::Enabled() const {
    // Unlike Visible, this takes the container into account: a control inside a disabled one reads
    // false.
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
    // Both colours are handed over together, so setting one keeps the other as last stored.
    setColours(w_->q, back_, fore_, true);
}
void Control::SetFont(const Font& f) {
    font_ = f;
    applyFont(w_->q, f);
}
void Control::SetFontSize(double points) {
    // Starts from the stored font so that everything but the size is kept.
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
// Z_FRONT raises the control above its siblings; every other value sends it to the back.
void Control::ZOrder(int pos) {
    if (pos == Z_FRONT)
        w_->q->raise();
    else
        w_->q->lower();
}
void Control::SetFocus() {
    // With this reason a text box takes the focus without selecting its whole text, as it would
    // when reached by Tab.
    w_->q->setFocus(Qt::OtherFocusReason);
}
void Control::SetTabIndex(int i) {
    tab_ = i;
    // The index is only left on the widget as a property; Qt's own tab chain is not changed here.
    w_->q->setProperty("kdTab", i);
}

// Picture box.
PictureBox::PictureBox(Container* parent, int index)
    : Control(parent, index, new SurfaceWidget(nullptr)), surf_(std::make_unique<Surface>(32, 32)) {
    // The base class is built before surf_ exists, so the widget starts with a null surface and
    // gets it here. The pointer does not own: surf_ does.
    w_->surface = surf_.get();
    w_->q->setGeometry(0, 0, 32, 32);
    // Its paint covers every pixel (the picture, or the back colour): nothing is filled first.
    w_->q->setAttribute(Qt::WA_OpaquePaintEvent);
    liveSurfaces.insert(w_);
}
void PictureBox::Move(int left, int top, int width, int height) {
    Control::Move(left, top, width, height);
    // The surface has a size of its own; moving only the widget would leave the picture at its
    // former size.
    surf_->Resize(width, height);
}
void PictureBox::SetBackColor(uint32_t c) {
    back_ = c;
    surf_->backColor = c;
    // The surface paints the back colour itself, so the colour goes there instead of through
    // applyColours, and a repaint is requested to show it.
    w_->q->update();
}
void PictureBox::SetForeColor(uint32_t c) {
    fore_ = c;
    surf_->foreColor = c;
}
void PictureBox::SetFont(const Font& f) {
    font_ = f;
    // Text in a picture is drawn by the surface, so the font goes there and not to the Qt widget.
    surf_->font = f;
}
void PictureBox::SetBorder(bool on) {
    static_cast<SurfaceWidget*>(w_)->border = on;
    w_->q->update();
}
void PictureBox::Refresh() {
    repaintChanges(w_);
}

// Label.
Label::Label(Container* parent, int index) : Control(parent, index, new Hooked<QLabel>()) {
    auto* l = static_cast<QLabel*>(w_->q);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    // Without this Qt would guess the format, and a caption that looks like HTML would be shown as
    // rich text instead of as written.
    l->setTextFormat(Qt::PlainText);
    back_ = 0x8000000F;
    applyColours();
}
void Label::SetCaption(const std::string& s) {
    caption_ = s;
    static_cast<QLabel*>(w_->q)->setText(QString::fromStdString(s));
}
void Label::SetAlignment(int a) {
    // 1 is right, 2 is centred, and any other value is left; the text stays at the top in each
    // case.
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
    // For example native code 38 gives place 30. Codes below 8, including the 0 of an event that
    // carries none, give 0; the unsigned subtraction would otherwise wrap.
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
        // A handler that returns true has taken the key: the box neither inserts it nor acts on
        // it, so an Enter taken here does not reach onEnter. Otherwise the key goes on to normal
        // editing.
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
    // Fires for typing and for SetText alike, whenever the text really changes. The handler is
    // looked up at each signal, so it may be set or replaced after construction.
    QObject::connect(e, &QLineEdit::textChanged, [this] {
        if (onChange) onChange();
    });
    QObject::connect(e, &QLineEdit::returnPressed, [this] {
        if (onEnter) onEnter();
    });
}
void TextBox::SetFolderCompletion(bool on) {
    auto* e = static_cast<QLineEdit*>(w_->q);
    if (!on) {
        e->setCompleter(nullptr);
        return;
    }
    // Switching it on again keeps the completer in place instead of building a second file model.
    if (e->completer()) return;
    auto* model = new QFileSystemModel(e);
    // Only folders are offered, without the . and .. entries.
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath("/");
    // Model and completer are children of the line edit, which therefore owns them.
    auto* c = new QCompleter(model, e);
    e->setCompleter(c);
}
std::string TextBox::Text() const {
    return static_cast<QLineEdit*>(w_->q)->text().toStdString();
}
void TextBox::SetText(const std::string& s) {
    // A text that differs from the present one runs onChange, so a handler that calls SetText
    // re-enters itself until the text settles.
    static_cast<QLineEdit*>(w_->q)->setText(QString::fromStdString(s));
}
void TextBox::SetLocked(bool on) {
    // Only the user's editing is blocked; SetText still works on a locked box.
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
    // A flat group box is one without its full frame, hence the negation.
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
    // In a dialog, an auto-default button becomes the default when it gets the focus, so both
    // flags are switched together.
    static_cast<QPushButton*>(w_->q)->setAutoDefault(on);
}
void CommandButton::SetCancel(bool on) {
    // Esc reaches it through its window only when no control took the key: an open drop-down
    // list takes it to close itself, and the window stays.
    w_->q->setProperty("kdCancel", on);
}
void CommandButton::Click() {
    // Calls the handler directly, without the Qt button's press or its clicked signal. A disabled
    // button, or one in a disabled container, does nothing.
    if (Enabled() && onClick) onClick();
}

// Progress bar.
ProgressBar::ProgressBar(Container* parent, int index)
    : Control(parent, index, new Hooked<QProgressBar>()) {
    static_cast<QProgressBar*>(w_->q)->setTextVisible(false);
}
void ProgressBar::SetRange(int min, int max) {
    // If the present value falls outside the new range, Qt resets the bar.
    static_cast<QProgressBar*>(w_->q)->setRange(min, max);
}
void ProgressBar::SetValue(int v) {
    // Qt ignores a value outside the range: with 0 to 100, setting 150 leaves the bar as it was.
    // The range must therefore be set first.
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
    // The list is filled before the signal is connected, because adding the first item already
    // changes the current index.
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
    // A volume that is not listed is added at the end: with three entries the new one gets index
    // 3. Choosing the entry that is already current does not run onChange.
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
        // SetPath can raise an error, so the call from the Qt signal goes through Try. The path is
        // copied out of the item first, because reload deletes the items, this one included.
        Try([&] { SetPath(it->data(Qt::UserRole).toString().toStdString()); });
    });
    // Set directly and not through SetPath, so building the list runs no onChange.
    path_ = CurrentDir();
    reload();
}

void DirList::SetPath(const std::string& winPath) {
    std::string host = HostPath(winPath);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    // Reading is needed to list the folder and execute permission to enter it. The check comes
    // before path_ changes, so a refused path leaves the list as it was.
    if (!FolderExists(host) || access(host.c_str(), R_OK | X_OK) != 0)
        RaiseError(ERR_PATH_NOT_FOUND);
    // The list shows the chain from the root, so the path is made absolute and plain.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(host, ec);
    // With /home as the current folder, a/../b becomes /home/b. The cleaning is purely textual and
    // can leave a slash at the end, as /home/. does, so slashes are trimmed once more below.
    if (!ec) host = full.lexically_normal().string();
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    // Compared only after cleaning, so another spelling of the present folder neither reloads the
    // list nor runs onChange.
    if (host == path_) return;
    path_ = host;
    // The list is rebuilt before onChange, so the handler sees the new entries.
    reload();
    if (onChange) onChange();
}

// Returns the full paths kept with the items, in list order, not the indented names on screen.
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
        // The slash at the front yields an empty part. For /usr/share the chain becomes /, /usr,
        // /usr/share; for the root it stays at / alone.
        if (part.empty()) continue;
        acc += "/" + part;
        chain.push_back(acc);
    }
    int depth = 0;
    for (auto& p : chain) {
        // The root is named apart, since the text after its last slash is empty.
        std::string name = p == "/" ? "/" : p.substr(p.rfind('/') + 1);
        // Folder icons come from the style: the emoji have no glyph in the Japanese fonts.
        auto* it = new QListWidgetItem(l->style()->standardIcon(QStyle::SP_DirOpenIcon),
                                       QString(depth * 2, ' ') + QString::fromStdString(name));
        // The item shows only an indented name; the full path travels with it for activation and
        // DirListEntries.
        it->setData(Qt::UserRole, QString::fromStdString(p));
        l->addItem(it);
        ++depth;
    }
    // Done before the sub-folders are added, so the last row is still the folder of path_ and that
    // one is selected.
    l->setCurrentRow(l->count() - 1);
    for (auto& sub : ListDir(path_ + "/*", true)) {
        if (sub[0] == '.') continue; // hidden folders (.git, .cache ...) stay hidden
        // The root adds no prefix of its own, giving /usr and not //usr. Sub-folders share one
        // indent, a step deeper than path_: six spaces below /usr/share.
        std::string full = (path_ == "/" ? "" : path_) + "/" + sub;
        auto* it = new QListWidgetItem(l->style()->standardIcon(QStyle::SP_DirIcon),
                                       QString(depth * 2, ' ') + QString::fromStdString(sub));
        it->setData(Qt::UserRole, QString::fromStdString(full));
        l->addItem(it);
    }
}

// ---------------------------------------------------------------- settings controls

// Slider.
namespace {
// A key that moves the slider is a finished choice, as letting the handle go is.
struct SliderWidget : Hooked<QSlider> {
    Slider* owner = nullptr;
    SliderWidget() : Hooked<QSlider>(Qt::Horizontal) {}
    void keyPressEvent(QKeyEvent* e) override {
        // Comparing values keeps keys that move nothing, such as an arrow at the end of the range,
        // from counting as a choice. When the value does move, onChange has already run by the
        // time onRelease does.
        int before = value();
        Hooked<QSlider>::keyPressEvent(e);
        if (value() != before && owner && owner->onRelease) owner->onRelease();
    }
};
} // namespace

Slider::Slider(Container* parent, int index) : Control(parent, index, new SliderWidget()) {
    auto* s = static_cast<SliderWidget*>(w_->q);
    s->owner = this;
    s->setFocusPolicy(Qt::StrongFocus);
    s->setPageStep(10);
    // Fires at every step of a drag, for keys and for SetValue; onRelease is the one for work to
    // be done once per choice.
    QObject::connect(s, &QSlider::valueChanged, [this](int) {
        if (onChange) onChange();
    });
    QObject::connect(s, &QSlider::sliderReleased, [this] {
        if (onRelease) onRelease();
    });
}
void Slider::SetRange(int min, int max) {
    // A value outside the new range is pulled to its nearest end, which runs onChange.
    static_cast<QSlider*>(w_->q)->setRange(min, max);
}
void Slider::SetValue(int v) {
    // Out-of-range values are clamped, unlike in the progress bar: 150 in a range of 0 to 100
    // gives 100.
    static_cast<QSlider*>(w_->q)->setValue(v);
}
int Slider::Value() const {
    return static_cast<QSlider*>(w_->q)->value();
}

// Check box.
CheckBox::CheckBox(Container* parent, int index) : Control(parent, index, new Hooked<QCheckBox>()) {
    auto* c = static_cast<QCheckBox*>(w_->q);
    c->setFocusPolicy(Qt::StrongFocus);
    // Runs for SetValue as well as for a click, but only when the state changes.
    QObject::connect(c, &QCheckBox::toggled, [this](bool) {
        if (onChange) onChange();
    });
}
void CheckBox::SetCaption(const std::string& s) {
    static_cast<QCheckBox*>(w_->q)->setText(QString::fromStdString(s));
}
bool CheckBox::Value() const {
    return static_cast<QCheckBox*>(w_->q)->isChecked();
}
void CheckBox::SetValue(bool on) {
    static_cast<QCheckBox*>(w_->q)->setChecked(on);
}

// Combo box.
ComboBox::ComboBox(Container* parent, int index) : Control(parent, index, new Hooked<QComboBox>()) {
    auto* c = static_cast<QComboBox*>(w_->q);
    c->setFocusPolicy(Qt::StrongFocus);
    // Adding the first item to an empty box and clearing a filled one also change the index, so
    // onChange can run while ListIndex is -1.
    QObject::connect(c, &QComboBox::currentIndexChanged, [this](int) {
        if (onChange) onChange();
    });
}
void ComboBox::AddItem(const std::string& s) {
    static_cast<QComboBox*>(w_->q)->addItem(QString::fromStdString(s));
}
void ComboBox::Clear() {
    static_cast<QComboBox*>(w_->q)->clear();
}
int ComboBox::ListCount() const {
    return static_cast<QComboBox*>(w_->q)->count();
}
int ComboBox::ListIndex() const {
    return static_cast<QComboBox*>(w_->q)->currentIndex();
}
void ComboBox::SetListIndex(int i) {
    // An index outside the list is ignored and the choice stays; passed on to Qt, it would clear
    // the selection.
    if (i >= 0 && i < ListCount()) static_cast<QComboBox*>(w_->q)->setCurrentIndex(i);
}
std::string ComboBox::Text() const {
    return static_cast<QComboBox*>(w_->q)->currentText().toStdString();
}
