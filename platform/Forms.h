// The forms runtime: windows, controls and control arrays over the desktop toolkit.
// Geometry is in pixels, colours are &HBBGGRR numbers.
#pragma once
#include "platform/Runtime.h"
#include "platform/Surface.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Widget; // the toolkit's side of a control

// Must be called once before any window exists.
void AppInit(int argc, char** argv);
// The application's title, used by message boxes without a title.
void SetAppTitle(const std::string& title);
const std::string& AppTitle();
// Processes pending window events; when none is pending it rests two milliseconds.
void DoEvents();
// Processes pending window events and returns at once (a yield inside drawing code).
void ProcessPendingEvents();
// Ends the program at once.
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

// What every control has.
class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int Index() const { return index_; }
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    virtual void Move(int left, int top, int width, int height);
    void SetLeft(int v) { Move(v, Top(), Width(), Height()); }
    void SetTop(int v) { Move(Left(), v, Width(), Height()); }
    void SetWidth(int v) { Move(Left(), Top(), v, Height()); }
    void SetHeight(int v) { Move(Left(), Top(), Width(), v); }
    bool Visible() const;
    void SetVisible(bool v);
    bool Enabled() const;
    void SetEnabled(bool v);
    uint32_t BackColor() const { return back_; }
    virtual void SetBackColor(uint32_t c);
    uint32_t ForeColor() const { return fore_; }
    virtual void SetForeColor(uint32_t c);
    const Font& GetFont() const { return font_; }
    virtual void SetFont(const Font& f);
    void SetFontSize(double points);
    void SetFontName(const std::string& name);
    void SetToolTip(const std::string& text);
    std::string ToolTip() const;
    void ZOrder(int pos);
    void SetFocus();
    void SetTabIndex(int i);
    int TabIndex() const { return tab_; }

    // Mouse handlers receive the button (MouseButton).
    std::function<void(int button)> onMouseDown, onMouseUp;
    std::function<void()> onMouseMove;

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
    virtual Widget* host() const = 0;
};

// A picture box with a persistent bitmap; it can hold other controls.
class PictureBox : public Control, public Container {
  public:
    PictureBox(Container* parent, int index = 0);
    Widget* host() const override { return w_; }
    Surface& surface() { return *surf_; }
    void Move(int left, int top, int width, int height) override;
    void SetBackColor(uint32_t c) override;
    void SetForeColor(uint32_t c) override;
    void SetFont(const Font& f) override;
    void SetBorder(bool on);
    // Shows what the bitmap holds now.
    void Refresh();
    // Picture shortcuts on the surface.
    void LoadPicture(const std::string& winPath) { surf_->LoadPicture(winPath); }
    void ClearPicture() { surf_->ClearPicture(); }
    void Cls() { surf_->Cls(); }

  private:
    std::unique_ptr<Surface> surf_;
};

class Label : public Control {
  public:
    Label(Container* parent, int index = 0);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s);
    void SetTransparent(bool on); // back style 0
    void SetAlignment(int a);     // 0 left, 1 right, 2 centre
    void SetBorder(bool on);
    void SetBackColor(uint32_t c) override;
    void SetForeColor(uint32_t c) override;

  private:
    std::string caption_;
    bool transparent_ = false;
};

class TextBox : public Control {
  public:
    TextBox(Container* parent, int index = 0);
    std::string Text() const;
    void SetText(const std::string& s);
    void SetLocked(bool on);
    void SetMaxLength(int n);
    void SetAlignment(int a); // 0 left, 1 right, 2 centre
    void SetBorder(bool on);
    void SetSelStart(int pos);
    std::function<void()> onChange;
};

class Frame : public Control, public Container {
  public:
    Frame(Container* parent, int index = 0);
    Widget* host() const override { return w_; }
    void SetCaption(const std::string& s);
    void SetBorder(bool on);
};

class CommandButton : public Control {
  public:
    CommandButton(Container* parent, int index = 0);
    void SetCaption(const std::string& s);
    std::string Caption() const;
    void SetDefault(bool on); // Enter presses it
    void SetCancel(bool on);  // Esc presses it
    // Presses the button as a click would (only when enabled).
    void Click();
    std::function<void()> onClick;
};

class ProgressBar : public Control {
  public:
    ProgressBar(Container* parent, int index = 0);
    void SetRange(int min, int max);
    void SetValue(int v);
    int Value() const;
    int Max() const;
};

// The volumes of the machine.
class DriveList : public Control {
  public:
    DriveList(Container* parent, int index = 0);
    std::string Drive() const;
    // Selects the volume that holds the path; fires onChange when it changes.
    void SetDrive(const std::string& path);
    std::vector<std::string> Items() const;
    std::function<void()> onChange;
};

