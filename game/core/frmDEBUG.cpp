#include "game/core/frmDEBUG.h"
#include "game/core/frmMAIN.h"

tFrmDEBUG* frmDEBUG = nullptr;

void LoadFrmDEBUG() {
    if (frmDEBUG) return;
    frmDEBUG = new tFrmDEBUG;
    tFrmDEBUG& d = *frmDEBUG;
    Form& f = d.form;
    f.SetCaption("DEBUG MODE");
    f.SetClientSize(240, 110);
    // Keys typed here reach the main window's handlers as well: F10 hides this window
    // again, and the screens go on seeing the player's keys.
    TakeKeysToMain(f);
    auto caption = [&](const char* text, int x, int y, int w) {
        auto l = std::make_unique<Label>(&f);
        l->Move(x, y, w, 18);
        l->SetCaption(text);
        d.captions.push_back(std::move(l));
    };
    caption("ｷｬﾗ№", 60, 8, 70);
    caption("技№(0-5)", 140, 8, 90);
    caption("１Ｐ：", 8, 32, 50);
    caption("２Ｐ：", 8, 58, 50);
    d.txtCHR.SetFactory([&f](int i) { return std::make_unique<TextBox>(&f, i); });
    d.txtWAZA.SetFactory([&f](int i) { return std::make_unique<TextBox>(&f, i); });
    d.lblALG.SetFactory([&f](int i) { return std::make_unique<Label>(&f, i); });
    for (int i = 0; i <= 1; ++i) {
        d.txtCHR.Load(i).Move(60, 30 + 26 * i, 70, 22);
        d.txtWAZA.Load(i).Move(140, 30 + 26 * i, 70, 22);
    }
    d.lblALG.Load(0).Move(8, 86, 224, 18);
}

void ToggleFrmDEBUG() {
    LoadFrmDEBUG();
    if (frmDEBUG->form.Visible())
        frmDEBUG->form.Hide();
    else
        frmDEBUG->form.ShowWithoutFocus(); // the keys stay with the main window
}
