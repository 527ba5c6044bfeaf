/*
 * Checks what the services overlay shows for toasts, the leaderboard and achievement screens, and
 * native dialogs. A test changes the service or opens a dialog, steps a frame so the overlay picks
 * it up, and reads the rows and texts. Before a tap or a look at glyphs it also runs a layout,
 * since positions come from there. Taps on dialog buttons return as messages to the object with
 * the receiver's name. The service is used without opening an account directory, so these tests
 * store nothing on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/Script.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/NativeDialog.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/UiSystem.h"
#include "support/AllocationProbe.h"
#include "support/UiTestWorld.h"

namespace {

using Platform::LocalGameServices;
using Platform::NativeDialog;

// Stands where the game's dialog bridge stands: the object named "DialogManager".
class AnswerRecorder : public Platform::Script {
public:
    std::vector<std::string> answers;
    // Joins name and argument into one text, such as "OnCancel 2", so one comparison checks both
    // which button answered and for which dialog.
    bool OnMessage(std::string_view message, std::string_view argument) override {
        answers.push_back(std::string(message) + " " + std::string(argument));
        return true;
    }
};

class ServicesOverlayTest : public Testing::UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        NativeDialog::Install();
        services.SetAchievements({{"a", "First steps", "Best score above 200"}, {"b", "Full roster", "Own every hero"}});
        // A fixed moment, 2025-12-23T14:26:40Z, so an unlock's date on the screen is known in
        // advance.
        services.SetUtcClock([] { return std::int64_t{1'766'500'000}; });
        overlay = Platform::ServicesOverlay::Create(services);
        // Dialog answers find their target by object name, so the recorder has to sit on an object
        // called ReceiverName.
        recorder = Make(NativeDialog::ReceiverName)->AddComponent<AnswerRecorder>();
    }
    // NativeDialog is static state, so it is uninstalled after each test, before the world holding
    // the receiver goes.
    void TearDown() override {
        NativeDialog::Uninstall();
        UiTestWorld::TearDown();
    }
    // The empty callback is allowed; 60 frames are one second, which outlasts the sign-in latency.
    void SignIn() {
        services.Authenticate({});
        Step(60);
        ASSERT_TRUE(services.IsSignedIn());
    }
    // Looks the object up by name in the scene. The centre is current only after LayOut, so call
    // that first whenever the screen has changed.
    Platform::Vector2 CentreOf(const char* name) {
        Platform::GameObject* object = Platform::GameObject::Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object->GetComponent<Platform::RectTransform>()->ScreenCenter();
    }

    LocalGameServices services;
    Platform::ServicesOverlay* overlay = nullptr;
    AnswerRecorder* recorder = nullptr;
};

// Dialogs stack: the newest is shown, and answering it brings back the one below. Each answer
// carries the id of the dialog it was given to, so the two cannot be confused.
TEST_F(ServicesOverlayTest, TheNewestDialogShowsWithTheLabelsSetLastAndItsButtonsAnswerIt) {
    NativeDialog::SetLabel("yes", "NO!", "close");
    const int first = NativeDialog::ShowSelectDialog("Are you sure you want to exit the game?");
    NativeDialog::SetLabel("Sure", "Stay", "close");
    const int second = NativeDialog::ShowSelectDialog("Really?");
    Step();
    EXPECT_EQ(overlay->ShownDialogId(), second);

    LayOut();
    const Platform::Vector2 cancel = CentreOf("Cancel");
    Tap(cancel.x, cancel.y);
    Step();  // the answer arrives as a message on the next frame; the older dialog shows again
    EXPECT_EQ(recorder->answers, std::vector<std::string>{"OnCancel " + std::to_string(second)});
    EXPECT_EQ(overlay->ShownDialogId(), first);

    // Another dialog is up now, so the layout runs again before its button is located.
    LayOut();
    const Platform::Vector2 decide = CentreOf("Decide");
    Tap(decide.x, decide.y);
    Step();
    EXPECT_EQ(recorder->answers.back(), "OnSubmit " + std::to_string(first));
    // Id 0 means that no dialog is shown.
    EXPECT_EQ(overlay->ShownDialogId(), 0);
}

TEST_F(ServicesOverlayTest, AFirstToastLongerThanAnyBeforeAllocatesNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    // With real fonts loaded, the measured part includes building glyphs.
    ASSERT_TRUE(Platform::UiSystem::Get().Atlas().LoadFonts(Testing::DisplayFontFile, Testing::IconFontFile));
    // The game's longest: "Achievement unlocked: Full Roster" is one byte past a text's default room.
    services.SetAchievements({{"short", "Warm", ""}, {"long", "Every hero of the whole roster owned", ""}});
    SignIn();
    // Shows a 26-byte toast first, which warms the toast's path but not its size: the next one has
    // 58 bytes, so room for the longest title must be reserved beforehand.
    services.UnlockAchievement("short");
    Step();
    LayOut();
    ASSERT_EQ(overlay->ToastShown(), "Achievement unlocked: Warm");
    // The measured span covers the unlock, the frame that hands the text to the overlay, and the
    // layout that builds its mesh.
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  services.UnlockAchievement("long");
                  Step();
                  LayOut();
              }),
              0u);
    EXPECT_EQ(overlay->ToastShown(), "Achievement unlocked: Every hero of the whole roster owned");
}

TEST_F(ServicesOverlayTest, ScreensShowRowsWithThePlayerMarkedAndLockedAchievementsToldApart) {
    using Row = Platform::ServicesOverlay::Row;
    services.ShowLeaderboard("board");
    Step();
    EXPECT_FALSE(overlay->IsScreenShown()) << "signed out: no screen";
    SignIn();
    // No recording source is set, so this best score has a row but nothing to watch.
    services.ReportScore("board", 640);
    services.ShowLeaderboard("board");
    Step();
    ASSERT_TRUE(overlay->IsScreenShown());
    EXPECT_EQ(overlay->ScreenTitle(), LocalGameServices::DeviceBoardTitle) << "no server: said so";
    ASSERT_EQ(overlay->ScreenRowCount(), 1u) << "no invented rivals";
    const Row& player = overlay->ScreenRow(0);
    EXPECT_TRUE(player.Marked);
    EXPECT_EQ(player.BadgeText->GetText(), "1");
    EXPECT_EQ(player.Title->GetText(), "You");
    EXPECT_EQ(player.Value->GetText(), "640");
    EXPECT_EQ(overlay->ScreenProgress(), "1 run kept on this device");
    // With a listener in place, the hidden button below can only be due to the missing recording
    // and not to a missing watcher.
    overlay->SetWatchListener([](const Platform::ServicesOverlay::WatchRequest&) {});
    Step();
    EXPECT_FALSE(player.WatchButton->IsActiveSelf()) << "a best score whose recording is not kept cannot be watched";

    // "b" is second in the list and the screen keeps the list's order, so row 0 is the locked one
    // and row 1 the unlocked one.
    services.UnlockAchievement("b");
    services.ShowAchievements();
    Step();
    EXPECT_EQ(overlay->ToastShown(), "Achievement unlocked: Full roster");
    EXPECT_EQ(overlay->ScreenProgress(), "1 of 2 unlocked");
    ASSERT_EQ(overlay->ScreenRowCount(), 2u);
    const Row& locked = overlay->ScreenRow(0);
    const Row& unlocked = overlay->ScreenRow(1);
    // Index 2 lies past the row count but can still be read: row objects are switched off when not
    // needed, not removed.
    EXPECT_FALSE(overlay->ScreenRow(2).Object->IsActiveSelf()) << "rows of the longer screen are hidden";
    EXPECT_EQ(locked.Title->GetText(), "First steps");
    EXPECT_EQ(locked.Detail->GetText(), "Best score above 200");
    EXPECT_EQ(locked.Value->GetText(), "LOCKED");
    EXPECT_EQ(unlocked.Title->GetText(), "Full roster");
    // Only the date part of the unlock time is shown.
    EXPECT_EQ(unlocked.Value->GetText(), "2025-12-23");
    EXPECT_FALSE(locked.Marked);
    // Marked has two uses: the player's own row on a board, and an unlocked entry among the
    // achievements.
    EXPECT_TRUE(unlocked.Marked);
    // Told apart at a glance: the badge's icon and the colours of the row, its badge and its name.
    EXPECT_EQ(locked.BadgeText->GetText(), Platform::Utf8::FromCodePoint(Platform::Icons::Lock));
    EXPECT_EQ(unlocked.BadgeText->GetText(), Platform::Utf8::FromCodePoint(Platform::Icons::Check));
    EXPECT_NE(locked.Background->GetColor(), unlocked.Background->GetColor());
    EXPECT_NE(locked.Badge->GetColor(), unlocked.Badge->GetColor());
    EXPECT_NE(locked.Title->GetColor(), unlocked.Title->GetColor());

    LayOut();
    // Searches below the button's own transform, so a "Label" belonging to another button cannot
    // be picked up.
    const Platform::Transform* closeLabel = Platform::GameObject::Find("Close")->GetTransform().Find("Label");
    ASSERT_NE(closeLabel, nullptr);
    EXPECT_EQ(closeLabel->GetGameObject().GetComponent<Platform::Text>()->GetText(), "Close");
    const Platform::Vector2 close = CentreOf("Close");
    Tap(close.x, close.y);
    Step();
    EXPECT_FALSE(overlay->IsScreenShown());
    // The toast has been ageing through the steps above, so its plain duration is enough here
    // without an extra frame.
    Step(static_cast<int>(LocalGameServices::ToastDuration * 60));
    EXPECT_TRUE(overlay->ToastShown().empty());
}

// A server's board: its top 10 and the rows around the player below them, names in any script, long
// ones cut, none of it leaving its row.
TEST_F(ServicesOverlayTest, TheServersBoardShowsTheTopAndThePlayersRowsWithNamesInsideTheirRows) {
    using Board = Platform::OnlineGameServices::Board;
    // The name checks below read glyph vertices, which need loaded fonts.
    ASSERT_TRUE(Platform::UiSystem::Get().Atlas().LoadFonts(Testing::DisplayFontFile, Testing::IconFontFile));
    Board board;
    board.Id = "board";
    board.Loaded = true;
    board.Size = 3480;
    const std::string cjk = "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E";  // no glyphs in the fonts
    const std::string longName = "Bartholomew Featherstonehaugh the Unbelievably Persistent";
    for (int rank = 1; rank <= 10; ++rank) {
        // The fifth field is the run id, set equal to the rank so that a watch request can be
        // traced to its row; the last one marks the player. Ranks 2 and 3 carry the awkward names.
        board.Top.push_back({rank, "p" + std::to_string(rank), rank == 2 ? cjk : rank == 3 ? longName : "Runner " + std::to_string(rank),
                             10000 - rank * 100, rank, false});
    }
    for (int rank = 10; rank <= 14; ++rank) {  // the around rows overlap the top by one
        board.Around.push_back({rank, "p" + std::to_string(rank), rank == 12 ? "Ada" : "Runner " + std::to_string(rank),
                                9000 - rank * 10, rank, rank == 12});
    }
    board.PlayerRank = 12;
    SignIn();
    // The overlay reads the board through this pointer, so the local has to stay alive until
    // SetBoard(nullptr) below.
    overlay->SetBoard(&board);
    services.ShowLeaderboard("board");
    Step();
    LayOut();
    ASSERT_TRUE(overlay->IsScreenShown());
    EXPECT_EQ(overlay->ScreenTitle(), "Leaderboard");
    EXPECT_EQ(overlay->ScreenProgress(), "Your rank: 12 of 3480");
    // Ten top rows and five around the player share rank 10, which gives 10 + 5 - 1 = 14.
    ASSERT_EQ(overlay->ScreenRowCount(), 14u) << "the top, then the rows around the player, each once";
    int marked = 0;
    for (std::size_t i = 0; i < overlay->ScreenRowCount(); ++i) {
        const auto& row = overlay->ScreenRow(i);
        // Badges running from 1 to 14 without a gap or repeat show that the two lists were joined
        // in rank order.
        EXPECT_EQ(row.BadgeText->GetText(), std::to_string(i + 1));
        marked += row.Marked ? 1 : 0;
        // The name's glyphs stay inside the row, left of the score.
        const auto* titleRect = row.Title->GetGameObject().GetComponent<Platform::RectTransform>();
        // Start values beyond any real coordinate, so the first vertex sets both.
        float minX = 1e9f, maxX = -1e9f;
        for (const auto& v : row.Title->Mesh().Vertices) {
            minX = std::min(minX, v.X);
            maxX = std::max(maxX, v.X);
        }
        EXPECT_GE(minX, 0.0f) << row.Title->GetText();
        // Half a unit of slack allows for rounding at the right edge.
        EXPECT_LE(maxX, titleRect->SizeDelta.x + 0.5f) << row.Title->GetText();
        // Needed beside the two bounds, which an empty mesh would pass with its start values.
        EXPECT_FALSE(row.Title->Mesh().Vertices.empty()) << "drawn, boxes included: " << row.Title->GetText();
    }
    EXPECT_EQ(marked, 1);
    // Rows count from 0, so index 11 is rank 12, the player.
    EXPECT_TRUE(overlay->ScreenRow(11).Marked);
    EXPECT_EQ(overlay->ScreenRow(11).Title->GetText(), "Ada");
    EXPECT_EQ(overlay->ScreenRow(1).Title->GetText(), cjk);
    EXPECT_NE(overlay->ScreenRow(11).Background->GetColor(), overlay->ScreenRow(10).Background->GetColor());

    // Every row's run can be watched: a tap on its button asks for that run, and the screen says what
    // the watcher reports until it closes.
    EXPECT_FALSE(overlay->ScreenRow(0).WatchButton->IsActiveSelf()) << "no watcher: no watch button";
    std::vector<Platform::ServicesOverlay::WatchRequest> asked;
    overlay->SetWatchListener([&asked](const Platform::ServicesOverlay::WatchRequest& request) { asked.push_back(request); });
    // The buttons appear with the next frame, and the layout gives them the positions the tap
    // needs.
    Step();
    LayOut();
    for (std::size_t i = 0; i < overlay->ScreenRowCount(); ++i) EXPECT_TRUE(overlay->ScreenRow(i).WatchButton->IsActiveSelf()) << i;
    const Platform::Vector2 watch =
        overlay->ScreenRow(1).WatchButton->GetComponent<Platform::RectTransform>()->ScreenCenter();
    Tap(watch.x, watch.y);
    Step();
    ASSERT_EQ(asked.size(), 1u);
    // The request describes the tapped row, rank 2 with run id 2: a server run, not the player's
    // own.
    EXPECT_TRUE(asked[0].FromServer);
    EXPECT_EQ(asked[0].RunId, 2);
    EXPECT_EQ(asked[0].Rank, 2);
    EXPECT_EQ(asked[0].Name, cjk);
    EXPECT_FALSE(asked[0].Own);
    // A status takes the place of the rank line while it is set; the empty one further down gives
    // the line back.
    overlay->SetWatchStatus("Loading the run");
    Step();
    EXPECT_EQ(overlay->ScreenProgress(), "Loading the run");
    overlay->SetWatchStatus({});
    Step();

    // The board is edited in place behind the overlay's pointer, so Refresh is called to have the
    // change shown. The error then takes the progress line.
    board.Error = "the server did not answer";
    board.PlayerRank.reset();
    overlay->Refresh();
    Step();
    EXPECT_EQ(overlay->ScreenProgress(), "The board could not be loaded: the server did not answer");
    // Without a board, the open screen falls back to the device's own runs and their title; it
    // need not be shown again.
    overlay->SetBoard(nullptr);
    Step();
    EXPECT_EQ(overlay->ScreenTitle(), LocalGameServices::DeviceBoardTitle);
}

} // namespace
