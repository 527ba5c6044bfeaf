/*
 * Keeps players, submitted recordings, boards, achievements and transfer codes in PostgreSQL. The
 * constructor brings the schema up to date first, because the pool's connections prepare
 * statements that name its tables. After that, methods borrow a connection, run statements by name
 * and turn rows into records with the From helpers, which read columns by position, so SQL and
 * helpers must change together. A submission goes from SubmitRun through ClaimPending, with
 * RenewLease to keep it, to FinishSubmission, which writes the run, the player's board entry and
 * the board's size in one transaction.
 */
#include "server/store/PostgresStore.h"

#include <algorithm>
#include <thread>

namespace Server {

namespace {

// Migrations[i] takes the schema from version i to i + 1, in one transaction with the version's update.
const std::vector<std::string> Migrations = {
    R"sql(
CREATE TABLE players (
    id bigserial PRIMARY KEY,
    name text NOT NULL,
    token_hash bytea NOT NULL UNIQUE,
    created_at_ms bigint NOT NULL
);
CREATE TABLE submissions (
    id bigserial PRIMARY KEY,
    player_id bigint NOT NULL REFERENCES players (id),
    board text NOT NULL,
    recording_hash bytea NOT NULL UNIQUE,
    recording bytea NOT NULL,
    state smallint NOT NULL,
    score bigint NOT NULL DEFAULT 0,
    reason text NOT NULL DEFAULT '',
    run_id bigint,
    submitted_at_ms bigint NOT NULL,
    decided_at_ms bigint NOT NULL DEFAULT 0,
    lease_owner text,
    lease_until_ms bigint NOT NULL DEFAULT 0,
    attempts integer NOT NULL DEFAULT 0
);
CREATE INDEX submissions_open ON submissions (id) WHERE state IN (0, 1);
CREATE TABLE runs (
    id bigserial PRIMARY KEY,
    submission_id bigint NOT NULL UNIQUE REFERENCES submissions (id),
    player_id bigint NOT NULL REFERENCES players (id),
    board text NOT NULL,
    score bigint NOT NULL,
    reached_at_ms bigint NOT NULL
);
CREATE TABLE board_entries (
    board text NOT NULL,
    player_id bigint NOT NULL REFERENCES players (id),
    score bigint NOT NULL,
    run_id bigint NOT NULL REFERENCES runs (id),
    reached_at_ms bigint NOT NULL,
    submission_id bigint NOT NULL,
    PRIMARY KEY (board, player_id)
);
CREATE INDEX board_order ON board_entries (board, score DESC, reached_at_ms, submission_id);
CREATE TABLE boards (
    board text PRIMARY KEY,
    size bigint NOT NULL
);
CREATE TABLE achievements (
    player_id bigint NOT NULL REFERENCES players (id),
    achievement_id text NOT NULL,
    unlocked_at_ms bigint NOT NULL,
    PRIMARY KEY (player_id, achievement_id)
);
)sql",
    // 2: moving an account to another device: the transfer codes (hashed, short-lived) and the further
    // tokens their claims gave.
    R"sql(
CREATE TABLE transfer_codes (
    code_hash bytea PRIMARY KEY,
    player_id bigint NOT NULL REFERENCES players (id),
    expires_at_ms bigint NOT NULL
);
CREATE INDEX transfer_codes_player ON transfer_codes (player_id);
CREATE INDEX transfer_codes_expiry ON transfer_codes (expires_at_ms);
CREATE TABLE device_tokens (
    token_hash bytea PRIMARY KEY,
    player_id bigint NOT NULL REFERENCES players (id),
    created_at_ms bigint NOT NULL
);
)sql",
};

// Any number: servers of one database take this advisory lock while they migrate.
constexpr std::int64_t MigrationLock = 0x536b61726e;

// The state column stores these numbers, and the SQL below writes them as literals: 0 waiting, 1
// claimed, 2 accepted, 3 rejected. The enum's values must keep matching them.
constexpr int SubmissionStateCode(SubmissionState state) { return static_cast<int>(state); }

// SubmissionFrom reads these as columns 0 to 9. Statements that need more append after them, so
// column 10 is lease_owner in submission_for_finish but the recording in claim.
const std::string SubmissionColumns =
    "id, player_id, board, recording_hash, state, score, reason, run_id, submitted_at_ms, decided_at_ms";
