/*
 * Covers text entry at two levels: TextEdit, which applies single edits to a string, and
 * TextField, which connects such editing to taps, the shared TextInput and a label. The first test
 * runs edit sequences from a table with no user interface. The second drives one field through its
 * whole life, where each stage starts from the value the previous one left. Typing reaches the
 * field only after a tap, and its signals are recorded as strings in events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/TextEdit.h"
#include "framework/ui/TextField.h"
#include "framework/ui/VelkButton.h"
#include "platform/core/TextInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/UiTestWorld.h"

namespace {

using Kind = Platform::TextInput::EditKind;
using Outcome = Velk::UI::TextEdit::Outcome;
using Platform::TextInput;

// One row of the table: max is a limit in characters, expected is the text after all the edits,
// and outcome is the first result other than Editing, or Editing if none ended it.
struct EditCase {
    const char* what;
    const char* start;
    std::size_t max;
    std::vector<TextInput::Edit> edits;
    const char* expected;
    Outcome outcome;
};

TEST(TextEditTest, KeySequencesGiveTheirText) {
    // Erasing works on code points, not bytes: two erases on "Łódź" remove the two-byte "ź" and
    // the one-byte "d", leaving "Łó". In the broken-bytes row, 0xff can never occur in UTF-8 and
    // 0xc3 is a lead byte with nothing after it, so both go.
    const std::vector<EditCase> cases = {
        {"typing goes at the end", "Ada", 32, {{Kind::Insert, " L"}, {Kind::Insert, "."}}, "Ada L.", Outcome::Editing},
        {"backspace takes whole code points", "Łódź", 32, {{Kind::Erase, {}}, {Kind::Erase, {}}}, "Łó", Outcome::Editing},
        {"a four-byte character goes in one backspace", "a😀", 32, {{Kind::Erase, {}}}, "a", Outcome::Editing},
        {"backspace on nothing is nothing", "", 32, {{Kind::Erase, {}}, {Kind::Insert, "x"}}, "x", Outcome::Editing},
        {"the limit counts characters, not bytes", "", 5, {{Kind::Insert, "ÅÅÅÅÅÅÅ"}}, "ÅÅÅÅÅ", Outcome::Editing},
        {"at the limit, typing waits for a backspace", "abcde", 5,
         {{Kind::Insert, "f"}, {Kind::Erase, {}}, {Kind::Insert, "z"}}, "abcdz", Outcome::Editing},
        {"controls, line breaks and broken bytes are dropped", "", 32, {{Kind::Insert, "a\nb\tc\x7f\xff\xc3"}}, "abc",
         Outcome::Editing},
        {"a phone's correction replaces all", "teh", 32, {{Kind::Replace, "the"}}, "the", Outcome::Editing},
        {"Enter commits what was typed", "Bo", 32, {{Kind::Insert, "b"}, {Kind::Commit, {}}}, "Bob", Outcome::Committed},
        {"edits after the commit change nothing", "Bo", 32, {{Kind::Commit, {}}, {Kind::Insert, "x"}}, "Bo",
         Outcome::Committed},
        {"Escape brings back the start", "Bo", 32, {{Kind::Erase, {}}, {Kind::Insert, "ill"}, {Kind::Cancel, {}}}, "Bo",
         Outcome::Cancelled},
        {"after Escape the limit still counts from the start", "abcd", 5,
         {{Kind::Insert, "e"}, {Kind::Cancel, {}}}, "abcd", Outcome::Cancelled},
    };
    for (const EditCase& c : cases) {
        Velk::UI::TextEdit edit(c.max);
        edit.Start(c.start);
        Outcome ended = Outcome::Editing;  // the first outcome that ended the editing
        for (const auto& step : c.edits) {
            const Outcome outcome = edit.Apply(step);
            // Later results are ignored once the editing has ended, because some rows go on
            // applying edits after a commit to show that the text stays put.
            if (ended == Outcome::Editing) ended = outcome;
        }
        EXPECT_EQ(edit.Text(), c.expected) << c.what;
        EXPECT_EQ(ended, c.outcome) << c.what;
    }
    // A new editing started from the editor's own text (the field's value after an Escape): the text
    // and its count of characters come back whole.
    Velk::UI::TextEdit edit(5);
    edit.Start("abcd");
    edit.Apply({Kind::Insert, "e"});
    edit.Apply({Kind::Cancel, {}});
    // Start receives the editor's own text, so it must not lose it while resetting. With "abcd"
    // counted as 4 of 5, only the "x" of "xyz" fits; a count still at 5 from before the cancel
    // would let nothing in.
    edit.Start(edit.Text());
    edit.Apply({Kind::Insert, "xyz"});
    EXPECT_EQ(edit.Text(), "abcdx");
}

class TextFieldTest : public Testing::UiTestWorld {
protected:
    // TextInput is shared by all tests, so typing left active by a failed test would carry over
    // into the next one.
    void TearDown() override {
        TextInput::End();
        UiTestWorld::TearDown();
    }
    Velk::UI::TextField* MakeField(Platform::GameObject* canvas, const std::string& value) {
        Platform::GameObject* object = MakeBox(canvas, "field", {0.5f, 0.5f}, {0, 0}, {600, 130});
        object->AddComponent<Platform::Button>();
        object->AddComponent<Velk::UI::VelkButton>();
        auto* field = object->AddComponent<Velk::UI::TextField>();
        // The label and placeholder are set before SetValue, because SetValue writes the shown
        // text to the label at once.
        field->_label = Make("label", object)->AddComponent<Platform::Text>();
        field->_placeholder = "NAME";
        field->SetValue(value);
        subscriptions.push_back(field->OnCommit().Connect([this](const std::string& text) { events.push_back("commit:" + text); }));
        subscriptions.push_back(field->OnCancel().Connect([this] { events.push_back("cancel"); }));
        return field;
    }
    // One frame of typing: the backend's pushes, then the field's update.
    void Type(Velk::UI::TextField* field, const std::vector<TextInput::Edit>& edits) {
        Platform::Input::BeginFrame();
        for (const auto& edit : edits) {
            if (edit.Kind == Kind::Insert) TextInput::PushText(edit.Text);
            if (edit.Kind == Kind::Erase) TextInput::PushErase();
            if (edit.Kind == Kind::Commit) TextInput::PushCommit();
            if (edit.Kind == Kind::Cancel) TextInput::PushCancel();
        }
        // All edits of one call are pushed before this single update, so the field meets them in
        // the same frame, as with "xyz" followed by Cancel below.
        field->Update();
    }
};

TEST_F(TextFieldTest, ATapGivesItTheTypingUntilEnterAPressElsewhereOrEscape) {
    Platform::GameObject* canvas = MakeCanvas();
    auto* field = MakeField(canvas, "Ada");
    LayOut();
    // Typing before the tap goes nowhere.
    Type(field, {{Kind::Insert, "zz"}});
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(field->_label->GetText(), "Ada");

    Tap(540, 960);
    ASSERT_TRUE(field->IsEditing());
    EXPECT_TRUE(TextInput::IsActive());
    Type(field, {{Kind::Insert, " Ł"}});
    // The closing bar appears only in the label while editing; neither Value() nor the committed
    // text contains it.
    EXPECT_EQ(field->_label->GetText(), "Ada Ł|");
    Type(field, {{Kind::Commit, {}}});
    EXPECT_FALSE(TextInput::IsActive());
    EXPECT_EQ(field->Value(), "Ada Ł");
    EXPECT_EQ(events, (std::vector<std::string>{"commit:Ada Ł"}));

    // A press outside the field commits too (the press itself is the screen's).
    events.clear();
    Tap(540, 960);
    // Takes the whole "Ł" off "Ada Ł". The space before it stays and is committed as typed,
    // without trimming.
    Type(field, {{Kind::Erase, {}}});
    Press(540, 200);
    // Update is called directly because Type would begin a new frame between the press and the
    // field's look at it. The release comes only after the checks, so it is the press that
    // commits.
    field->Update();
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(events, (std::vector<std::string>{"commit:Ada "}));
    Release(540, 200);

    // Escape: the value as it was, no commit.
    events.clear();
    Tap(540, 960);
    Type(field, {{Kind::Insert, "xyz"}, {Kind::Cancel, {}}});
    // Cancelling goes back to the last committed value, "Ada " with its space, not to the "Ada"
    // the field was created with.
    EXPECT_EQ(field->Value(), "Ada ");
    EXPECT_EQ(events, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(TextInput::IsActive());

    // A hidden field lets go of the typing; empty, it shows its placeholder.
    field->SetValue("");
    EXPECT_EQ(field->_label->GetText(), "NAME");
    Tap(540, 960);
    // No Update follows before the checks, so deactivating the object must itself end the editing
    // and release TextInput.
    field->GetGameObject().SetActive(false);
    EXPECT_FALSE(TextInput::IsActive());
    EXPECT_FALSE(field->IsEditing());
}

} // namespace
