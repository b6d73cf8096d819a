// Message boxes, and the responders through which tests answer them.
#include "platform/FormsHost.h"
#include <QMessageBox>
using namespace formsHost;

namespace {
std::function<int(const MsgBoxCall&)> msgResponder;
std::function<int(const MsgBoxCall&)> msgSink;
} // namespace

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
    // The box's own event loop runs none of the program's yields: what the pictures last
    // changed is painted now, not held behind the box.
    presentHeld(0);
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
