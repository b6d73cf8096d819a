// The forms runtime: windows, controls and control arrays over the desktop toolkit.
// Geometry is in pixels, colours are &HBBGGRR numbers (bit 31 set: the system's face colour).
// Handlers (onClick, onChange ...) run on the caller's thread, inside the call that fires
// them: a setter that fires a handler returns after the handler has run. Nothing here
// raises a runtime error unless its comment says so. The seams tests drive these windows
// through are in platform/TestSeams.h.
#pragma once
#include "platform/Runtime.h"
#include "platform/Surface.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Widget; // the toolkit's side of a control

// Starts the toolkit and keeps the command line (CommandLine); must be called before any
// window exists. Later calls do nothing.
void AppInit(int argc, char** argv);
// How many words of the command line a toolkit option takes that starts at `word` ("-platform"
// takes its value too: 2; "-reverse": 1); 0 when the word is no option of the toolkit. AppInit
// takes these out, so that the program need not know them.
int ToolkitOptionWords(const std::string& word);
// The application's title, used by message boxes without a title ("" until set).
void SetAppTitle(const std::string& title);
const std::string& AppTitle();
// Processes pending window events (keys, mouse, close, timers), firing their handlers, and
// repaints the shown surfaces whose bitmap changed; when nothing is pending it waits in the
// toolkit's event loop until the next event arrives, at most two milliseconds, so a polling
// loop does not spin. Does nothing before AppInit.
void DoEvents();
// DoEvents for a loop that waits for the program clock (SteadySeconds) to reach `deadline`
// or for an event: when nothing is pending it blocks until an event arrives or the deadline
// comes, whichever is first (at most a second at a time), and returns at once when the
// deadline has passed. A loop whose condition only events change passes WAIT_FOR_EVENTS.
void DoEventsUntil(double deadline);
inline constexpr double WAIT_FOR_EVENTS = 1e300;
// The same without the rest: returns at once.
void ProcessPendingEvents();
// A yield inside drawing code: ProcessPendingEvents, except that what the pictures changed
// is held back (a display frame's time at most) for the next yield or wait, so that a frame
// drawn in several steps reaches the screen in one paint.
void YieldWhileDrawing();
// Ends the program at once with the status: output is flushed, no handler runs, no window
// closes first.
[[noreturn]] void EndProgram(int status = 0);
// Twips per pixel of the screen (15 at 96 dots per inch) and the screen size in pixels.
int TwipsPerPixelX();
int TwipsPerPixelY();
int ScreenWidthPx();
int ScreenHeightPx();

enum MouseButton { MB_LEFT = 1, MB_RIGHT = 2, MB_MIDDLE = 4 };
enum ZOrderPos { Z_FRONT = 0, Z_BACK = 1 };
enum CloseReason { CLOSE_BY_USER = 0, CLOSE_BY_CODE = 1, CLOSE_BY_SYSTEM = 2 };

class Container;

// A key as it was pressed, for controls that read keys by where they sit on the keyboard.
struct KeyEvent {
    int key = 0;          // the key code (platform/KeyCodes.h), 0 for a key without one
    int position = 0;     // the key's place on the keyboard whatever the system layout: its Linux
                          // input code (Q is 16, the yen key 124, RO 89); 0 when unknown
    bool shift = false;   // Shift is held
    bool command = false; // Ctrl, Alt or the system key is held: a command, not typing
    bool repeat = false;  // the system's repeat of a held key
};

