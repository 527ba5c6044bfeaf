#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Server {

// A store that cannot be opened, is of a newer schema than this build, or failed a query. The message is
// one sentence for the operator (never a token, never a query's parameters).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PlayerRecord {
    std::int64_t Id = 0;
    std::string Name;        // as the player gave it (checked by the server before it is stored)
    std::string TokenHash;   // SHA-256 of the token, 32 raw bytes; the token itself is never stored
    std::int64_t CreatedAtMs = 0;
};

enum class SubmissionState { Pending, Verifying, Accepted, Rejected };

std::string_view SubmissionStateName(SubmissionState state);

struct SubmissionRecord {
    std::int64_t Id = 0;
    std::int64_t PlayerId = 0;
    std::string Board;
    std::string RecordingHash;  // SHA-256 of the recording's bytes, 32 raw bytes (unique in the store)
    SubmissionState State = SubmissionState::Pending;
    std::int64_t Score = 0;     // the replay's score (Accepted only)
    std::string Reason;         // why it was rejected (Rejected only)
    std::int64_t RunId = 0;     // the run it became (Accepted only)
    std::int64_t SubmittedAtMs = 0;
    std::int64_t DecidedAtMs = 0;
};

// A submission handed to one verifier. The lease ends at LeaseUntilMs: a claim whose lease ran out (its
// server was killed, or hung) is claimed again by the next ClaimPending of any server.
struct ClaimedSubmission {
    SubmissionRecord Submission;
    std::string Recording;
    std::string LeaseOwner;
    std::int64_t LeaseUntilMs = 0;
    int Attempts = 0;  // claims so far, this one included
};

struct Verdict {
    bool Accepted = false;
    std::int64_t Score = 0;
    std::string Reason;
};

// A player's place on a board: the best accepted run of each player. Ties in score are ordered by who
// reached the score first: ReachedAtMs (the time the run was submitted), then the submission's id.
struct BoardEntry {
    std::string Board;
    std::int64_t PlayerId = 0;
    std::string Name;
    std::int64_t Score = 0;
    std::int64_t RunId = 0;
    std::int64_t ReachedAtMs = 0;
    std::int64_t SubmissionId = 0;
};

struct AchievementRecord {
    std::string Id;
    std::int64_t UnlockedAtMs = 0;
};

struct SubmitOutcome {
    SubmissionRecord Submission;
    // False when a submission of the same bytes (by RecordingHash) was already stored: Submission is then
    // that first one, whoever sent it, and nothing was written.
    bool Created = false;
};

// What FinishSubmission did to the board.
struct FinishOutcome {
    bool Applied = false;         // false: the lease was lost (another server claimed it), nothing written
    SubmissionRecord Submission;  // as stored after the call
    // The player's board entry after the call when the accepted run became their best (a ranks cache
    // such as Redis updates from it); empty otherwise.
    std::optional<BoardEntry> NewBest;
};

// The service's storage. One database may be shared by several servers at once: every operation that
// reads and then writes (submitting, claiming, finishing) is atomic in the database, never in the
// process. Implementations are safe to call from many threads at once.
//
// Times are milliseconds since the Unix epoch, passed in by the caller (tests use their own clock).
class Store {
public:
    // The schema this build reads and writes. Open migrates an older store up to it at start and refuses
    // a newer one with a StoreError saying both versions.
    static constexpr int SchemaVersion = 2;

    virtual ~Store() = default;

    // The schema version recorded in the store (SchemaVersion once opened).
    virtual int StoredSchemaVersion() = 0;

    // Players. The token hash is unique; FindPlayerByTokenHash compares the stored hash with the given one
    // in constant time before it answers.
    virtual PlayerRecord CreatePlayer(std::string_view name, std::string_view tokenHash, std::int64_t nowMs) = 0;
    virtual std::optional<PlayerRecord> FindPlayerByTokenHash(std::string_view tokenHash) = 0;
    virtual std::optional<PlayerRecord> FindPlayer(std::int64_t playerId) = 0;
    // False when there is no such player. The board shows the new name at once.
    virtual bool RenamePlayer(std::int64_t playerId, std::string_view name) = 0;

    // Stores a submission as Pending, with its recording, before the server answers it; or, when the same
    // bytes were submitted before (by anyone), returns that submission with Created false.
    virtual SubmitOutcome SubmitRun(std::int64_t playerId, std::string_view board, std::string_view recordingHash,
                                    std::string_view recording, std::int64_t nowMs) = 0;
    virtual std::optional<SubmissionRecord> FindSubmission(std::int64_t submissionId) = 0;