// The folder at Path and the folders above and below it.
class DirList : public Control {
  public:
    DirList(Container* parent, int index = 0);
    // The shown folder, in the program's path style.
    std::string Path() const { return path_; }
    // Moves to a folder; raises error 76 when it cannot be read. Fires onChange.
    void SetPath(const std::string& winPath);
    std::vector<std::string> Entries() const; // shown entries (full paths), for tests
    std::function<void()> onChange;

  private:
    void reload();
    std::string path_;
};

// A timer on the program clock.
class Timer {
  public:
    explicit Timer(int intervalMs = 0);
    ~Timer();
    void SetInterval(int ms);
    int Interval() const { return interval_; }
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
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
    void SetFactory(Factory f) { factory_ = std::move(f); }
    // Creates element `index` (hidden); loading one that exists is error 360, kept quiet here.
    T& Load(int index) {
        auto it = items_.find(index);
        if (it != items_.end()) return *it->second;
        auto p = factory_(index);
        T& ref = *p;
        items_[index] = std::move(p);
        return ref;
    }
    void Unload(int index) { items_.erase(index); }
    bool Exists(int index) const { return items_.count(index) != 0; }
    T& operator()(int index) {
        auto it = items_.find(index);
        if (it == items_.end()) RaiseError(ERR_CONTROL_ARRAY);
        return *it->second;
    }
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

// A top-level window. Its client area is drawable like a picture box.
class Form : public Container {
  public:
    Form();
    ~Form() override;
    Widget* host() const override { return w_; }
    Surface& surface() { return *surf_; }

    void SetCaption(const std::string& s);
    std::string Caption() const;
    // Client area size and position of the outer frame's top left corner, in pixels.
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void MoveTo(int left, int top);
    void CentreOnScreen();
    void SetBackColor(uint32_t c);
    uint32_t BackColor() const { return back_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }

    void Show();
    // Shows the window without taking the focus: keys go on reaching the window that has it.
    void ShowWithoutFocus();
    // Shows the window modally and returns when it is hidden. A test's modal responder,
    // when installed, is called instead of waiting for the player.
    void ShowModal();
    void Hide();
    // Hides the window and forgets that it was loaded: the next show loads it afresh.
    void Unload();
    bool Visible() const;
    // Asks the window to close as the program would (the close handler sees CLOSE_BY_CODE).
    void Close();
    void Refresh();
    void SetEnabled(bool on);
    bool Enabled() const;

    // Key handlers receive the Windows virtual-key code.
    std::function<void(int key)> onKeyDown, onKeyUp;
    std::function<void(int button)> onMouseDown, onMouseUp;
    // Return true to refuse the close.
    std::function<bool(int reason)> onQueryUnload;
    std::function<void()> onLoad;

    // For tests: the events a player would cause.
    void SimulateKeyDown(int key);
    void SimulateKeyUp(int key);
    void SimulateMouseDown(int button);
    void SimulateMouseUp(int button);
    void SimulateClose(); // the player's close box
    bool keyPreview() const { return keyPreview_; }

  private:
    Widget* w_;
    std::unique_ptr<Surface> surf_;
    uint32_t back_ = 0x8000000F;
    bool keyPreview_ = false;
    bool modal_ = false;
    bool loaded_ = false;
    friend struct Widget;
};

// Tests: simulated mouse events on a control (they reach its handlers as a player's would).
void SimulateMouseDown(Control& c, int button);
void SimulateMouseUp(Control& c, int button);
void SimulateMouseMove(Control& c);
// Tests: a key or mouse event as the window system delivers it to a shown window, through
// key preview, key mapping and the control under the pointer. keyName is the toolkit's
// portable key name ("Return", "Esc", "F10", "A", "Left", "Ins", "5"; a one-character name
// also types that character, unshifted, into the focused control); x, y are client
// coordinates.
void SendHostKey(Form& f, const std::string& keyName, bool press, bool keypad = false,
                 bool autoRepeat = false);
enum HostMouse { HM_MOVE, HM_DOWN, HM_UP };
void SendHostMouse(Form& f, HostMouse kind, int x, int y, int button = MB_LEFT);

// A modal responder for tests: called with the form instead of the nested wait.
void SetModalResponder(std::function<void(Form&)> responder);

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

struct MsgBoxCall {
    std::string text, title;
    int style;
};
// Shows a modal box; an empty title is the application's title.
int MsgBox(const std::string& text, int style = MB_OKONLY, const std::string& title = "");
// Tests: every box goes to the responder, which returns the answer.
void SetMsgBoxResponder(std::function<int(const MsgBoxCall&)> responder);