// What every control has. A control is created shown inside its container (a window, a
// picture box or a frame), so it appears with the container; it goes when it is destroyed.
class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The element's index in its control array (0 for a single control).
    int Index() const { return index_; }
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    // Position inside the container and size, in pixels.
    virtual void Move(int left, int top, int width, int height);
    void SetLeft(int v) { Move(v, Top(), Width(), Height()); }
    void SetWidth(int v) { Move(Left(), Top(), v, Height()); }
    void SetHeight(int v) { Move(Left(), Top(), Width(), v); }
    bool Visible() const;
    void SetVisible(bool v);
    // A disabled control greys out and its button handlers no longer fire.
    bool Enabled() const;
    void SetEnabled(bool v);
    uint32_t BackColor() const { return back_; }
    virtual void SetBackColor(uint32_t c);
    uint32_t ForeColor() const { return fore_; }
    virtual void SetForeColor(uint32_t c);
    const Font& GetFont() const { return font_; }
    virtual void SetFont(const Font& f);
    // Font changes: the size in points, the name as the program writes it ("ＭＳ ゴシック").
    void SetFontSize(double points);
    // The text shown while the pointer rests on the control ("" shows none).
    void SetToolTip(const std::string& text);
    std::string ToolTip() const;
    // Z_FRONT puts the control above its siblings, Z_BACK below them.
    void ZOrder(int pos);
    // Gives the control the keyboard focus.
    void SetFocus();
    // The control's place in the Tab order of its window.
    void SetTabIndex(int i);
    int TabIndex() const { return tab_; }

    // Mouse handlers receive the button (MouseButton); the button handlers fire only while
    // the control is enabled. A control keeps its mouse events: they never reach the
    // control or window beneath.
    std::function<void(int button)> onMouseDown, onMouseUp;
    std::function<void()> onMouseMove;

    // The toolkit's side of the control (platform-internal).
    Widget* widget() const { return w_; }

  protected:
    Control(Container* parent, int index, Widget* w);
    void applyColours();
    Widget* w_;
    int index_;
    uint32_t back_ = 0xFFFFFF, fore_ = 0;
    Font font_;
    int tab_ = 0;
    friend struct Widget;
};

// A window or a frame: something that holds controls.
class Container {
  public:
    virtual ~Container() = default;
    // The toolkit's side of the container (platform-internal).
    virtual Widget* host() const = 0;
};

// A picture box with a persistent bitmap; it can hold other controls.
class PictureBox : public Control, public Container {
  public:
    PictureBox(Container* parent, int index = 0);
    Widget* host() const override { return w_; }
    // The bitmap: what is drawn into it stays until it is cleared (see Surface).
    Surface& surface() { return *surf_; }
    // Moving resizes the bitmap to the new size.
    void Move(int left, int top, int width, int height) override;
    // Colours and font are the surface's: the back colour shows where nothing is drawn, the
    // fore colour and the font are those of the next Print.
    void SetBackColor(uint32_t c) override;
    void SetForeColor(uint32_t c) override;
    void SetFont(const Font& f) override;
    void SetBorder(bool on); // a thin black outline
    // Shows what the bitmap holds now (a drawing is shown at the next yield anyway).
    void Refresh();
    // Picture shortcuts on the surface: Surface::LoadPicture, ClearPicture and Cls.
    void LoadPicture(const std::string& winPath) { surf_->LoadPicture(winPath); }
    void ClearPicture() { surf_->ClearPicture(); }
    void Cls() { surf_->Cls(); }

  private:
    std::unique_ptr<Surface> surf_;
};

// Text the player cannot edit, wrapped at the label's width.
class Label : public Control {
  public:
    Label(Container* parent, int index = 0);
    const std::string& Caption() const { return caption_; }
    // Shows the text; fires nothing.
    void SetCaption(const std::string& s);
    void SetAlignment(int a); // 0 left, 1 right, 2 centre
    void SetBorder(bool on);
    void SetBackColor(uint32_t c) override;
    void SetForeColor(uint32_t c) override;

  private:
    std::string caption_;
};

