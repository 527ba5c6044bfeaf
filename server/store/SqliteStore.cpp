/*
 * Stores players, submitted runs, leaderboards, achievements and device transfers in one SQLite
 * database. The constructor brings the schema up to date before the store can be used; after that,
 * methods borrow a connection from a pool guarded by a mutex, and its Lease hands it back at the
 * end of the scope. A submission moves from SubmitRun to ClaimPending, which lends it to a worker
 * for a limited time, and then to FinishSubmission, which turns an accepted verdict into a run and
 * perhaps a better board entry. Board reads share one ranking: higher score, then earlier time,
 * then lower submission id. Work of several statements that must hold together runs in a
 * transaction.
 */
#include "server/store/SqliteStore.h"

#include <utility>

#include "platform/serialization/Sha256.h"

namespace Server {

namespace {

// Each entry takes the schema from the version before it to its own number (index + 1).
const char* const Migrations[] = {
    // 1: players, the submissions queue, runs, board entries, achievements.
    R"sql(
CREATE TABLE players (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  token_hash BLOB NOT NULL UNIQUE,
  created_at INTEGER NOT NULL);
CREATE TABLE submissions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL REFERENCES players(id),
  board TEXT NOT NULL,
  recording_hash BLOB NOT NULL UNIQUE,
  recording BLOB NOT NULL,
  state INTEGER NOT NULL,
  score INTEGER NOT NULL DEFAULT 0,
  reason TEXT NOT NULL DEFAULT '',
  run_id INTEGER NOT NULL DEFAULT 0,
  submitted_at INTEGER NOT NULL,
  decided_at INTEGER NOT NULL DEFAULT 0,
  lease_owner TEXT NOT NULL DEFAULT '',
  lease_until INTEGER NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0);
CREATE INDEX submissions_queue ON submissions(state, id);
CREATE TABLE runs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  submission_id INTEGER NOT NULL UNIQUE REFERENCES submissions(id),
  player_id INTEGER NOT NULL REFERENCES players(id),
  board TEXT NOT NULL,
  score INTEGER NOT NULL,
  reached_at INTEGER NOT NULL);
CREATE TABLE board_entries (
  board TEXT NOT NULL,
  player_id INTEGER NOT NULL REFERENCES players(id),
  score INTEGER NOT NULL,
  run_id INTEGER NOT NULL REFERENCES runs(id),
  reached_at INTEGER NOT NULL,
  submission_id INTEGER NOT NULL,
  PRIMARY KEY (board, player_id));
-- Covering: a page of the board, and the count of entries ahead of one, are read from the index alone.
CREATE INDEX board_order ON board_entries(board, score DESC, reached_at, submission_id, player_id, run_id);
-- Entries per board, kept with them: a board's size is read, not counted.
CREATE TABLE board_sizes (
  board TEXT PRIMARY KEY,
  size INTEGER NOT NULL);
CREATE TABLE achievements (
  player_id INTEGER NOT NULL REFERENCES players(id),
  achievement_id TEXT NOT NULL,
  unlocked_at INTEGER NOT NULL,
  PRIMARY KEY (player_id, achievement_id));
)sql",
    // 2: moving an account to another device: the transfer codes (hashed, short-lived) and the further
    // tokens their claims gave.
    R"sql(
CREATE TABLE transfer_codes (
  code_hash BLOB PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  expires_at INTEGER NOT NULL);
CREATE INDEX transfer_codes_player ON transfer_codes(player_id);
CREATE INDEX transfer_codes_expiry ON transfer_codes(expires_at);
CREATE TABLE device_tokens (
  token_hash BLOB PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  created_at INTEGER NOT NULL);
)sql",
};
constexpr int MigrationCount = static_cast<int>(sizeof(Migrations) / sizeof(Migrations[0]));
// Migrate indexes Migrations up to SchemaVersion - 1, so the two must agree: a version raised
// without a new entry would read past the array, and an entry added without raising the version
// would not be run.
static_assert(MigrationCount == Store::SchemaVersion, "one migration per schema version");

// These numbers are stored in submissions.state, and several SQL statements write 0 and 1 out
// literally. Changing one means changing those statements and the rows already stored.
constexpr std::int64_t StatePending = 0, StateVerifying = 1, StateAccepted = 2, StateRejected = 3;

// A number outside the four known states reads as Pending rather than raising an error.
SubmissionState StateFrom(std::int64_t value) {
    switch (value) {
    case StateVerifying: return SubmissionState::Verifying;
    case StateAccepted: return SubmissionState::Accepted;
    case StateRejected: return SubmissionState::Rejected;
    case StatePending:
    default: return SubmissionState::Pending;
    }
}

// Columns are read by position, so the order here must match SUBMISSION_SELECT and also the
// RETURNING list in ClaimPending, which puts its two extra columns after these ten. The
// recording's bytes are not among them: a caller that needs them reads them separately.
SubmissionRecord SubmissionFrom(const SqliteStatement& row) {
    SubmissionRecord record;
    record.Id = row.Int(0);
    record.PlayerId = row.Int(1);
    record.Board = row.Text(2);
    record.RecordingHash = row.Blob(3);
    record.State = StateFrom(row.Int(4));
    record.Score = row.Int(5);
    record.Reason = row.Text(6);
    record.RunId = row.Int(7);
    record.SubmittedAtMs = row.Int(8);
    record.DecidedAtMs = row.Int(9);
    return record;
}

