/*
 * Builds the progress window with fixed sizes; the load handler set last then centres the label,
 * the bar and the window itself.
 */
#include "common/frmDATA.h"

tFrmDATA* frmDATA = nullptr;

namespace {
void Form_Load(tFrmDATA& f) {
    int w = f.form.ClientWidth();
    f.lblMessage.SetLeft((w - f.lblMessage.Width()) / 2);
    f.barStatus.SetLeft((w - f.barStatus.Width()) / 2);
    f.form.CentreOnScreen();
}
} // namespace

void LoadFrmDATA() {
    // Pointers to the former window die here; on the first call it is null.
    delete frmDATA;
    frmDATA = new tFrmDATA();
    tFrmDATA& f = *frmDATA;
    f.form.SetCaption("データ処理中");
    f.form.SetClientSize(320, 84);
    f.lblMessage.Move(0, 16, 280, 18);
    f.lblMessage.SetAlignment(2);
    f.lblMessage.SetCaption("データ処理中です……");
    f.barStatus.Move(0, 44, 280, 20);
    f.barStatus.SetRange(0, 100);
    f.form.onLoad = [&f] { Form_Load(f); };
}