// A one-line entry box.
class TextBox : public Control {
  public:
    TextBox(Container* parent, int index = 0);
    std::string Text() const;
    // Replaces the text and fires onChange when the text differs from what it was, just as
    // the player's typing does: a change handler that sets the text again must expect it.
    void SetText(const std::string& s);
    // A locked box shows its text but takes no typing.
    void SetLocked(bool on);
    bool Locked() const;
    void SetAlignment(int a); // 0 left, 1 right, 2 centre
    void SetBorder(bool on);
    // On (the default), the system's input method may compose into the box; off, the box
    // gets the keys themselves.
    void SetInputMethod(bool on);
    // Fires after every change of the text, typed or set.
    std::function<void()> onChange;
    // Fires for every key pressed while the box has the focus, before the box takes it (a
    // window's key preview has seen it already). Returning true keeps the key from the box:
    // it types, moves and deletes nothing.
    std::function<bool(const KeyEvent&)> onKeyPress;
    // Offers the names of existing folders as the player types a path.
    void SetFolderCompletion(bool on);
    // Fires when the player presses Enter in the box.
    std::function<void()> onEnter;
};

// A captioned frame that holds other controls.
class Frame : public Control, public Container {
  public:
    Frame(Container* parent, int index = 0);
    Widget* host() const override { return w_; }
    void SetCaption(const std::string& s); // the frame's title
    void SetBorder(bool on);
};

class CommandButton : public Control {
  public:
    CommandButton(Container* parent, int index = 0);
    void SetCaption(const std::string& s);
    std::string Caption() const;
    void SetDefault(bool on); // Enter presses it
    void SetCancel(bool on);  // Esc presses it (once set, it stays)
    // Presses the button as a click would: fires onClick, only when enabled.
    void Click();
    // Fires when the player clicks the button or presses it with a key, and on Click().
    std::function<void()> onClick;
};

class ProgressBar : public Control {
  public:
    ProgressBar(Container* parent, int index = 0);
    // The values of the empty and the full bar.
    void SetRange(int min, int max);
    // A value outside the range is ignored.
    void SetValue(int v);
    int Value() const;
    int Max() const;
};

// The volumes of the machine (ListVolumes), one of them selected.
class DriveList : public Control {
  public:
    DriveList(Container* parent, int index = 0);
    // The selected volume's root folder.
    std::string Drive() const;
    // Selects the volume that holds the path (added to the list when it is not there yet);
    // fires onChange when the selection changes.
    void SetDrive(const std::string& path);
    // Fires when the selection changes, by the player or by SetDrive.
    std::function<void()> onChange;
};

// The folder at Path and the folders above and below it.
class DirList : public Control {
  public:
    DirList(Container* parent, int index = 0);
    // The shown folder, in the program's path style.
    std::string Path() const { return path_; }
    // Moves to a folder (made absolute); raises error 76 when it does not exist or cannot be
    // read, and then stays where it was. Fires onChange when the folder changes.
    void SetPath(const std::string& winPath);
    // Fires when the shown folder changes: SetPath, or the player opening an entry.
    std::function<void()> onChange;

  private:
    void reload();
    std::string path_;
};

// A timer on the program clock (KEYDUEL_TIME_SCALE makes it tick faster).
class Timer {
  public:
    // Created disabled.
    explicit Timer(int intervalMs = 0);
    ~Timer();
    // Milliseconds between ticks.
    int Interval() const { return interval_; }
    // Starts (from now) or stops the ticking; a timer with interval 0 stays disabled.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    // Fires every interval while enabled, from inside DoEvents and other yields.
    std::function<void()> onTimer;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    int interval_ = 0;
    bool enabled_ = false;
};

