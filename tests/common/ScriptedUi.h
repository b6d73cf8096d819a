// A scripted player for tests: answers message boxes from a list of expected boxes and
// works the folder chooser with one action per showing. A box or a chooser that the
// script does not expect fails the test. Settings and the Windows folder live in a
// temporary configuration folder for the test's lifetime.
#pragma once
#include "common/frmFILESEL.h"
#include "platform/Forms.h"
#include "platform/TestSeams.h"
#include "tests/ConfigScope.h"
#include "tests/TempDir.h"
#include <cstdlib>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The box of a first start, asking for the data folder.
inline const char* const FIRST_RUN_TEXT =
    "ゲームプレイ前にデータフォルダの登録が必要です。\r\n"
    "CD-ROMドライブもしくはゲームデータの解凍先フォルダを指定してください。\r\n\r\n"
    "またHOKANTOOLで、データをハードディスクにコピーすることもできます。\r\n";

using ChooserStep = std::function<void(tFrmFILESEL&)>;

// Moves the folder list and presses OK (mode 0), or types into the path box (mode 1).
inline ChooserStep Pick(const std::string& folder) {
    return [folder](tFrmFILESEL& f) {
        f.Dir1.SetPath(folder);
        f.cmdOK.Click();
    };
}
inline ChooserStep Type(const std::string& path) {
    return [path](tFrmFILESEL& f) {
        f.txtFilePath.SetText(path);
        f.cmdOK.Click();
    };
}
inline ChooserStep Cancel() {
    return [](tFrmFILESEL& f) { f.cmdCANCEL.Click(); };
}

struct ExpectedBox {
    std::string text;
    int style;
    int answer = MR_OK;
    std::string title = TOOL_TITLE;
    std::function<void()> check = nullptr; // runs while the box is up
};

struct ScriptedUi {
    std::deque<ExpectedBox> boxes;
    std::deque<ChooserStep> choosers;
    std::vector<std::string> chooserTitles; // every chooser shown, by its title
    std::vector<int16_t> chooserModes;

    ScriptedUi() {
        SetMsgBoxResponder([this](const MsgBoxCall& c) {
            if (boxes.empty()) {
                ADD_FAILURE() << "unexpected box: " << c.text;
                return int(MR_NO);
            }
            ExpectedBox b = boxes.front();
            boxes.pop_front();
            EXPECT_EQ(c.text, b.text);
            EXPECT_EQ(c.style, b.style) << c.text;
            EXPECT_EQ(c.title, b.title) << c.text;
            if (b.check) b.check();
            return b.answer;
        });
        SetModalResponder([this](Form& form) {
            if (!frmFILESEL || &form != &frmFILESEL->form) {
                ADD_FAILURE() << "unexpected modal window " << form.Caption();
                return;
            }
            chooserTitles.push_back(frmFILESEL->lblTITLE.Caption());
            chooserModes.push_back(frmFILESEL->SelMode);
            if (choosers.empty()) {
                ADD_FAILURE() << "unexpected chooser: " << chooserTitles.back();
                frmFILESEL->cmdCANCEL.Click();
                return;
            }
            ChooserStep step = choosers.front();
            choosers.pop_front();
            step(*frmFILESEL);
        });
    }
    ~ScriptedUi() {
        SetMsgBoxResponder(nullptr);
        SetModalResponder(nullptr);
    }
    ScriptedUi& box(const std::string& text, int style, int answer = MR_OK,
                    std::function<void()> check = nullptr) {
        boxes.push_back({text, style, answer, TOOL_TITLE, std::move(check)});
        return *this;
    }
    ScriptedUi& chooser(ChooserStep s) {
        choosers.push_back(std::move(s));
        return *this;
    }
    void expectDone() const {
        EXPECT_TRUE(boxes.empty())
            << boxes.size()
            << " box(es) never shown, first: " << (boxes.empty() ? "" : boxes.front().text);
        EXPECT_TRUE(choosers.empty()) << choosers.size() << " chooser(s) never shown";
    }
};

constexpr int WARNING = MB_EXCLAMATION;
constexpr int QUESTION = MB_YESNO | MB_QUESTION;
constexpr int INFO = MB_INFORMATION;