// Board rows: e.board, e.player_id, p.name, e.score, e.run_id, e.reached_at, e.submission_id.
BoardEntry EntryFrom(const SqliteStatement& row) {
    BoardEntry entry;
    entry.Board = row.Text(0);
    entry.PlayerId = row.Int(1);
    entry.Name = row.Text(2);
    entry.Score = row.Int(3);
    entry.RunId = row.Int(4);
    entry.ReachedAtMs = row.Int(5);
    entry.SubmissionId = row.Int(6);
    return entry;
}

// Expects id, name, token hash and creation time in that order. The third column need not come
// from players: the device lookup puts the device's own hash there.
PlayerRecord PlayerFrom(const SqliteStatement& row) {
    return PlayerRecord{row.Int(0), row.Text(1), row.Blob(2), row.Int(3)};
}

// A macro, so that the compiler joins it with the literal that follows into one SQL string. The
// space at its end keeps the last word apart from the next clause.
#define SUBMISSION_SELECT "SELECT id, player_id, board, recording_hash, state, score, reason, run_id, submitted_at, decided_at FROM submissions "
// The name comes from players at the time of reading and is not kept in board_entries, so a rename
// shows on the boards without touching their rows.
#define ENTRY_SELECT "SELECT e.board, e.player_id, p.name, e.score, e.run_id, e.reached_at, e.submission_id FROM board_entries e JOIN players p ON p.id = e.player_id "
// The submission id makes the order total, as two entries cannot come from the same submission.
// Entries (score 500, time 10, id 9), (700, 20, 12) and (500, 10, 7) rank as ids 12, 7, 9. The
// index board_order, BoardPosition, BoardWindow and the upsert in FinishSubmission spell out the
// same rule, so a change here has to be made there too.
#define BOARD_ORDER " ORDER BY e.score DESC, e.reached_at ASC, e.submission_id ASC "

} // namespace

// Owns a connection for the length of a scope and puts it back in the store's pool on the way out,
// also when an exception leaves the scope. It has nothing to do with the lease_owner and
// lease_until of a submission.
class SqliteStore::Lease {
public:
    Lease(SqliteStore& store, std::unique_ptr<SqliteConnection> connection)
        : _store(store), _connection(std::move(connection)) {}
    // Moving leaves the source with a null connection, which its destructor takes as nothing to
    // return, so one connection cannot enter the pool twice.
    Lease(Lease&& other) noexcept : _store(other._store), _connection(std::move(other._connection)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
        if (!_connection) return;
        // Leases may end on several threads at once, and _idle is shared between them.
        std::lock_guard lock(_store._poolMutex);
        _store._idle.push_back(std::move(_connection));
    }
    SqliteConnection* operator->() { return _connection.get(); }
    SqliteConnection& operator*() { return *_connection; }

private:
    // The destructor locks the store's mutex and writes to its pool through this reference, so a
    // lease must not outlive its store.
    SqliteStore& _store;
    std::unique_ptr<SqliteConnection> _connection;
};

// Migrates on the first connection before any other can be borrowed, so later connections open a
// database whose schema is current. An exception from Migrate leaves the constructor and no store
// comes to exist.
SqliteStore::SqliteStore(std::string path) : _path(std::move(path)) {
    auto connection = std::make_unique<SqliteConnection>(_path);
    Migrate(*connection);
    // No lock is needed here: the object is still being built and no other thread can have it.
    _idle.push_back(std::move(connection));
}

SqliteStore::~SqliteStore() = default;

