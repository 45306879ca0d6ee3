-- Verified rows counted by period and by ranges of scores, kept by a trigger in the transaction
-- that verifies, changes or deletes a row: a rank adds up a few dozen counts and the rows of its
-- own score, however long the table grows, on the whole table as on a week's or a day's.
--   period: 0 the whole table (since -infinity), 1 a week, 2 a day (UTC; weeks from Monday);
--   level:  2 scores by 4096 (bucket = score >> 12), 1 by 64 (score >> 6), 0 one score each.
-- No transaction verifies or deletes while this one fills the counts.
LOCK TABLE results IN SHARE MODE;

CREATE FUNCTION period_start(period integer, at timestamptz) RETURNS timestamptz
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE period
    WHEN 1 THEN date_trunc('week', at AT TIME ZONE 'UTC') AT TIME ZONE 'UTC'
    WHEN 2 THEN date_trunc('day', at AT TIME ZONE 'UTC') AT TIME ZONE 'UTC'
    ELSE '-infinity'::timestamptz END
$$;

CREATE FUNCTION score_bucket(level integer, score integer) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE level WHEN 2 THEN score >> 12 WHEN 1 THEN score >> 6 ELSE score END
$$;

CREATE TABLE rank_counts (
  period smallint NOT NULL,
  since timestamptz NOT NULL,
  level smallint NOT NULL,
  bucket integer NOT NULL,
  n bigint NOT NULL,
  PRIMARY KEY (period, since, level, bucket)
);

-- Always in the same order (period, then level), so that two transactions each changing one row
-- never wait for each other's counts in a circle.
CREATE FUNCTION count_rank(r results, change integer) RETURNS void LANGUAGE sql AS $$
  INSERT INTO rank_counts AS c
    SELECT p, period_start(p, r.submitted), l, score_bucket(l, r.score), change
      FROM generate_series(0, 2) AS p, generate_series(2, 0, -1) AS l ORDER BY p, l DESC
    ON CONFLICT (period, since, level, bucket) DO UPDATE SET n = c.n + excluded.n
$$;

CREATE FUNCTION count_verified_rank() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') AND OLD.status = 'verified' THEN
    PERFORM count_rank(OLD, -1);
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') AND NEW.status = 'verified' THEN
    PERFORM count_rank(NEW, 1);
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER results_count_rank
  AFTER INSERT OR UPDATE OF status, score, submitted OR DELETE ON results
  FOR EACH ROW EXECUTE FUNCTION count_verified_rank();

-- Verified rows of a period (from its start now) with scores above the score: those of the
-- ranges of 4096 above its own, of the ranges of 64 above its own within its 4096, and of the
-- scores above its own within its 64. In PL/pgSQL, so that a connection plans it once.
CREATE FUNCTION counted_above(p integer, score integer) RETURNS bigint LANGUAGE plpgsql STABLE AS $$
DECLARE
  s bigint := score;
  since_ timestamptz := period_start(p, now());
BEGIN
  RETURN
    (SELECT coalesce(sum(n), 0) FROM rank_counts c
      WHERE c.period = p AND c.since = since_ AND c.level = 2 AND c.bucket > (s >> 12)) +
    (SELECT coalesce(sum(n), 0) FROM rank_counts c
      WHERE c.period = p AND c.since = since_ AND c.level = 1 AND c.bucket > (s >> 6)
        AND c.bucket < (((s >> 12) + 1) << 6)) +
    (SELECT coalesce(sum(n), 0) FROM rank_counts c
      WHERE c.period = p AND c.since = since_ AND c.level = 0 AND c.bucket > s
        AND c.bucket < (((s >> 6) + 1) << 6));
END $$;

-- The counts made again from the rows, as for a database migrated with rows in it, or rows put
-- in with the trigger off; in the order of the key, so that a rank's few ranges of counts lie
-- on few pages.
CREATE FUNCTION rebuild_rank_counts() RETURNS void LANGUAGE sql AS $$
  DELETE FROM rank_counts;
  INSERT INTO rank_counts
    SELECT p, period_start(p, submitted), l, score_bucket(l, score), count(*)
      FROM results, generate_series(0, 2) AS p, generate_series(0, 2) AS l
      WHERE status = 'verified' GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4;
$$;
SELECT rebuild_rank_counts();
ANALYZE rank_counts;

-- The counts above replace the total and the counts by score.
DROP TRIGGER results_count_verified ON results;
DROP TRIGGER results_count_verified_score ON results;
DROP FUNCTION count_verified();
DROP FUNCTION count_verified_score();
DROP TABLE verified_total;
DROP TABLE verified_scores;