// EntryFrom reads these by position. A query using this list must name board_entries e and players
// p.
const std::string EntryColumns =
    "e.board, e.player_id, p.name, e.score, e.run_id, e.reached_at_ms, e.submission_id";
// The board_order index follows the same order, and board_ahead spells it out as a comparison. If
// they disagree, a player's position no longer fits their place on the listed page.
const std::string BoardOrder = "e.score DESC, e.reached_at_ms, e.submission_id";

// A connection prepares the whole list when it opens, so one statement that cannot be prepared
// keeps the connection from opening at all.
std::vector<PgConnection::Statement> Statements() {
    return {
        {"create_player", "INSERT INTO players (name, token_hash, created_at_ms) VALUES ($1, $2, $3) "
                          "RETURNING id, name, token_hash, created_at_ms"},
        {"player_by_token", "SELECT id, name, token_hash, created_at_ms FROM players WHERE token_hash = $1"},
        {"player_by_id", "SELECT id, name, token_hash, created_at_ms FROM players WHERE id = $1"},
        {"rename_player", "UPDATE players SET name = $2 WHERE id = $1"},
        {"submit", "INSERT INTO submissions (player_id, board, recording_hash, recording, state, submitted_at_ms) "
                   "VALUES ($1, $2, $3, $4, 0, $5) ON CONFLICT (recording_hash) DO NOTHING RETURNING " +
                       SubmissionColumns},
        {"submission_by_hash", "SELECT " + SubmissionColumns + " FROM submissions WHERE recording_hash = $1"},
        {"submission_by_id", "SELECT " + SubmissionColumns + " FROM submissions WHERE id = $1"},
        {"submission_for_finish", "SELECT " + SubmissionColumns +
                                      ", lease_owner FROM submissions WHERE id = $1 FOR UPDATE"},
        // The oldest open submission nobody else is deciding on: a row another transaction holds is
        // skipped, not waited for, so servers claiming at once take different submissions.
        {"claim", "UPDATE submissions SET state = 1, lease_owner = $1, lease_until_ms = $2::bigint + $3::bigint, "
                  "attempts = attempts + 1 WHERE id = (SELECT id FROM submissions WHERE state IN (0, 1) AND "
                  "(state = 0 OR lease_until_ms < $2) ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING " +
                      SubmissionColumns + ", recording, lease_owner, lease_until_ms, attempts"},
        {"renew", "UPDATE submissions SET lease_until_ms = $3 WHERE id = $1 AND state = 1 AND lease_owner = $2"},
        {"insert_run", "INSERT INTO runs (submission_id, player_id, board, score, reached_at_ms) "
                       "VALUES ($1, $2, $3, $4, $5) RETURNING id"},
        {"accept", "UPDATE submissions SET state = 2, score = $2, run_id = $3, decided_at_ms = $4, lease_owner = NULL "
                   "WHERE id = $1"},
        {"reject", "UPDATE submissions SET state = 3, reason = $2, decided_at_ms = $3, lease_owner = NULL WHERE id = $1"},
        // The new run replaces the player's entry only when it scores more: an equal score keeps the entry
        // that reached it first. xmax = 0 tells an inserted row from an updated one.
        {"upsert_entry", "INSERT INTO board_entries (board, player_id, score, run_id, reached_at_ms, submission_id) "
                         "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (board, player_id) DO UPDATE SET "
                         "score = EXCLUDED.score, run_id = EXCLUDED.run_id, reached_at_ms = EXCLUDED.reached_at_ms, "
                         "submission_id = EXCLUDED.submission_id WHERE board_entries.score < EXCLUDED.score "
                         "RETURNING (xmax = 0) AS inserted"},
        {"grow_board", "INSERT INTO boards (board, size) VALUES ($1, 1) ON CONFLICT (board) DO UPDATE SET "
                       "size = boards.size + 1"},
        {"count_pending", "SELECT count(*) FROM submissions WHERE state IN (0, 1) AND "
                          "(state = 0 OR lease_until_ms < $1)"},
        {"count_verifying", "SELECT count(*) FROM submissions WHERE state = 1 AND lease_until_ms >= $1"},
        {"run_recording", "SELECT s.recording FROM runs r JOIN submissions s ON s.id = r.submission_id "
                          "WHERE r.id = $1"},
        {"board_size", "SELECT size FROM boards WHERE board = $1"},
        {"board_range", "SELECT " + EntryColumns + " FROM board_entries e JOIN players p ON p.id = e.player_id "
                        "WHERE e.board = $1 ORDER BY " + BoardOrder + " OFFSET $2 LIMIT $3"},
        {"board_entry", "SELECT " + EntryColumns + " FROM board_entries e JOIN players p ON p.id = e.player_id "
                        "WHERE e.board = $1 AND e.player_id = $2"},
        // Entries ahead of (score, reached, submission) in board order.
        {"board_ahead", "SELECT count(*) FROM board_entries WHERE board = $1 AND (score > $2 OR "
                        "(score = $2 AND (reached_at_ms, submission_id) < ($3, $4)))"},
        {"board_entries", "SELECT " + EntryColumns + " FROM board_entries e JOIN players p ON p.id = e.player_id "
                          "WHERE e.board = $1 AND e.player_id = ANY ($2::bigint[])"},
        {"all_entries", "SELECT " + EntryColumns + " FROM board_entries e JOIN players p ON p.id = e.player_id "
                        "WHERE (e.board, e.player_id) > ($1, $2) ORDER BY e.board, e.player_id LIMIT $3"},
        {"unlock", "INSERT INTO achievements (player_id, achievement_id, unlocked_at_ms) VALUES ($1, $2, $3) "
                   "ON CONFLICT (player_id, achievement_id) DO NOTHING"},
        {"achievements", "SELECT achievement_id, unlocked_at_ms FROM achievements WHERE player_id = $1 "
                         "ORDER BY unlocked_at_ms, achievement_id"},
        {"schema_version", "SELECT version FROM skarn_schema"},
        {"drop_player_codes", "DELETE FROM transfer_codes WHERE player_id = $1"},
        {"save_code", "INSERT INTO transfer_codes (code_hash, player_id, expires_at_ms) VALUES ($1, $2, $3)"},
        {"take_code", "DELETE FROM transfer_codes WHERE code_hash = $1 RETURNING player_id, expires_at_ms"},
        {"drop_expired_codes", "DELETE FROM transfer_codes WHERE expires_at_ms < $1"},
        {"add_device_token", "INSERT INTO device_tokens (token_hash, player_id, created_at_ms) VALUES ($1, $2, $3)"},
        {"player_by_device_token", "SELECT p.id, p.name, t.token_hash, p.created_at_ms FROM device_tokens t "
                                   "JOIN players p ON p.id = t.player_id WHERE t.token_hash = $1"},
    };
}

