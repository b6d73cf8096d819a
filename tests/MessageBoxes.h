// For tests of screens and loaders that must not show any message box.
#pragma once
#include "platform/Forms.h"
#include "platform/TestSeams.h"
#include <gtest/gtest.h>

// While it lives, every message box fails the test (and is answered OK).
struct NoMessageBoxes {
    NoMessageBoxes() {
        SetMsgBoxResponder([](const MsgBoxCall& c) {
            ADD_FAILURE() << "unexpected message box: " << c.title << ": " << c.text;
            return int(MR_OK);
        });
    }
    ~NoMessageBoxes() { SetMsgBoxResponder(nullptr); }
    NoMessageBoxes(const NoMessageBoxes&) = delete;
    NoMessageBoxes& operator=(const NoMessageBoxes&) = delete;
};