// Reuses the connection returned last, or opens a new one when none is idle. It does not wait for
// a connection to come free, so the pool grows to the largest number on loan at the same time.
SqliteStore::Lease SqliteStore::Borrow() {
    {
        std::lock_guard lock(_poolMutex);
        if (!_idle.empty()) {
            auto connection = std::move(_idle.back());
            _idle.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    // Reached with the mutex already released, so opening a database file does not hold up threads
    // that borrow or return a connection.
    return Lease(*this, std::make_unique<SqliteConnection>(_path));
}

// Reads the version, runs the missing steps and records the new version in one transaction, so
// that the schema and its number change together. A database at version 1 runs only Migrations[1]
// and is then marked 2; a new one counts as version 0 and runs them all.
void SqliteStore::Migrate(SqliteConnection& connection) {
    connection.Transaction([&] {
        connection.Execute("CREATE TABLE IF NOT EXISTS schema_info (version INTEGER NOT NULL)",
                           "creates the schema version table");
        auto& read = connection.Prepared("SELECT version FROM schema_info", "reads the schema version");
        std::int64_t version = 0;
        // Whether a row exists is kept apart from its value, as it decides below between inserting
        // the version and updating it.
        bool present = read.Step();
        if (present) version = read.Int(0);
        read.Begin();
        // The check comes before the first migration step, so a database written by a newer schema
        // is refused without being altered.
        if (version > SchemaVersion) {
            throw StoreError("the SQLite store " + _path + " has schema version " + std::to_string(version) +
                             ", newer than this server's " + std::to_string(SchemaVersion) +
                             ": run a newer skarn-server (the store was left as it is)");
        }
        // Migrations[step] leads from version step to step + 1, so the stored version is itself
        // the index of the first entry still to run. When the version is current the loop does
        // nothing.
        for (auto step = version; step < SchemaVersion; ++step) {
            connection.Execute(Migrations[step], "migrates the schema");
        }
        // An UPDATE on the empty table of a new database would change no row and leave the version
        // unrecorded, hence the INSERT.
        if (!present) {
            connection.Prepared("INSERT INTO schema_info (version) VALUES (?)", "records the schema version")
                .Bind(1, SchemaVersion)
                .Run();
        } else if (version != SchemaVersion) {
            connection.Prepared("UPDATE schema_info SET version = ?", "updates the schema version")
                .Bind(1, SchemaVersion)
                .Run();
        }
    });
}

// Reads the number from the database rather than returning the compiled-in SchemaVersion; a table
// without a row gives 0, as in Migrate.
int SqliteStore::StoredSchemaVersion() {
    auto connection = Borrow();
    auto& read = connection->Prepared("SELECT version FROM schema_info", "reads the schema version");
    int version = read.Step() ? static_cast<int>(read.Int(0)) : 0;
    read.Begin();
    return version;
}

// The caller passes the token's hash, and only that is stored. The column is UNIQUE, so a hash
// that another player already has makes the insert fail.
PlayerRecord SqliteStore::CreatePlayer(std::string_view name, std::string_view tokenHash, std::int64_t nowMs) {
    auto connection = Borrow();
    connection->Prepared("INSERT INTO players (name, token_hash, created_at) VALUES (?, ?, ?)", "creates a player")
        .BindText(1, name)
        .BindBlob(2, tokenHash)
        .Bind(3, nowMs)
        .Run();
    // The id is taken from the connection that did the insert, while it is still on loan. SQLite
    // keeps the last row id per connection, so inserts on other connections do not disturb it.
    return PlayerRecord{connection->LastInsertId(), std::string(name), std::string(tokenHash), nowMs};
}

// Looks only at the token a player was created with. Tokens gained by a transfer are in
// device_tokens and are found by FindPlayerByDeviceTokenHash.
std::optional<PlayerRecord> SqliteStore::FindPlayerByTokenHash(std::string_view tokenHash) {
    return FindPlayerWithToken("SELECT id, name, token_hash, created_at FROM players WHERE token_hash = ?",
                               "finds a player by token", tokenHash);
}

// Shared by both token lookups. The sql must take the hash as its first parameter and return the
// columns PlayerFrom expects, with the hash it searched by as the third.
std::optional<PlayerRecord> SqliteStore::FindPlayerWithToken(const char* sql, const char* purpose,
                                                             std::string_view tokenHash) {
    auto connection = Borrow();
    auto& find = connection->Prepared(sql, purpose).BindBlob(1, tokenHash);
    if (!find.Step()) return std::nullopt;
    PlayerRecord player = PlayerFrom(find);
    find.Begin();
    // Compares the hash of the row found with the one asked for. A query that selected another
    // hash column than the one it searched would be turned down here for each player it found.
    if (!Platform::Sha256::Equal(player.TokenHash, tokenHash)) return std::nullopt;
    return player;
}

// TokenHash in the result is the one from the players row, even for a player who has further
// device tokens.
std::optional<PlayerRecord> SqliteStore::FindPlayer(std::int64_t playerId) {
    auto connection = Borrow();
    auto& find = connection->Prepared("SELECT id, name, token_hash, created_at FROM players WHERE id = ?",
                                      "finds a player")
                     .Bind(1, playerId);
    if (!find.Step()) return std::nullopt;
    PlayerRecord player = PlayerFrom(find);
    find.Begin();
    return player;
}

bool SqliteStore::RenamePlayer(std::int64_t playerId, std::string_view name) {
    auto connection = Borrow();
    auto& update = connection->Prepared("UPDATE players SET name = ? WHERE id = ? RETURNING id", "renames a player")
                       .BindText(1, name)
                       .Bind(2, playerId);
    // RETURNING gives a row only if the WHERE matched, so the first step tells a rename from an
    // unknown player without a separate SELECT.
    bool found = update.Step();
    if (found) update.Run();
    return found;
}

// Storing the same recording twice is harmless: the hash identifies it, and a repeat gets the
// submission already stored, with false for newly created. The hash is unique across all players
// and boards, so the record returned may belong to a different player or board than the one given.
// It is taken from the caller and not computed here. The lookup and the insert share a
// transaction, so they act as one step.
SubmitOutcome SqliteStore::SubmitRun(std::int64_t playerId, std::string_view board, std::string_view recordingHash,
                                     std::string_view recording, std::int64_t nowMs) {
    auto connection = Borrow();
    return connection->Transaction([&] {
        auto& find = connection->Prepared(SUBMISSION_SELECT "WHERE recording_hash = ?", "finds a submission by hash")
                         .BindBlob(1, recordingHash);
        if (find.Step()) {
            // The record is copied out of the row before the statement is begun anew.
            SubmitOutcome outcome{SubmissionFrom(find), false};
            find.Begin();
            return outcome;
        }
        connection
            ->Prepared("INSERT INTO submissions (player_id, board, recording_hash, recording, state, submitted_at) "
                       "VALUES (?, ?, ?, ?, 0, ?)",
                       "stores a submission")
            .Bind(1, playerId)
            .BindText(2, board)
            .BindBlob(3, recordingHash)
            .BindBlob(4, recording)
            .Bind(5, nowMs)
            .Run();
        // Built from the arguments instead of being read back. The fields not set here, such as
        // the state and score, keep the defaults of SubmissionRecord.
        SubmissionRecord record;
        record.Id = connection->LastInsertId();
        record.PlayerId = playerId;
        record.Board = std::string(board);
        record.RecordingHash = std::string(recordingHash);
        record.SubmittedAtMs = nowMs;
        return SubmitOutcome{std::move(record), true};
    });
}

std::optional<SubmissionRecord> SqliteStore::FindSubmission(std::int64_t submissionId) {
    auto connection = Borrow();
    auto& find = connection->Prepared(SUBMISSION_SELECT "WHERE id = ?", "finds a submission").Bind(1, submissionId);
    if (!find.Step()) return std::nullopt;
    SubmissionRecord record = SubmissionFrom(find);
    find.Begin();
    return record;
}

// Lends the oldest waiting submission to owner. Waiting means pending, or claimed with a lease
// that has run out, so the work of a worker that stopped is picked up again. With nowMs 1000 and
// leaseMs 500 the lease ends at 1500: at 1500 the row is still held, and from 1501 another claim
// can take it.
std::optional<ClaimedSubmission> SqliteStore::ClaimPending(std::string_view owner, std::int64_t nowMs,
                                                           std::int64_t leaseMs) {
    auto connection = Borrow();
    // Choosing the row and marking it belong to one transaction, so that no other claim can come
    // between the two. An empty queue gives nullopt.
    return connection->Transaction([&]() -> std::optional<ClaimedSubmission> {
        auto& find = connection
                         ->Prepared("SELECT id FROM submissions WHERE state = 0 OR (state = 1 AND lease_until < ?) "
                                    "ORDER BY id LIMIT 1",
                                    "finds the oldest waiting submission")
                         .Bind(1, nowMs);
        if (!find.Step()) return std::nullopt;
        std::int64_t id = find.Int(0);
        find.Begin();
        auto& claim =
            connection
                ->Prepared("UPDATE submissions SET state = 1, lease_owner = ?, lease_until = ?, attempts = attempts + 1 "
                           "WHERE id = ? RETURNING id, player_id, board, recording_hash, state, score, reason, run_id, "
                           "submitted_at, decided_at, recording, attempts",
                           "claims a submission")
                .BindText(1, owner)
                .Bind(2, nowMs + leaseMs)
                .Bind(3, id);
        if (!claim.Step()) return std::nullopt;
        ClaimedSubmission claimed;
        claimed.Submission = SubmissionFrom(claim);
        // Columns 10 and 11 follow the ten that SubmissionFrom reads.
        claimed.Recording = claim.Blob(10);
        // RETURNING gives the values after the update, so this claim is already counted: a first
        // claim reports 1.
        claimed.Attempts = static_cast<int>(claim.Int(11));
        claimed.LeaseOwner = std::string(owner);
        claimed.LeaseUntilMs = nowMs + leaseMs;
        claim.Run();
        return claimed;
    });
}

// Takes the new end as a point in time, not a length as ClaimPending does. It looks at the owner
// and the state but not at the clock, so a lease that has run out can still be extended as long as
// nobody else has claimed the row. False means that the submission is decided, held by another
// owner or unknown, and the worker no longer has it.
bool SqliteStore::RenewLease(std::int64_t submissionId, std::string_view owner, std::int64_t leaseUntilMs) {
    auto connection = Borrow();
    auto& renew = connection
                      ->Prepared("UPDATE submissions SET lease_until = ? WHERE id = ? AND state = 1 AND lease_owner = ? "
                                 "RETURNING id",
                                 "renews a lease")
                      .Bind(1, leaseUntilMs)
                      .Bind(2, submissionId)
                      .BindText(3, owner);
    bool held = renew.Step();
    if (held) renew.Run();
    return held;
}

// Applies a verdict only while owner still holds the claim. The run, the board's size, the board
// entry and the submission's final state are written in one transaction, so a reader does not meet
// an accepted submission without its run. As in RenewLease, a lease past its end still counts
// until someone else claims the row.
FinishOutcome SqliteStore::FinishSubmission(std::int64_t submissionId, std::string_view owner, const Verdict& verdict,
                                            std::int64_t nowMs) {
    auto connection = Borrow();
    return connection->Transaction([&] {
        FinishOutcome outcome;
        auto& find = connection->Prepared(SUBMISSION_SELECT "WHERE id = ? AND state = 1 AND lease_owner = ?",
                                          "finds a claimed submission")
                         .Bind(1, submissionId)
                         .BindText(2, owner);
        // No row means that the submission was decided already, passed to another owner or does
        // not exist. Nothing is written then, but the submission as it stands is returned if there
        // is one, so the caller can see what became of it.
        if (!find.Step()) {
            find.Begin();
            if (auto stored = [&]() -> std::optional<SubmissionRecord> {
                    auto& any = connection->Prepared(SUBMISSION_SELECT "WHERE id = ?", "finds a submission")
                                    .Bind(1, submissionId);
                    if (!any.Step()) return std::nullopt;
                    SubmissionRecord record = SubmissionFrom(any);
                    any.Begin();
                    return record;
                }()) {
                outcome.Submission = *stored;
            }
            return outcome;
        }
        SubmissionRecord record = SubmissionFrom(find);
        find.Begin();
        record.DecidedAtMs = nowMs;
        if (verdict.Accepted) {
            // The run is dated by when it was submitted, not by when it was verified, so a slow
            // verification does not cost a player their place among equal scores. The UNIQUE
            // submission_id allows one run per submission.
            connection
                ->Prepared("INSERT INTO runs (submission_id, player_id, board, score, reached_at) VALUES (?, ?, ?, ?, ?)",
                           "stores a run")
                .Bind(1, record.Id)
                .Bind(2, record.PlayerId)
                .BindText(3, record.Board)
                .Bind(4, verdict.Score)
                .Bind(5, record.SubmittedAtMs)
                .Run();
            // The board entry and the final update below both store this id, so the run has to be
            // inserted first.
            record.RunId = connection->LastInsertId();
            record.Score = verdict.Score;
            record.State = SubmissionState::Accepted;
            auto& existing = connection->Prepared("SELECT 1 FROM board_entries WHERE board = ? AND player_id = ?",
                                                  "looks for a board entry")
                                 .BindText(1, record.Board)
                                 .Bind(2, record.PlayerId);
            // Has to be asked before the upsert: afterwards the entry exists in both cases, and
            // the row it returns does not tell an insert from an update.
            const bool firstOnBoard = !existing.Step();
            existing.Begin();
            if (firstOnBoard) {
                // Creates the count at 1 for a board's first entry and adds 1 after that. On a
                // board of 3, a newcomer's accepted run makes it 4, and a second run by the same
                // player leaves it at 4. BoardSize relies on this being the same transaction as
                // the new entry.
                connection
                    ->Prepared("INSERT INTO board_sizes (board, size) VALUES (?, 1) "
                               "ON CONFLICT (board) DO UPDATE SET size = size + 1",
                               "counts a board's new entry")
                    .BindText(1, record.Board)
                    .Run();
            }
            // The better run wins; of two equal scores the one reached first stays.
            auto& best = connection
                             ->Prepared("INSERT INTO board_entries (board, player_id, score, run_id, reached_at, "
                                        "submission_id) VALUES (?, ?, ?, ?, ?, ?) "
                                        "ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, "
                                        "run_id = excluded.run_id, reached_at = excluded.reached_at, "
                                        "submission_id = excluded.submission_id "
                                        "WHERE excluded.score > board_entries.score OR (excluded.score = "
                                        "board_entries.score AND (excluded.reached_at < board_entries.reached_at OR "
                                        "(excluded.reached_at = board_entries.reached_at AND excluded.submission_id < "
                                        "board_entries.submission_id))) RETURNING player_id",
                                        "updates a board entry")
                             .BindText(1, record.Board)
                             .Bind(2, record.PlayerId)
                             .Bind(3, verdict.Score)
                             .Bind(4, record.RunId)
                             .Bind(5, record.SubmittedAtMs)
                             .Bind(6, record.Id);
            // When the WHERE of the upsert fails, the old entry stays and no row is returned.
            // Against a stored 500 reached at time 100, a 500 from time 120 returns nothing, while
            // a 500 from time 90 or any 501 replaces it.
            bool improved = best.Step();
            if (improved) best.Run();
            if (improved) {
                // Read back through the join because NewBest needs the player's name, which the
                // submission does not hold.
                auto& entry = connection->Prepared(ENTRY_SELECT "WHERE e.board = ? AND e.player_id = ?",
                                                   "reads a board entry")
                                  .BindText(1, record.Board)
                                  .Bind(2, record.PlayerId);
                if (entry.Step()) outcome.NewBest = EntryFrom(entry);
                entry.Begin();
            }
        } else {
            // The verdict's score is not taken over on a rejection: the score and run id keep what
            // the row held, which is 0 from the column defaults.
            record.State = SubmissionState::Rejected;
            record.Reason = verdict.Reason;
        }
        // Leaving state 1 and clearing the owner ends the claim. A second call for the same
        // submission then finds no claimed row and takes the early return above, so a verdict is
        // not applied twice.
        connection
            ->Prepared("UPDATE submissions SET state = ?, score = ?, reason = ?, run_id = ?, decided_at = ?, "
                       "lease_owner = '', lease_until = 0 WHERE id = ?",
                       "records a verdict")
            .Bind(1, verdict.Accepted ? StateAccepted : StateRejected)
            .Bind(2, record.Score)
            .BindText(3, record.Reason)
            .Bind(4, record.RunId)
            .Bind(5, nowMs)
            .Bind(6, record.Id)
            .Run();
        outcome.Applied = true;
        outcome.Submission = std::move(record);
        return outcome;
    });
}

// Uses the same condition as ClaimPending, so it counts what a claim at nowMs could take,
// including rows whose lease has run out.
std::int64_t SqliteStore::CountPending(std::int64_t nowMs) {
    auto connection = Borrow();
    auto& count = connection
                      ->Prepared("SELECT count(*) FROM submissions WHERE state = 0 OR (state = 1 AND lease_until < ?)",
                                 "counts waiting submissions")
                      .Bind(1, nowMs);
    std::int64_t n = count.Step() ? count.Int(0) : 0;
    count.Begin();
    return n;
}

// The counterpart of CountPending: for the same nowMs, an undecided submission falls under exactly
// one of the two. A lease ending at 1000 counts as being verified at 1000 and as waiting at 1001.
std::int64_t SqliteStore::CountVerifying(std::int64_t nowMs) {
    auto connection = Borrow();
    auto& count = connection
                      ->Prepared("SELECT count(*) FROM submissions WHERE state = 1 AND lease_until >= ?",
                                 "counts submissions being verified")
                      .Bind(1, nowMs);
    std::int64_t n = count.Step() ? count.Int(0) : 0;
    count.Begin();
    return n;
}

// The bytes are kept only in the submission, so its row has to stay for as long as the run's
// recording may be asked for.
std::optional<std::string> SqliteStore::RunRecording(std::int64_t runId) {
    auto connection = Borrow();
    auto& find = connection
                     ->Prepared("SELECT s.recording FROM runs r JOIN submissions s ON s.id = r.submission_id "
                                "WHERE r.id = ?",
                                "reads a run's recording")
                     .Bind(1, runId);
    if (!find.Step()) return std::nullopt;
    std::string bytes = find.Blob(0);
    find.Begin();
    return bytes;
}

// Reads the count that FinishSubmission maintains, so the cost does not grow with the board. A
// board without entries has no row and gives 0.
std::int64_t SqliteStore::BoardSize(std::string_view board) {
    auto connection = Borrow();
    auto& count = connection->Prepared("SELECT size FROM board_sizes WHERE board = ?", "reads a board's size")
                      .BindText(1, board);
    std::int64_t n = count.Step() ? count.Int(0) : 0;
    count.Begin();
    return n;
}

// Offset 0 is the best entry. The outer query repeats the ordering because a join does not promise
// to keep the order of its subquery. An offset past the end gives an empty list.
std::vector<BoardEntry> SqliteStore::BoardRange(std::string_view board, std::int64_t offset, std::int64_t limit) {
    std::vector<BoardEntry> entries;
    // SQLite takes a negative LIMIT as no limit, which would return the rest of the board.
    if (limit <= 0) return entries;
    auto connection = Borrow();
    // The page is found in the covering index first; only its rows are joined with their players.
    auto& range = connection->Prepared("SELECT e.board, e.player_id, p.name, e.score, e.run_id, e.reached_at, "
                                       "e.submission_id FROM (SELECT board, player_id, score, run_id, reached_at, "
                                       "submission_id FROM board_entries WHERE board = ? ORDER BY score DESC, "
                                       "reached_at ASC, submission_id ASC LIMIT ? OFFSET ?) e "
                                       "JOIN players p ON p.id = e.player_id" BOARD_ORDER,
                                       "reads a range of a board")
                      .BindText(1, board)
                      .Bind(2, limit)
                      .Bind(3, offset);
    while (range.Step()) entries.push_back(EntryFrom(range));
    return entries;
}

// Returns the entry with the number of entries ahead of it, so the leader is at 0 and the number
// can serve as an offset for BoardRange. With scores 900, 700 at time 5 and 700 at time 8, the
// last one has 1 higher score and 1 earlier tie ahead: position 2. A player without an entry gives
// nullopt.
std::optional<std::pair<BoardEntry, std::int64_t>> SqliteStore::BoardPosition(std::string_view board,
                                                                              std::int64_t playerId) {
    auto connection = Borrow();
    auto& find = connection->Prepared(ENTRY_SELECT "WHERE e.board = ? AND e.player_id = ?", "reads a board entry")
                     .BindText(1, board)
                     .Bind(2, playerId);
    if (!find.Step()) return std::nullopt;
    BoardEntry entry = EntryFrom(find);
    find.Begin();
    auto& ahead = connection
                      // Two ranges of the board's index rather than one OR, which would scan the board.
                      ->Prepared("SELECT (SELECT count(*) FROM board_entries WHERE board = ?1 AND score > ?2) + "
                                 "(SELECT count(*) FROM board_entries WHERE board = ?1 AND score = ?2 AND "
                                 "(reached_at < ?3 OR (reached_at = ?3 AND submission_id < ?4)))",
                                 "counts the entries ahead of one")
                      .BindText(1, board)
                      .Bind(2, entry.Score)
                      .Bind(3, entry.ReachedAtMs)
                      .Bind(4, entry.SubmissionId);
    std::int64_t position = ahead.Step() ? ahead.Int(0) : 0;
    ahead.Begin();
    return std::make_pair(std::move(entry), position);
}

// Returns up to before entries, the entry itself and up to after entries, in board order, and
// fewer near either end. The walks start from the entry's own score, time and submission id, so
// its position is not needed. The entry goes into the result as passed, without being read again.
std::vector<BoardEntry> SqliteStore::BoardWindow(std::string_view board, const BoardEntry& entry, std::int64_t,
                                                 std::int64_t before, std::int64_t after) {
    // Four short walks of the board's index from the entry: the ties ahead of it, the higher scores, the
    // ties behind it, the lower scores. None reads more rows than it returns (but for ties of one score).
    auto connection = Borrow();
    // All five values are bound for each query, though the walks over other scores use only ?1, ?2
    // and ?5. SQLite counts parameters up to the highest number, so ?3 and ?4 can be bound there
    // as well.
    auto walk = [&](const char* sql, const char* purpose, std::int64_t limit, std::vector<BoardEntry>& into) {
        // Zero or less means that the ties have already filled this side. The walk must be
        // skipped, as SQLite would read a negative LIMIT as no limit.
        if (limit <= 0) return;
        auto& rows = connection->Prepared(sql, purpose)
                         .BindText(1, board)
                         .Bind(2, entry.Score)
                         .Bind(3, entry.ReachedAtMs)
                         .Bind(4, entry.SubmissionId)
                         .Bind(5, limit);
        while (rows.Step()) into.push_back(EntryFrom(rows));
    };
    std::vector<BoardEntry> ahead;  // nearest first
    walk(ENTRY_SELECT "WHERE e.board = ?1 AND e.score = ?2 AND (e.reached_at < ?3 OR (e.reached_at = ?3 AND "
                      "e.submission_id < ?4)) ORDER BY e.reached_at DESC, e.submission_id DESC LIMIT ?5",
         "reads the ties ahead of an entry", before, ahead);
    // Ties are nearer to the entry than any higher score, so this walk gets only the room they
    // left: with before 3 and one tie found, at most 2. Its order is the board's reversed, so that
    // the LIMIT keeps the nearest entries and not the top of the board.
    walk(ENTRY_SELECT "WHERE e.board = ?1 AND e.score > ?2 "
                      "ORDER BY e.score ASC, e.reached_at DESC, e.submission_id DESC LIMIT ?5",
         "reads the entries ahead of an entry", before - static_cast<std::int64_t>(ahead.size()), ahead);
    // Both walks ahead went outwards from the entry, so reading them backwards restores board
    // order.
    std::vector<BoardEntry> window(ahead.rbegin(), ahead.rend());
    window.push_back(entry);
    std::vector<BoardEntry> behind;
    walk(ENTRY_SELECT "WHERE e.board = ?1 AND e.score = ?2 AND (e.reached_at > ?3 OR (e.reached_at = ?3 AND "
                      "e.submission_id > ?4)) ORDER BY e.reached_at ASC, e.submission_id ASC LIMIT ?5",
         "reads the ties behind an entry", after, behind);
    // Going down the board is already board order, so this side needs no reversing.
    walk(ENTRY_SELECT "WHERE e.board = ?1 AND e.score < ?2" BOARD_ORDER "LIMIT ?5",
         "reads the entries behind an entry", after - static_cast<std::int64_t>(behind.size()), behind);
    window.insert(window.end(), behind.begin(), behind.end());
    return window;
}

// Results follow the order of playerIds, not the ranking. Players without an entry on the board
// are left out, so positions in the two lists need not match, and an id given twice appears twice.
std::vector<BoardEntry> SqliteStore::BoardEntries(std::string_view board, const std::vector<std::int64_t>& playerIds) {
    std::vector<BoardEntry> entries;
    auto connection = Borrow();
    for (std::int64_t id : playerIds) {
        auto& find = connection->Prepared(ENTRY_SELECT "WHERE e.board = ? AND e.player_id = ?", "reads a board entry")
                         .BindText(1, board)
                         .Bind(2, id);
        if (find.Step()) entries.push_back(EntryFrom(find));
        find.Begin();
    }
    return entries;
}

// Pages through the entries of all boards in the order of the primary key, handing over at most
// BatchSize at a time so that memory stays bounded. Each page starts after the last key of the
// page before, which costs no skipping of rows and does not shift when entries are added in
// between, as an OFFSET would.
void SqliteStore::ForEachBoardEntry(const std::function<void(const std::vector<BoardEntry>&)>& batch) {
    constexpr std::int64_t BatchSize = 10000;
    std::string lastBoard;
    std::int64_t lastPlayer = -1;
    for (;;) {
        std::vector<BoardEntry> entries;
        {
            // The inner scope returns the connection to the pool before batch is called, so a slow
            // callback does not keep it, and one that uses the store can borrow it again.
            auto connection = Borrow();
            auto& page = connection
                             ->Prepared(ENTRY_SELECT "WHERE (e.board > ? OR (e.board = ? AND e.player_id > ?)) "
                                                     "ORDER BY e.board, e.player_id LIMIT ?",
                                        "reads all board entries")
                             .BindText(1, lastBoard)
                             .BindText(2, lastBoard)
                             .Bind(3, lastPlayer)
                             .Bind(4, BatchSize);
            while (page.Step()) entries.push_back(EntryFrom(page));
        }
        if (entries.empty()) return;
        lastBoard = entries.back().Board;
        lastPlayer = entries.back().PlayerId;
        batch(entries);
        // A short page is the last one, which saves a further query: 25000 entries take three
        // pages. With exactly 20000 the second page is full, and the third comes back empty and
        // ends the loop above.
        if (static_cast<std::int64_t>(entries.size()) < BatchSize) return;
    }
}

// True only for the call that unlocks it. A repeat meets the primary key, changes nothing and
// returns no row, so the time of the first unlock is kept.
bool SqliteStore::UnlockAchievement(std::int64_t playerId, std::string_view achievementId, std::int64_t nowMs) {
    auto connection = Borrow();
    auto& unlock = connection
                       ->Prepared("INSERT INTO achievements (player_id, achievement_id, unlocked_at) VALUES (?, ?, ?) "
                                  "ON CONFLICT DO NOTHING RETURNING player_id",
                                  "unlocks an achievement")
                       .Bind(1, playerId)
                       .BindText(2, achievementId)
                       .Bind(3, nowMs);
    bool fresh = unlock.Step();
    if (fresh) unlock.Run();
    return fresh;
}

// Oldest first; achievements unlocked at the same time are ordered by id, so the list comes out
// the same each time.
std::vector<AchievementRecord> SqliteStore::Achievements(std::int64_t playerId) {
    std::vector<AchievementRecord> records;
    auto connection = Borrow();
    auto& list = connection
                     ->Prepared("SELECT achievement_id, unlocked_at FROM achievements WHERE player_id = ? "
                                "ORDER BY unlocked_at, achievement_id",
                                "lists a player's achievements")
                     .Bind(1, playerId);
    while (list.Step()) records.push_back(AchievementRecord{list.Text(0), list.Int(1)});
    return records;
}

void SqliteStore::SaveTransferCode(std::int64_t playerId, std::string_view codeHash, std::int64_t expiresAtMs) {
    auto connection = Borrow();
    // One transaction, so that the old code does not go without the new one being stored. A claim
    // with the earlier code finds nothing afterwards.
    connection->Transaction([&] {
        // A player has one live code: the newest. Codes past their time go on the way (expiresAtMs is
        // now plus the lifetime, so anything expiring before now is long dead).
        connection->Prepared("DELETE FROM transfer_codes WHERE player_id = ?", "drops a player's earlier code")
            .Bind(1, playerId)
            .Run();
        connection->Prepared("INSERT INTO transfer_codes (code_hash, player_id, expires_at) VALUES (?, ?, ?)",
                             "keeps a transfer code")
            .BindBlob(1, codeHash)
            .Bind(2, playerId)
            .Bind(3, expiresAtMs)
            .Run();
    });
}

// Exchanges a transfer code for a further token on the same account. Taking the code is a DELETE
// with RETURNING, so finding it and using it up are one statement and two devices cannot both
// claim it.
std::optional<PlayerRecord> SqliteStore::ClaimTransferCode(std::string_view codeHash, std::string_view deviceTokenHash,
                                                           std::int64_t nowMs) {
    auto connection = Borrow();
    return connection->Transaction([&]() -> std::optional<PlayerRecord> {
        auto& take = connection
                         ->Prepared("DELETE FROM transfer_codes WHERE code_hash = ? RETURNING player_id, expires_at",
                                    "takes a transfer code")
                         .BindBlob(1, codeHash);
        if (!take.Step()) return std::nullopt;
        // Both values are copied from the returned row first; the code's own row is gone from the
        // table, so they could not be looked up later.
        const std::int64_t playerId = take.Int(0);
        const std::int64_t expiresAt = take.Int(1);
        take.Run();
        connection->Prepared("DELETE FROM transfer_codes WHERE expires_at < ?", "drops expired transfer codes")
            .Bind(1, nowMs)
            .Run();
        // A code is good only before its expiry time: one that expires at 5000 works at 4999 and
        // is refused at 5000. The check stands before the insert, so a late claim adds no token.
        if (expiresAt <= nowMs) return std::nullopt;
        // The token is added beside the one in players, which is not touched, so the device the
        // player had before stays signed in.
        connection->Prepared("INSERT INTO device_tokens (token_hash, player_id, created_at) VALUES (?, ?, ?)",
                             "adds a device's token")
            .BindBlob(1, deviceTokenHash)
            .Bind(2, playerId)
            .Bind(3, nowMs)
            .Run();
        auto& find = connection->Prepared("SELECT id, name, token_hash, created_at FROM players WHERE id = ?",
                                          "finds a player")
                         .Bind(1, playerId);
        if (!find.Step()) return std::nullopt;
        PlayerRecord player = PlayerFrom(find);
        find.Begin();
        // The players row carries the account's first token hash. Replacing it with the new
        // device's makes the result agree with what FindPlayerByDeviceTokenHash returns for that
        // token.
        player.TokenHash = std::string(deviceTokenHash);
        return player;
    });
}

// Selects the hash from device_tokens, as the comparison in FindPlayerWithToken is against the
// hash searched for. The creation time is that of the player, not of the device's token.
std::optional<PlayerRecord> SqliteStore::FindPlayerByDeviceTokenHash(std::string_view tokenHash) {
    return FindPlayerWithToken("SELECT p.id, p.name, t.token_hash, p.created_at FROM device_tokens t "
                               "JOIN players p ON p.id = t.player_id WHERE t.token_hash = ?",
                               "finds a player by a device's token", tokenHash);
}

} // namespace Server