// Goes through all bytes whatever it finds, so the time taken does not tell where the first
// difference lies. XOR gives 0 for equal bytes and OR keeps any set bit: 0x41 against 0x43 gives
// 2, and no later byte can clear it. Only a difference in length returns early.
bool EqualInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// Expects id, name, token_hash and created_at_ms in this order. For player_by_device_token the
// hash comes from device_tokens, so the record carries the hash that was looked up.
PlayerRecord PlayerFrom(const PgResult& result, int row) {
    return {result.Int(row, 0), std::string(result.Text(row, 1)), result.Bytes(row, 2), result.Int(row, 3)};
}

SubmissionRecord SubmissionFrom(const PgResult& result, int row) {
    SubmissionRecord record;
    record.Id = result.Int(row, 0);
    record.PlayerId = result.Int(row, 1);
    record.Board = std::string(result.Text(row, 2));
    record.RecordingHash = result.Bytes(row, 3);
    std::int64_t state = result.Int(row, 4);
    // Checked before the cast, so that an unknown number is refused instead of becoming a
    // SubmissionState that no code handles.
    if (state < 0 || state > SubmissionStateCode(SubmissionState::Rejected)) {
        throw StoreError("the database holds a submission in a state this build does not know");
    }
    record.State = static_cast<SubmissionState>(state);
    record.Score = result.Int(row, 5);
    record.Reason = std::string(result.Text(row, 6));
    // run_id is NULL until the submission is accepted; 0 stands for that, since bigserial ids
    // start at 1.
    record.RunId = result.IsNull(row, 7) ? 0 : result.Int(row, 7);
    record.SubmittedAtMs = result.Int(row, 8);
    record.DecidedAtMs = result.Int(row, 9);
    return record;
}

