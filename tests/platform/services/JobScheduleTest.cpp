/*
 * Exercises JobSchedule in two ways: directly, by passing a moment to RunDue, and through the
 * frame pump, by stepping the test world. Jobs made by Job append their id to ran, so that list
 * shows both which jobs ran and in what order. The direct tests step no frames, so their moments
 * are plain numbers unrelated to elapsed time.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/JobSchedule.h"
#include "support/TestWorld.h"

namespace {

class JobScheduleTest : public Testing::TestWorld {
protected:
    Platform::JobSchedule schedule{"test jobs"};
    std::vector<int> ran;
    auto Job(int id) {
        return [this, id] { ran.push_back(id); };
    }
};

TEST_F(JobScheduleTest, JobsRunInOrderOfTheirMomentsAndEqualMomentsInRequestOrder) {
    schedule.ScheduleAt(0.3, Job(1));
    schedule.ScheduleAt(0.1, Job(2));
    schedule.ScheduleAt(0.3, Job(3));
    schedule.ScheduleAt(0.2, Job(4));
    schedule.ScheduleAt(0.1, Job(5));
    schedule.RunDue(0.05);
    EXPECT_TRUE(ran.empty());
    // A job whose moment equals now is due: 2 and 5 at 0.1 run in request order, then 4 at 0.2,
    // while 1 and 3 wait for 0.3.
    schedule.RunDue(0.2);
    EXPECT_EQ(ran, (std::vector<int>{2, 5, 4}));
    schedule.RunDue(1.0);
    EXPECT_EQ(ran, (std::vector<int>{2, 5, 4, 1, 3}));
    EXPECT_EQ(schedule.PendingCount(), 0u);
}

TEST_F(JobScheduleTest, AJobDueByNowThatAJobSchedulesRunsInTheSameCall) {
    schedule.ScheduleAt(0.1, [this] {
        ran.push_back(1);
        EXPECT_TRUE(schedule.InJob());
        // The moment is the one the job was scheduled for, not the 0.2 passed to RunDue.
        EXPECT_EQ(schedule.RunningMoment(), 0.1);
        schedule.ScheduleAt(0.15, Job(2));
        schedule.ScheduleAt(0.5, Job(3));
    });
    schedule.RunDue(0.2);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(schedule.InJob());
    // The job at 0.15 was within the 0.2 limit and ran; the one at 0.5 is still pending.
    EXPECT_EQ(schedule.PendingCount(), 1u);
}

TEST_F(JobScheduleTest, AThrowingJobIsLoggedAsAFaultAndTheJobsAfterItRun) {
    std::vector<std::string> faults;
    const Platform::Connection listening = Platform::Log::ExceptionCaught().Connect([&](std::string_view thrower) { faults.emplace_back(thrower); });
    schedule.ScheduleAt(0.1, Job(1));
    schedule.ScheduleAt(0.1, [] { throw std::runtime_error("boom"); });
    // An int is not a std::exception, so this covers throwers that carry no message.
    schedule.ScheduleAt(0.1, [] { throw 7; });
    schedule.ScheduleAt(0.2, Job(2));
    schedule.RunDue(0.2);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(schedule.InJob());
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("test jobs"), std::string::npos) << faults[0];
    ASSERT_EQ(CountLogged(Platform::LogType::Exception), 2);
    EXPECT_NE(logged[0].message.find("boom"), std::string::npos) << logged[0].message;
}

// The pump runs due jobs at the start of a frame, by the frame's real time; one posted before a Clear, or
// for a schedule that is gone, does nothing.
TEST_F(JobScheduleTest, ThePumpRunsDueJobsAtTheFramesTimeAndOutlivesNoSchedule) {
    schedule.ScheduleAt(0.05, Job(1));  // real time 0.05 s: frame 3
    Step(2);
    EXPECT_TRUE(ran.empty());
    Step();
    EXPECT_EQ(ran, (std::vector<int>{1}));

    auto gone = std::make_unique<Platform::JobSchedule>("gone");
    gone->ScheduleAt(0.0, Job(2));
    // Destroyed with a job still pending; the frames stepped below would add 2 to ran if that job
    // were still reached.
    gone.reset();
    schedule.ScheduleAt(0.0, Job(3));
    schedule.Clear();
    Step(2);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    // Clear drops pending jobs but leaves the schedule usable, so this later job runs in the next
    // frame.
    schedule.ScheduleAt(0.0, Job(4));
    Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 4}));
}

} // namespace
