#pragma once
#include <memory>
#include <string>

#include "server/store/PgConnectionPool.h"
#include "server/store/Store.h"

namespace Server {

// The store in a PostgreSQL database that several servers share. Every statement is prepared; every
// read-then-write is one statement or one transaction that locks the rows it decides on, so two servers
// never claim, finish or rank the same submission twice. The queue is claimed with FOR UPDATE SKIP LOCKED.
//
// Opening runs the schema's migrations under an advisory lock (servers starting together migrate once)
// and refuses a database of a newer schema, changing nothing in it.
class PostgresStore final : public Store {
public:
    // url: a postgresql:// URL or libpq key=value pairs. poolSize: connections at most (0: a default for
    // this machine).
    explicit PostgresStore(const std::string& url, std::size_t poolSize = 0);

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
    std::vector<BoardEntry> BoardEntries(std::string_view board, const std::vector<std::int64_t>& playerIds) override;
    void ForEachBoardEntry(const std::function<void(const std::vector<BoardEntry>&)>& batch) override;

    void SaveTransferCode(std::int64_t playerId, std::string_view codeHash, std::int64_t expiresAtMs) override;
    std::optional<PlayerRecord> ClaimTransferCode(std::string_view codeHash, std::string_view deviceTokenHash,
                                                  std::int64_t nowMs) override;
    std::optional<PlayerRecord> FindPlayerByDeviceTokenHash(std::string_view tokenHash) override;
    bool UnlockAchievement(std::int64_t playerId, std::string_view achievementId, std::int64_t nowMs) override;
    std::vector<AchievementRecord> Achievements(std::int64_t playerId) override;

private:
    // The player whose token hash (the prepared statement's one parameter) is tokenHash, compared in
    // constant time.
    std::optional<PlayerRecord> FindPlayerWithToken(const char* statement, std::string_view tokenHash);
    void Migrate(const std::string& url);

    std::unique_ptr<PgConnectionPool> _pool;
};

} // namespace Server
