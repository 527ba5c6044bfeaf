#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/services/DialogManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/NativeClass.h"
#include "platform/services/NativeDialog.h"
#include "support/TestWorld.h"

namespace {

using Velk::ThirdParties::UI::DialogManager;

class DialogManagerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // A plug-in that records its calls and hands out the ids 1, 2, 3, ...
        Platform::NativeClass::Register(DialogManager::PluginClassName,
                                        [this](std::string_view method, const std::vector<std::string>& args) {
                                            // Method and arguments are joined with single spaces,
                                            // so SetLabel with YES, NO and CLOSE is recorded as
                                            // "SetLabel YES NO CLOSE" and one vector comparison
                                            // covers order and content.
                                            std::string call(method);
                                            for (const auto& a : args) call += " " + a;
                                            pluginCalls.push_back(call);
                                            // The pre-increment makes the first id 1. Other
                                            // methods return 0 and use up no id.
                                            return method == "ShowSelectDialog" ? ++lastId : 0;
                                        });
    }
    void TearDown() override {
        // The registered lambda captures this fixture, so it has to go before the fixture does.
        // Some tests have unregistered the class already, so a second removal must do no harm.
        Platform::NativeClass::Unregister(DialogManager::PluginClassName);
        TestWorld::TearDown();
    }
    std::vector<std::string> pluginCalls;
    int lastId = 0;
};

TEST_F(DialogManagerTest, FirstUseMakesThePersistentBridgeWithDefaultLabelsThenTheQuestion) {
    // This first Instance() call creates the bridge, and creation itself sends the default labels.
    // That is why the record below starts with YES NO CLOSE, ahead of the labels set here.
    DialogManager::Instance()->SetLabel("yes", "NO!", "close");
    const int id = DialogManager::Instance()->ShowSelectDialog("Are you sure you want to exit the game?", [](bool) {});
    EXPECT_EQ(id, 1);
    EXPECT_EQ(pluginCalls, (std::vector<std::string>{"SetLabel YES NO CLOSE", "SetLabel yes NO! close",
                                                     "ShowSelectDialog Are you sure you want to exit the game?"}));
    // Answers are addressed to the bridge through this object name, so it has to resolve to the
    // object that carries the component.
    Platform::GameObject* object = Platform::GameObject::Find(DialogManager::ObjectName);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetScene(), &Platform::SceneManager::PersistentScene());
    EXPECT_EQ(DialogManager::Instance(), object->GetComponent<DialogManager>()) << "one bridge";
    EXPECT_EQ(Platform::NativeClass::OpenHandles(), 0) << "every class handle is released after its call";

    // Step gives the destruction a frame to take effect. The default labels arriving a second time
    // show that a new bridge was built and set up in full.
    Platform::Destroy(object);
    Step();
    DialogManager* again = DialogManager::Instance();
    ASSERT_NE(again, nullptr) << "a destroyed bridge is made anew on next use";
    EXPECT_EQ(pluginCalls.back(), "SetLabel YES NO CLOSE");
}

TEST_F(DialogManagerTest, EachAnswerReachesTheCallbackOfItsOwnDialogOnce) {
    // Both callbacks write to one list with their dialog's number in front, so a misrouted or
    // repeated answer shows up in the comparison.
    std::vector<std::string> answers;
    DialogManager* bridge = DialogManager::Instance();
    ASSERT_EQ(bridge->ShowSelectDialog("first", [&](bool r) { answers.push_back(std::string("1:") + (r ? "yes" : "no")); }), 1);
    ASSERT_EQ(bridge->ShowSelectDialog("second", [&](bool r) { answers.push_back(std::string("2:") + (r ? "yes" : "no")); }), 2);

    // The rows build on each other: each gives the whole list expected after its message, so their
    // order matters. Spaces around an id are accepted, which is why " 2 " is the row that adds
    // "2:yes", while the bare "2" after it finds nothing left to answer.
    struct Case {
        const char* message;
        const char* id;
        std::vector<std::string> answersAfter;
    };
    const Case cases[] = {
        {"OnCancel", "1", {"1:no"}},
        {"OnCancel", "1", {"1:no"}},           // answered already
        {"OnSubmit", "one", {"1:no"}},         // not a decimal integer
        {"OnSubmit", "2.0", {"1:no"}},
        {"OnSubmit", "", {"1:no"}},
        {"OnSubmit", "7", {"1:no"}},           // never issued
        {"OnSubmit", " 2 ", {"1:no", "2:yes"}},
        {"OnSubmit", "2", {"1:no", "2:yes"}},  // the same answer twice: one call
    };
    Platform::GameObject* object = Platform::GameObject::Find(DialogManager::ObjectName);
    for (const Case& c : cases) {
        // No frame is stepped before the comparison: the callback has to run inside SendMessage.
        object->SendMessage(c.message, c.id);
        EXPECT_EQ(answers, c.answersAfter) << c.message << " \"" << c.id << '"';
    }
    // Both entries were dropped when they were answered, and the ignored messages left none
    // behind.
    EXPECT_EQ(bridge->PendingDialogs(), 0u);
}

TEST_F(DialogManagerTest, WithoutThePluginNothingIsShownAndNothingFails) {
    // Removed before the first Instance() call, so the default labels sent on creation find no
    // receiver either, and that must not stop the bridge from being made.
    Platform::NativeClass::Unregister(DialogManager::PluginClassName);
    bool called = false;
    EXPECT_EQ(DialogManager::Instance()->ShowSelectDialog("?", [&](bool) { called = true; }), -1);
    // A question that could not be shown gets -1, and its callback must not stay in the pending
    // list, where no answer could ever reach it.
    EXPECT_EQ(DialogManager::Instance()->PendingDialogs(), 0u);
    EXPECT_GE(CountLogged(Platform::LogType::Error), 1);
    EXPECT_FALSE(called);
}

// The desktop stand-in end to end: labels set last, the answer on the next frame through the message.
TEST_F(DialogManagerTest, StandInDialogAnswersThroughTheNamedObjectOnTheNextFrame) {
    Platform::NativeClass::Unregister(DialogManager::PluginClassName);
    Platform::NativeDialog::Install();
    std::vector<bool> answers;
    DialogManager* bridge = DialogManager::Instance();
    bridge->SetLabel("yes", "NO!", "close");
    const int first = bridge->ShowSelectDialog("Are you sure you want to exit the game?", [&](bool r) { answers.push_back(r); });
    const int second = bridge->ShowSelectDialog("Are you sure you want to exit the game?", [&](bool r) { answers.push_back(r); });
    ASSERT_NE(first, second);
    // Dialogs are listed in the order they were shown, so index 1 is the second question. Of the
    // three labels set above, "yes" arrives as its DecideLabel and "NO!" as its CancelLabel.
    const auto& open = Platform::NativeDialog::OpenDialogs();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1].DecideLabel, "yes");
    EXPECT_EQ(open[1].CancelLabel, "NO!");
    EXPECT_EQ(open[1].Message, "Are you sure you want to exit the game?");

    // The dialog counts as answered at once, so the second Answer returns false even though the
    // message to the bridge is still waiting for the next frame.
    EXPECT_TRUE(Platform::NativeDialog::Answer(first, false));
    EXPECT_FALSE(Platform::NativeDialog::Answer(first, true)) << "a dialog answers once";
    EXPECT_TRUE(answers.empty()) << "the answer comes as a message on a later frame";
    Step();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(Platform::NativeDialog::Answer(second, true));
    Step();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Platform::NativeDialog::OpenDialogs().empty());
    Platform::NativeDialog::Uninstall();
}

} // namespace
