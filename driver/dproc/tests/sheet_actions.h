// One user action on a page of the real sheet, as the rows of the sheet tests' tables play them: a
// choice in a combo box or a click on a control, the message box it shows and its answer.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "dproc/tests/combo_items.h"
#include "testsupport/sheet_session.h"

namespace dproctest {

// SheetAction::option of a click on the control.
constexpr LONG kClick = -1;

struct SheetAction {
    int page;                // the page's template id
    int control;             // the combo box to choose in or the control to click
    LONG option;             // the option id of the item to choose; kClick: a click
    int answer;              // the button that answers the box the action shows (0: none shown)
    std::u16string box;      // the box's text (empty: no box)
    bool clickTaken = true;  // whether the control takes the click (a disabled one does not)
};

// Plays `action` as the user would: brings its page to the front, chooses or clicks (the box it
// shows answered with `answer`) and checks the box shown since then, its text and its answer. The
// page's window, or null after a failure (the failure recorded).
inline HWND PlaySheetAction(sheettest::SheetSession& s, const SheetAction& action)
{
    HWND page = s.Page(action.page);
    if (!page) {
        ADD_FAILURE() << "no page " << action.page;
        return nullptr;
    }
    s.Ui().Forget();
    if (action.answer) {
        s.Ui().AnswerMessageBox(u"", action.answer);
    }
    if (action.option == kClick) {
        EXPECT_EQ(s.Ui().Click(page, action.control), action.clickTaken);
    } else if (!s.Ui().Choose(page, action.control, ComboIndexOf(page, action.control, action.option))) {
        ADD_FAILURE() << "option " << action.option << " cannot be chosen";
        return nullptr;
    }
    const auto boxes = s.Ui().MessageBoxes();
    if (boxes.size() != (action.box.empty() ? 0u : 1u)) {
        ADD_FAILURE() << boxes.size() << " message boxes shown";
        return nullptr;
    }
    if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].text, action.box);
        EXPECT_TRUE(boxes[0].answered);
    }
    return page;
}

}  // namespace dproctest
