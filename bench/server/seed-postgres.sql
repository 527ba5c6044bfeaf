-- Seeds a PostgreSQL store (skarn-server's schema, made by starting the server once) with :players
-- players, each with one accepted run on board :'board', in one transaction of set-based INSERTs.
-- Scores repeat (ties ordered by who reached them first); recordings are a few placeholder bytes; the
-- seeded players' tokens are unknown (their hashes are random).
--   psql URL -v players=1000000 -v board=main -f seed-postgres.sql
\set ON_ERROR_STOP on
BEGIN;
INSERT INTO players (id, name, token_hash, created_at_ms)
  SELECT g, 'player ' || g, sha256(('seeded ' || g || ' ' || random())::bytea), 1700000000000
  FROM generate_series(1, :players) g;
INSERT INTO submissions (id, player_id, board, recording_hash, recording, state, score, run_id,
                         submitted_at_ms, decided_at_ms)
  SELECT g, g, :'board', sha256(('seeded run ' || g)::bytea), '\x00'::bytea, 2, (hashint4(g) & 65535) % 20000, g,
         1700000000000 + g * 10, 1700000000000 + g * 10
  FROM generate_series(1, :players) g;
INSERT INTO runs (id, submission_id, player_id, board, score, reached_at_ms)
  SELECT id, id, player_id, board, score, submitted_at_ms FROM submissions WHERE id <= :players;
INSERT INTO board_entries (board, player_id, score, run_id, reached_at_ms, submission_id)
  SELECT board, player_id, score, id, reached_at_ms, submission_id FROM runs WHERE id <= :players;
INSERT INTO boards (board, size) VALUES (:'board', :players)
  ON CONFLICT (board) DO UPDATE SET size = boards.size + EXCLUDED.size;
SELECT setval('players_id_seq', (SELECT max(id) FROM players));
SELECT setval('submissions_id_seq', (SELECT max(id) FROM submissions));
SELECT setval('runs_id_seq', (SELECT max(id) FROM runs));
COMMIT;
ANALYZE;