BoardEntry EntryFrom(const PgResult& result, int row) {
    return {std::string(result.Text(row, 0)), result.Int(row, 1), std::string(result.Text(row, 2)),
            result.Int(row, 3), result.Int(row, 4), result.Int(row, 5), result.Int(row, 6)};
}

// A transaction on one borrowed connection: rolled back unless committed, also when a statement threw.
class Transaction {
public:
    explicit Transaction(PgConnection& connection) : _connection(connection) { _connection.Exec("BEGIN"); }
    // Declare the transaction after the borrowed connection, so that the rollback runs before the
    // lease returns the connection to the pool. The exception is caught because a destructor that
    // throws ends the program.
    ~Transaction() {
        if (!_done) {
            try {
                _connection.Exec("ROLLBACK");
            } catch (const StoreError&) {
                // A broken connection: the pool closes it when it comes back.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit() {
        _connection.Exec("COMMIT");
        _done = true;
    }

private:
    PgConnection& _connection;
    bool _done = false;
};

std::size_t DefaultPoolSize() {
    // Two connections per hardware thread, kept within 4 to 32: 8 threads give 16 and 64 give 32.
    // A count of 0, which the standard library returns when it cannot tell, gives 4.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() * 2, 4, 32);
}

} // namespace

PostgresStore::PostgresStore(const std::string& url, std::size_t poolSize) {
    Migrate(url);
    _pool = std::make_unique<PgConnectionPool>(url, Statements(), poolSize == 0 ? DefaultPoolSize() : poolSize);
    _pool->Borrow();  // fails now, with its reason, rather than at the first request
}

// Uses its own connection without prepared statements, since on a new database the tables they
// name do not exist yet. A failure on the way throws and closes that connection, which ends the
// session and with it the advisory lock.
void PostgresStore::Migrate(const std::string& url) {
    PgConnection connection(url, {});
    // Waits until another migrating server is done. The version is read only after that, so this
    // server starts from the version the other one left.
    connection.Exec("SELECT pg_advisory_lock(" + std::to_string(MigrationLock) + ")");
    connection.Exec("CREATE TABLE IF NOT EXISTS skarn_schema (version integer NOT NULL)");
    PgResult stored = connection.Exec("SELECT version FROM skarn_schema");
    int version = stored.Rows() > 0 ? static_cast<int>(stored.Int(0, 0)) : 0;
    if (stored.Rows() == 0) {
        // The UPDATE in the loop below needs a row to change, so a new database gets one at
        // version 0.
        connection.Exec("INSERT INTO skarn_schema (version) VALUES (0)");
    }
    if (version > SchemaVersion) {
        throw StoreError("the database is at schema version " + std::to_string(version) + ", newer than this build's " +
                         std::to_string(SchemaVersion) + ": run a newer skarn-server (the database was not changed)");
    }
    // Runs the steps still missing: from version 1 with SchemaVersion 2, only Migrations[1] runs,
    // and 2 is stored. A step commits together with its version number, so after a failure the
    // next start goes on from the last finished step. SchemaVersion must not exceed the number of
    // migrations.
    for (; version < SchemaVersion; ++version) {
        Transaction transaction(connection);
        // A migration holds several SQL statements, which Exec can send at once but a prepared
        // statement cannot.
        connection.Exec(Migrations[static_cast<std::size_t>(version)]);
        connection.Exec("UPDATE skarn_schema SET version = " + std::to_string(version + 1));
        transaction.Commit();
    }
    connection.Exec("SELECT pg_advisory_unlock(" + std::to_string(MigrationLock) + ")");
}

int PostgresStore::StoredSchemaVersion() {
    auto connection = _pool->Borrow();
    PgResult result = connection->Run("schema_version");
    return result.Rows() > 0 ? static_cast<int>(result.Int(0, 0)) : 0;
}

// A token hash that players already holds breaks its UNIQUE constraint and throws StoreError.
PlayerRecord PostgresStore::CreatePlayer(std::string_view name, std::string_view tokenHash, std::int64_t nowMs) {
    auto connection = _pool->Borrow();
    PgResult result =
        connection->Run("create_player", {PgParam::Text(name), PgParam::Bytes(tokenHash), PgParam::Int(nowMs)});
    return PlayerFrom(result, 0);
}

std::optional<PlayerRecord> PostgresStore::FindPlayerByTokenHash(std::string_view tokenHash) {
    return FindPlayerWithToken("player_by_token", tokenHash);
}

// Shared by the account token and device token lookups. A statement passed here must take the hash
// as $1 and return the four columns PlayerFrom reads.
std::optional<PlayerRecord> PostgresStore::FindPlayerWithToken(const char* statement, std::string_view tokenHash) {
    auto connection = _pool->Borrow();
    PgResult result = connection->Run(statement, {PgParam::Bytes(tokenHash)});
    if (result.Rows() == 0) {
        return std::nullopt;
    }
    PlayerRecord player = PlayerFrom(result, 0);
    if (!EqualInConstantTime(player.TokenHash, tokenHash)) {
        return std::nullopt;
    }
    return player;
}

std::optional<PlayerRecord> PostgresStore::FindPlayer(std::int64_t playerId) {
    auto connection = _pool->Borrow();
    PgResult result = connection->Run("player_by_id", {PgParam::Int(playerId)});
    if (result.Rows() == 0) {
        return std::nullopt;
    }
    return PlayerFrom(result, 0);
}

// PostgreSQL counts a matched row even when the name stays the same, so false means there is no
// such player.
bool PostgresStore::RenamePlayer(std::int64_t playerId, std::string_view name) {
    auto connection = _pool->Borrow();
    return connection->Run("rename_player", {PgParam::Int(playerId), PgParam::Text(name)}).Affected() > 0;
}

// The unique recording_hash makes submitting repeatable: a second upload of the same recording
// inserts nothing, and the caller gets the first submission with false. That submission may belong
// to another player than playerId.
SubmitOutcome PostgresStore::SubmitRun(std::int64_t playerId, std::string_view board, std::string_view recordingHash,
                                       std::string_view recording, std::int64_t nowMs) {
    auto connection = _pool->Borrow();
    PgResult inserted = connection->Run("submit", {PgParam::Int(playerId), PgParam::Text(board),
                                                   PgParam::Bytes(recordingHash), PgParam::Bytes(recording),
                                                   PgParam::Int(nowMs)});
    if (inserted.Rows() > 0) {
        return {SubmissionFrom(inserted, 0), true};
    }
    // DO NOTHING returns no row on a conflict, so the existing one is fetched separately. Outside
    // a transaction each statement has its own snapshot, so this one sees a row that another
    // server committed while the insert waited.
    PgResult existing = connection->Run("submission_by_hash", {PgParam::Bytes(recordingHash)});
    if (existing.Rows() == 0) {
        throw StoreError("a submission of the same recording conflicted but could not be read back");
    }
    return {SubmissionFrom(existing, 0), false};
}

std::optional<SubmissionRecord> PostgresStore::FindSubmission(std::int64_t submissionId) {
    auto connection = _pool->Borrow();
    PgResult result = connection->Run("submission_by_id", {PgParam::Int(submissionId)});
    if (result.Rows() == 0) {
        return std::nullopt;
    }
    return SubmissionFrom(result, 0);
}

// Takes the oldest submission that is waiting or whose lease ran out, so work left by a stopped
// server is picked up again. With nowMs 1000 and leaseMs 500 the lease ends at 1500: a claim at
// 1500 still passes it over, one at 1501 can take it.
std::optional<ClaimedSubmission> PostgresStore::ClaimPending(std::string_view owner, std::int64_t nowMs,
                                                             std::int64_t leaseMs) {
    auto connection = _pool->Borrow();
    PgResult result = connection->Run("claim", {PgParam::Text(owner), PgParam::Int(nowMs), PgParam::Int(leaseMs)});
    if (result.Rows() == 0) {
        return std::nullopt;
    }
    ClaimedSubmission claimed;
    claimed.Submission = SubmissionFrom(result, 0);
    claimed.Recording = result.Bytes(0, 10);
    claimed.LeaseOwner = std::string(result.Text(0, 11));
    claimed.LeaseUntilMs = result.Int(0, 12);
    claimed.Attempts = static_cast<int>(result.Int(0, 13));
    return claimed;
}

// Works while the submission is claimed by this owner, even after the lease ran out, as long as
// nobody else claimed it meanwhile. False tells the owner that the work is no longer theirs.
// leaseUntilMs is a point in time, unlike the leaseMs of ClaimPending, which is a duration.
bool PostgresStore::RenewLease(std::int64_t submissionId, std::string_view owner, std::int64_t leaseUntilMs) {
    auto connection = _pool->Borrow();
    return connection->Run("renew", {PgParam::Int(submissionId), PgParam::Text(owner), PgParam::Int(leaseUntilMs)})
               .Affected() > 0;
}

// Applies a verdict at most once. The row is read FOR UPDATE, so its holder and state cannot
// change between the check and the writes. A second call for the same submission waits for the
// first to commit, then finds it decided and returns without writing.
FinishOutcome PostgresStore::FinishSubmission(std::int64_t submissionId, std::string_view owner,
                                              const Verdict& verdict, std::int64_t nowMs) {
    auto connection = _pool->Borrow();
    FinishOutcome outcome;
    Transaction transaction(*connection);
    PgResult current = connection->Run("submission_for_finish", {PgParam::Int(submissionId)});
    if (current.Rows() == 0) {
        throw StoreError("there is no submission " + std::to_string(submissionId) + " to finish");
    }
    outcome.Submission = SubmissionFrom(current, 0);
    // The owner is compared but not the time: a server whose lease ran out may still finish if
    // nobody has claimed the submission since. Column 10 is lease_owner.
    bool held = outcome.Submission.State == SubmissionState::Verifying && !current.IsNull(0, 10) &&
                current.Text(0, 10) == owner;
    if (!held) {
        return outcome;  // another server holds or decided it: the transaction rolls back
    }
    SubmissionRecord& submission = outcome.Submission;
    if (verdict.Accepted) {
        // The run comes first because the entry's run_id refers to it. Its reached_at_ms is the
        // time of submission, not of the verdict, so a slow verification does not cost a player
        // their place in a tie.
        PgResult run = connection->Run("insert_run", {PgParam::Int(submissionId), PgParam::Int(submission.PlayerId),
                                                      PgParam::Text(submission.Board), PgParam::Int(verdict.Score),
                                                      PgParam::Int(submission.SubmittedAtMs)});
        std::int64_t runId = run.Int(0, 0);
        connection->Run("accept", {PgParam::Int(submissionId), PgParam::Int(verdict.Score), PgParam::Int(runId),
                                   PgParam::Int(nowMs)});
        PgResult entry = connection->Run(
            "upsert_entry", {PgParam::Text(submission.Board), PgParam::Int(submission.PlayerId),
                             PgParam::Int(verdict.Score), PgParam::Int(runId), PgParam::Int(submission.SubmittedAtMs),
                             PgParam::Int(submissionId)});
        // No row means the player already had an equal or higher score: with 500 on the board,
        // another 500 or a 400 returns nothing, while 600 returns a row.
        if (entry.Rows() > 0) {
            // "t" is PostgreSQL's text for true: the entry is the player's first on this board.
            // The size grows only then, so BoardSize can read the number of entries without
            // counting them.
            if (entry.Text(0, 0) == "t") {
                connection->Run("grow_board", {PgParam::Text(submission.Board)});
            }
            // Read back because the outcome also needs the player's name, which the join with
            // players supplies.
            PgResult best = connection->Run("board_entry", {PgParam::Text(submission.Board),
                                                            PgParam::Int(submission.PlayerId)});
            outcome.NewBest = EntryFrom(best, 0);
        }
        submission.State = SubmissionState::Accepted;
        submission.Score = verdict.Score;
        submission.RunId = runId;
    } else {
        connection->Run("reject", {PgParam::Int(submissionId), PgParam::Text(verdict.Reason), PgParam::Int(nowMs)});
        submission.State = SubmissionState::Rejected;
        submission.Reason = verdict.Reason;
    }
    submission.DecidedAtMs = nowMs;
    transaction.Commit();
    // Set only after the commit went through; a failed COMMIT throws, and the caller gets no
    // outcome.
    outcome.Applied = true;
    return outcome;
}

// Counts what ClaimPending could take at nowMs, lapsed leases included. CountVerifying counts the
// leases still running, one that ends exactly at nowMs among them, so for the same data and time
// an open submission falls under just one of the two.
std::int64_t PostgresStore::CountPending(std::int64_t nowMs) {
    auto connection = _pool->Borrow();
    return connection->Run("count_pending", {PgParam::Int(nowMs)}).Int(0, 0);
}

std::int64_t PostgresStore::CountVerifying(std::int64_t nowMs) {
    auto connection = _pool->Borrow();
    return connection->Run("count_verifying", {PgParam::Int(nowMs)}).Int(0, 0);
}

// A run keeps no copy of its recording; the join finds it through the submission the run came
// from.
std::optional<std::string> PostgresStore::RunRecording(std::int64_t runId) {
    auto connection = _pool->Borrow();
    PgResult result = connection->Run("run_recording", {PgParam::Int(runId)});
    if (result.Rows() == 0) {
        return std::nullopt;
    }
    return result.Bytes(0, 0);
}

std::int64_t PostgresStore::BoardSize(std::string_view board) {
    auto connection = _pool->Borrow();
    PgResult result = connection->Run("board_size", {PgParam::Text(board)});
    // A board gets its row in boards with its first entry, so a missing row means size 0.
    return result.Rows() > 0 ? result.Int(0, 0) : 0;
}

std::vector<BoardEntry> PostgresStore::BoardRange(std::string_view board, std::int64_t offset, std::int64_t limit) {
    std::vector<BoardEntry> entries;
    // PostgreSQL refuses a negative OFFSET or LIMIT, so such calls get an empty page instead of a
    // StoreError.
    if (limit <= 0 || offset < 0) {
        return entries;
    }
    auto connection = _pool->Borrow();
    PgResult result =
        connection->Run("board_range", {PgParam::Text(board), PgParam::Int(offset), PgParam::Int(limit)});
    entries.reserve(static_cast<std::size_t>(result.Rows()));
    for (int row = 0; row < result.Rows(); ++row) {
        entries.push_back(EntryFrom(result, row));
    }
    return entries;
}

// Returns the entry with the number of entries ahead of it, so the leader gets 0 and a 700 behind
// 900 and 800 gets 2. Among equal scores the earlier one is ahead, then the lower submission id.
// The database counts by walking the entries ahead, so low places cost more.
std::optional<std::pair<BoardEntry, std::int64_t>> PostgresStore::BoardPosition(std::string_view board,
                                                                                std::int64_t playerId) {
    auto connection = _pool->Borrow();
    PgResult found = connection->Run("board_entry", {PgParam::Text(board), PgParam::Int(playerId)});
    if (found.Rows() == 0) {
        return std::nullopt;
    }
    BoardEntry entry = EntryFrom(found, 0);
    PgResult ahead = connection->Run("board_ahead", {PgParam::Text(board), PgParam::Int(entry.Score),
                                                     PgParam::Int(entry.ReachedAtMs),
                                                     PgParam::Int(entry.SubmissionId)});
    return std::pair{std::move(entry), ahead.Int(0, 0)};
}

// Players without an entry are left out and the rows come in no set order, so match them by
// PlayerId, not by position. An id given twice yields one row.
std::vector<BoardEntry> PostgresStore::BoardEntries(std::string_view board,
                                                    const std::vector<std::int64_t>& playerIds) {
    std::vector<BoardEntry> entries;
    if (playerIds.empty()) {
        return entries;
    }
    // Builds PostgreSQL's array text, so that one parameter carries the whole list: 7 and 12
    // become {7,12}, which the statement casts to bigint[].
    std::string ids = "{";
    for (std::size_t i = 0; i < playerIds.size(); ++i) {
        if (i > 0) ids += ',';
        ids += std::to_string(playerIds[i]);
    }
    ids += "}";
    auto connection = _pool->Borrow();
    PgResult result = connection->Run("board_entries", {PgParam::Text(board), PgParam::Text(ids)});
    entries.reserve(static_cast<std::size_t>(result.Rows()));
    for (int row = 0; row < result.Rows(); ++row) {
        entries.push_back(EntryFrom(result, row));
    }
    return entries;
}

// Walks the entries in (board, player_id) order, each query starting after the last key of the one
// before. The primary key supports this, so late batches need not step over the earlier rows as an
// OFFSET would. The batches are separate queries, not one snapshot, so changes made during the
// walk may or may not be seen.
void PostgresStore::ForEachBoardEntry(const std::function<void(const std::vector<BoardEntry>&)>& batch) {
    constexpr std::int64_t BatchSize = 10000;
    std::string afterBoard;
    std::int64_t afterPlayer = 0;
    for (;;) {
        std::vector<BoardEntry> entries;
        {
            // The lease ends with this block, so a callback that borrows a connection itself does
            // not wait for one held here, even with a pool of one.
            auto connection = _pool->Borrow();
            PgResult result = connection->Run("all_entries", {PgParam::Text(afterBoard), PgParam::Int(afterPlayer),
                                                              PgParam::Int(BatchSize)});
            entries.reserve(static_cast<std::size_t>(result.Rows()));
            for (int row = 0; row < result.Rows(); ++row) {
                entries.push_back(EntryFrom(result, row));
            }
        }
        if (entries.empty()) {
            return;
        }
        afterBoard = entries.back().Board;
        afterPlayer = entries.back().PlayerId;
        batch(entries);  // outside the borrow: the callback may write to a cache for long
        // A short batch is the last. After one of exactly 10000 rows another query runs, and if it
        // finds nothing the check above ends the walk.
        if (static_cast<std::int64_t>(entries.size()) < BatchSize) {
            return;
        }
    }
}

// True only for the first unlock; a repeat meets the primary key, changes nothing and keeps the
// first time.
bool PostgresStore::UnlockAchievement(std::int64_t playerId, std::string_view achievementId, std::int64_t nowMs) {
    auto connection = _pool->Borrow();
    return connection->Run("unlock", {PgParam::Int(playerId), PgParam::Text(achievementId), PgParam::Int(nowMs)})
               .Affected() > 0;
}

std::vector<AchievementRecord> PostgresStore::Achievements(std::int64_t playerId) {
    auto connection = _pool->Borrow();
    PgResult result = connection->Run("achievements", {PgParam::Int(playerId)});
    std::vector<AchievementRecord> records;
    for (int row = 0; row < result.Rows(); ++row) {
        records.push_back({std::string(result.Text(row, 0)), result.Int(row, 1)});
    }
    return records;
}

// Replaces the player's earlier codes. Both steps share a transaction, so if saving the new code
// fails, the old one remains.
void PostgresStore::SaveTransferCode(std::int64_t playerId, std::string_view codeHash, std::int64_t expiresAtMs) {
    auto connection = _pool->Borrow();
    Transaction transaction(*connection);
    connection->Run("drop_player_codes", {PgParam::Int(playerId)});
    connection->Run("save_code", {PgParam::Bytes(codeHash), PgParam::Int(playerId), PgParam::Int(expiresAtMs)});
    transaction.Commit();
}

// Trades a code for a further token on the player's account; the tokens already there keep
// working. An unknown, used or expired code gives nullopt.
std::optional<PlayerRecord> PostgresStore::ClaimTransferCode(std::string_view codeHash,
                                                             std::string_view deviceTokenHash, std::int64_t nowMs) {
    auto connection = _pool->Borrow();
    Transaction transaction(*connection);
    // The row's delete is the claim: of two claims at once, one deletes it and the other finds nothing.
    PgResult taken = connection->Run("take_code", {PgParam::Bytes(codeHash)});
    if (taken.Rows() == 0) {
        return std::nullopt;
    }
    const std::int64_t playerId = taken.Int(0, 0);
    const std::int64_t expiresAt = taken.Int(0, 1);
    connection->Run("drop_expired_codes", {PgParam::Int(nowMs)});
    // A code that ends exactly at nowMs counts as expired. The commit keeps the deletes; returning
    // without it would roll them back and restore the code.
    if (expiresAt <= nowMs) {
        transaction.Commit();
        return std::nullopt;
    }
    connection->Run("add_device_token", {PgParam::Bytes(deviceTokenHash), PgParam::Int(playerId), PgParam::Int(nowMs)});
    PgResult player = connection->Run("player_by_id", {PgParam::Int(playerId)});
    if (player.Rows() == 0) {
        return std::nullopt;
    }
    PlayerRecord record = PlayerFrom(player, 0);
    // player_by_id gives the hash stored in players, so it is replaced by the one this device will
    // present.
    record.TokenHash = std::string(deviceTokenHash);
    transaction.Commit();
    return record;
}

std::optional<PlayerRecord> PostgresStore::FindPlayerByDeviceTokenHash(std::string_view tokenHash) {
    return FindPlayerWithToken("player_by_device_token", tokenHash);
}

} // namespace Server
