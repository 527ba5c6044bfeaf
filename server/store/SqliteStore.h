#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/SqliteConnection.h"
#include "server/store/Store.h"

namespace Server {

// The embedded store: one SQLite file in write-ahead-log mode. Each thread borrows a connection of its own
// from a pool, so reads run side by side; every read-then-write is one BEGIN IMMEDIATE transaction, which
// also keeps two processes on one file apart.
class SqliteStore final : public Store {
public:
    // Opens (creating) the file and migrates it to SchemaVersion; throws StoreError when it cannot, or when
    // the file is of a newer schema (the file is then left untouched).
    explicit SqliteStore(std::string path);
    ~SqliteStore() override;

    int StoredSchemaVersion() override;
    PlayerRecord CreatePlayer(std::string_view name, std::string_view tokenHash, std::int64_t nowMs) override;
    std::optional<PlayerRecord> FindPlayerByTokenHash(std::string_view tokenHash) override;
    std::optional<PlayerRecord> FindPlayer(std::int64_t playerId) override;
    bool RenamePlayer(std::int64_t playerId, std::string_view name) override;
    SubmitOutcome SubmitRun(std::int64_t playerId, std::string_view board, std::string_view recordingHash,
                            std::string_view recording, std::int64_t nowMs) override;
    std::optional<SubmissionRecord> FindSubmission(std::int64_t submissionId) override;
    std::optional<ClaimedSubmission> ClaimPending(std::string_view owner, std::int64_t nowMs,
                                                  std::int64_t leaseMs) override;
    bool RenewLease(std::int64_t submissionId, std::string_view owner, std::int64_t leaseUntilMs) override;
    FinishOutcome FinishSubmission(std::int64_t submissionId, std::string_view owner, const Verdict& verdict,
                                   std::int64_t nowMs) override;
    std::int64_t CountPending(std::int64_t nowMs) override;
    std::int64_t CountVerifying(std::int64_t nowMs) override;
    std::optional<std::string> RunRecording(std::int64_t runId) override;
    std::int64_t BoardSize(std::string_view board) override;
    std::vector<BoardEntry> BoardRange(std::string_view board, std::int64_t offset, std::int64_t limit) override;
    std::optional<std::pair<BoardEntry, std::int64_t>> BoardPosition(std::string_view board,
                                                                     std::int64_t playerId) override;
    std::vector<BoardEntry> BoardWindow(std::string_view board, const BoardEntry& entry, std::int64_t position,
                                        std::int64_t before, std::int64_t after) override;
    std::vector<BoardEntry> BoardEntries(std::string_view board, const std::vector<std::int64_t>& playerIds) override;
    void ForEachBoardEntry(const std::function<void(const std::vector<BoardEntry>&)>& batch) override;
    void SaveTransferCode(std::int64_t playerId, std::string_view codeHash, std::int64_t expiresAtMs) override;
    std::optional<PlayerRecord> ClaimTransferCode(std::string_view codeHash, std::string_view deviceTokenHash,
                                                  std::int64_t nowMs) override;
    std::optional<PlayerRecord> FindPlayerByDeviceTokenHash(std::string_view tokenHash) override;
    bool UnlockAchievement(std::int64_t playerId, std::string_view achievementId, std::int64_t nowMs) override;
    std::vector<AchievementRecord> Achievements(std::int64_t playerId) override;

private:
    // The player whose token hash (the statement's one parameter) is tokenHash, compared in constant time.
    std::optional<PlayerRecord> FindPlayerWithToken(const char* sql, const char* purpose, std::string_view tokenHash);
    // A pooled connection, handed back when the lease goes out of scope.
    class Lease;
    Lease Borrow();
    void Migrate(SqliteConnection& connection);

    std::string _path;
    std::mutex _poolMutex;
    std::vector<std::unique_ptr<SqliteConnection>> _idle;
};

} // namespace Server