    // Atomically takes the oldest submission that is Pending, or Verifying with a lease that ended before
    // nowMs, marks it Verifying for owner until nowMs + leaseMs and returns it; empty when there is none.
    // Two concurrent claims (in one process or on two servers) never return the same submission.
    virtual std::optional<ClaimedSubmission> ClaimPending(std::string_view owner, std::int64_t nowMs,
                                                          std::int64_t leaseMs) = 0;
    // Prolongs a claim still held by owner; false when the lease was lost.
    virtual bool RenewLease(std::int64_t submissionId, std::string_view owner, std::int64_t leaseUntilMs) = 0;
    // Atomically records the verdict of a submission still held by owner: the submission becomes Accepted
    // (a run with its recording, and the player's board entry when the score beats their best) or
    // Rejected. A second finish of the same submission changes nothing (Applied false).
    virtual FinishOutcome FinishSubmission(std::int64_t submissionId, std::string_view owner, const Verdict& verdict,
                                           std::int64_t nowMs) = 0;
    // Submissions waiting for a verifier (Pending, or Verifying with an ended lease at nowMs), and all
    // being verified: the queue's depth for /metrics.
    virtual std::int64_t CountPending(std::int64_t nowMs) = 0;
    virtual std::int64_t CountVerifying(std::int64_t nowMs) = 0;

    // The recording of an accepted run; empty when there is no such run.
    virtual std::optional<std::string> RunRecording(std::int64_t runId) = 0;

    // Board reads, in board order (score descending, then ReachedAtMs, then SubmissionId ascending).
    virtual std::int64_t BoardSize(std::string_view board) = 0;
    // Entries at 0-based positions [offset, offset + limit).
    virtual std::vector<BoardEntry> BoardRange(std::string_view board, std::int64_t offset, std::int64_t limit) = 0;
    // The player's entry and 0-based position on the board; empty when the player has no run on it.
    virtual std::optional<std::pair<BoardEntry, std::int64_t>> BoardPosition(std::string_view board,
                                                                             std::int64_t playerId) = 0;
    // The entries just ahead of and behind entry (found at 0-based position), in board order, entry
    // among them: at most before ahead and after behind. The default reads BoardRange; a store whose
    // offsets cost their length (SQLite) reads from the entry outwards instead.
    virtual std::vector<BoardEntry> BoardWindow(std::string_view board, const BoardEntry& entry, std::int64_t position,
                                                std::int64_t before, std::int64_t after) {
        (void)entry;
        const std::int64_t first = std::max<std::int64_t>(0, position - before);
        return BoardRange(board, first, position - first + 1 + after);
    }
    // The entries of the given players (those that have one), in no particular order: a ranks cache that
    // keeps only ids and scores fills names and runs from it.
    virtual std::vector<BoardEntry> BoardEntries(std::string_view board, const std::vector<std::int64_t>& playerIds) = 0;
    // Every entry of every board in batches, for rebuilding a ranks cache; the callback may throw to stop.
    virtual void ForEachBoardEntry(const std::function<void(const std::vector<BoardEntry>&)>& batch) = 0;

    // Moving an account to another device. A transfer code is kept as its hash until expiresAtMs; a new
    // code of a player replaces their earlier one (and codes that expired are dropped on the way).
    virtual void SaveTransferCode(std::int64_t playerId, std::string_view codeHash, std::int64_t expiresAtMs) = 0;
    // Atomically takes the code: when codeHash names a code that has not expired at nowMs, the code is
    // removed (it works once), deviceTokenHash becomes another token of its player, and the player is
    // returned; otherwise empty (an expired code found is removed too).
    virtual std::optional<PlayerRecord> ClaimTransferCode(std::string_view codeHash, std::string_view deviceTokenHash,
                                                          std::int64_t nowMs) = 0;
    // The player a token given by a claim belongs to (TokenHash is that token's hash), compared in
    // constant time as FindPlayerByTokenHash does; a player's first token is FindPlayerByTokenHash's.
    virtual std::optional<PlayerRecord> FindPlayerByDeviceTokenHash(std::string_view tokenHash) = 0;

    // Achievements: unlocking one twice keeps the first time (returns false the second time).
    virtual bool UnlockAchievement(std::int64_t playerId, std::string_view achievementId, std::int64_t nowMs) = 0;
    virtual std::vector<AchievementRecord> Achievements(std::int64_t playerId) = 0;
};

} // namespace Server