// A sparse array of controls whose elements are loaded at run time.
template <typename T> class ControlArray {
  public:
    using Factory = std::function<std::unique_ptr<T>(int index)>;
    // How an element is made: the array's owner places it in its container.
    void SetFactory(Factory f) { factory_ = std::move(f); }
    // Creates element `index` with the factory and returns it; an element that exists
    // already is returned as it is (the runtime's error 360 is not raised).
    T& Load(int index) {
        auto it = items_.find(index);
        if (it != items_.end()) return *it->second;
        auto p = factory_(index);
        T& ref = *p;
        items_[index] = std::move(p);
        return ref;
    }
    // Destroys the element; one that is not loaded is left alone.
    void Unload(int index) { items_.erase(index); }
    bool Exists(int index) const { return items_.count(index) != 0; }
    // The loaded element `index`; raises error 340 when it is not loaded.
    T& operator()(int index) {
        auto it = items_.find(index);
        if (it == items_.end()) RaiseError(ERR_CONTROL_ARRAY);
        return *it->second;
    }
    // The loaded indices, ascending; UBound is the highest, -1 when none is loaded.
    std::vector<int> Indices() const {
        std::vector<int> v;
        for (auto& [k, _] : items_) v.push_back(k);
        return v;
    }
    int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }

  private:
    Factory factory_;
    std::map<int, std::unique_ptr<T>> items_;
};

// A top-level window. Its client area is drawable like a picture box. Created hidden and
// not loaded: the first show loads it (fires onLoad).
class Form : public Container {
  public:
    Form();
    ~Form() override;
    Widget* host() const override { return w_; }
    // The client area's bitmap (see Surface); SetClientSize resizes it.
    Surface& surface() { return *surf_; }

    // The title bar's text.
    void SetCaption(const std::string& s);
    std::string Caption() const;
    // Client area size and position of the outer frame's top left corner, in pixels.
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void MoveTo(int left, int top);
    void CentreOnScreen();
    // The colour of the client area where nothing is drawn.
    void SetBackColor(uint32_t c);
    uint32_t BackColor() const { return back_; }
    // With key preview on, onKeyDown and onKeyUp see every key of the window before its
    // controls do; off (the default), the key handlers never fire.
    void SetKeyPreview(bool on) { keyPreview_ = on; }
    bool keyPreview() const { return keyPreview_; }

    // Shows the window and brings it to the front; fires onLoad first when the window is
    // not loaded.
    void Show();
    // Shows the window without taking the focus: keys go on reaching the window that has it.
    void ShowWithoutFocus();
    // Shows the window modally and returns when it is hidden (handlers keep firing inside).
    // Fires onLoad first when the window is not loaded; a modal window is unloaded again
    // when it returns, so every modal show loads it afresh. A test's modal responder, when
    // installed (TestSeams.h), is called instead of waiting for the player.
    void ShowModal();
    // Hides the window; it stays loaded (fires nothing).
    void Hide();
    // Hides the window and forgets that it was loaded: the next show loads it afresh.
    void Unload();
    bool Visible() const;
    // Asks the window to close as the program would: fires onQueryUnload(CLOSE_BY_CODE) and
    // hides the window unless the handler refuses.
    void Close();
    // Repaints the client area from its bitmap.
    void Refresh();
    // A disabled window takes no keys or clicks.
    void SetEnabled(bool on);
    bool Enabled() const;

    // Key handlers receive the key code (platform/KeyCodes.h); a held key repeats its
    // key-down, and its one key-up comes when it is let go. They fire only with key preview.
    std::function<void(int key)> onKeyDown, onKeyUp;
    // Mouse handlers of the client area where no control is.
    std::function<void(int button)> onMouseDown, onMouseUp;
    // Fires when the window is to close (CloseReason: the player's close box is
    // CLOSE_BY_USER); return true to refuse the close.
    std::function<bool(int reason)> onQueryUnload;
    // Fires when a show loads the window.
    std::function<void()> onLoad;

    // A window of game pixels. Its picture may be shown at a whole multiple of its size, every
    // client pixel a crisp square, and in full screen (centred at the largest multiple that
    // fits, black around it). The program keeps working in client pixels: geometry, drawing
    // and which control a click lands on are those of the unscaled window. The player changes
    // the multiple with Ctrl and + or -, and full screen with F11 or Alt+Enter. Call before
    // the first show; the window then opens at the largest multiple that fits the screen's
    // available area, unless SetPixelScale chose one (KEYDUEL_SCALE in the environment, when
    // set, fixes the windowed multiple: tests run at 1).
    void EnablePixelScaling();
    // The windowed multiple (brought into 1 ... the largest that fits) and full screen.
    void SetPixelScale(int scale, bool fullScreen);
    int PixelScale() const; // the windowed multiple (0 until chosen)
    bool IsFullScreen() const;
    int ShownScale() const;    // the multiple the picture has now, windowed or full screen
    int MaxPixelScale() const; // the largest windowed multiple that fits the screen
    // Fires after the player changed the multiple or full screen (to remember the choice).
    std::function<void(int scale, bool fullScreen)> onPixelScaleChange;

  private:
    struct Pixels;
    std::unique_ptr<Pixels> pixels_;
    friend struct FormPixels;
    Widget* w_;
    std::unique_ptr<Surface> surf_;
    uint32_t back_ = 0x8000000F;
    bool keyPreview_ = false;
    bool modal_ = false;
    bool loaded_ = false;
    friend struct Widget;
};

// Message boxes.
enum MsgBoxStyle : int {
    MB_OKONLY = 0,
    MB_YESNO = 4,
    MB_CRITICAL = 16,
    MB_QUESTION = 32,
    MB_EXCLAMATION = 48,
    MB_INFORMATION = 64,
    MB_DEFBUTTON2 = 256, // the second button (No) is the default: for questions that delete
};
enum MsgBoxResult : int { MR_OK = 1, MR_CANCEL = 2, MR_YES = 6, MR_NO = 7 };

// Shows a modal box with the text, the icon of the style and its buttons (OK, or Yes and
// No with MB_YESNO), and returns the answer (MR_OK, MR_YES or MR_NO); an empty title is the
// application's title. Handlers keep firing while it is shown. A test's responder, when
// installed (TestSeams.h), answers instead of the player.
int MsgBox(const std::string& text, int style = MB_OKONLY, const std::string& title = "");

// One message box as the program asked for it (the title filled in as MsgBox shows it).
struct MsgBoxCall {
    std::string text, title;
    int style;
};
// Headless runs (the data checker): with a sink installed every MsgBox goes to it instead of
// the screen, and its result is the answer; nullptr shows boxes again. Needs no AppInit. A
// test's responder, when one is installed, still comes first.
void SetMsgBoxSink(std::function<int(const MsgBoxCall&)> sink);

// A horizontal slider over a range of whole numbers; the arrow keys, Page Up and Down, Home
// and End move it by the keyboard.
class Slider : public Control {
  public:
    Slider(Container* parent, int index = 0);
    void SetRange(int min, int max);
    // Moves the handle (a value outside the range is brought in); fires onChange when the
    // value changes.
    void SetValue(int v);
    int Value() const;
    // Fires at every change of the value, while the player drags and by SetValue.
    std::function<void()> onChange;
    // Fires when the player lets the handle go, and after a change made by a key.
    std::function<void()> onRelease;
};

// A box with a caption that is ticked or not; Space toggles it.
class CheckBox : public Control {
  public:
    CheckBox(Container* parent, int index = 0);
    void SetCaption(const std::string& s);
    bool Value() const;
    // Ticks or clears the box; fires onChange when that changes it.
    void SetValue(bool on);
    // Fires when the tick changes, by the player or by SetValue.
    std::function<void()> onChange;
};

// A drop-down list of fixed choices, one of them chosen; the arrow keys choose.
class ComboBox : public Control {
  public:
    ComboBox(Container* parent, int index = 0);
    void AddItem(const std::string& s);
    void Clear();
    int ListCount() const;
    // The chosen item (from 0; -1 when none); an index outside the list is ignored. Fires
    // onChange when the choice changes.
    int ListIndex() const;
    void SetListIndex(int i);
    std::string Text() const;
    // Fires when the choice changes, by the player or by SetListIndex.
    std::function<void()> onChange;
};

// Fires with false when the program's windows lose the keyboard to another program, and
// with true when they have it again (nullptr: nobody is told).
void SetAppFocusHandler(std::function<void(bool active)> handler);
