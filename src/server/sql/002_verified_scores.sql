-- Verified rows by score, kept by a trigger: the rank of a result on the whole table adds up the
-- scores above its own here and counts only the rows of its own score, so it stays fast however
-- long the table grows.
CREATE TABLE verified_scores (score integer PRIMARY KEY, n bigint NOT NULL);
INSERT INTO verified_scores
  SELECT score, count(*) FROM results WHERE status = 'verified' GROUP BY score;

CREATE FUNCTION count_verified_score() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') AND OLD.status = 'verified' THEN
    UPDATE verified_scores SET n = n - 1 WHERE score = OLD.score;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') AND NEW.status = 'verified' THEN
    INSERT INTO verified_scores VALUES (NEW.score, 1)
      ON CONFLICT (score) DO UPDATE SET n = verified_scores.n + 1;
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER results_count_verified_score AFTER INSERT OR UPDATE OF status OR DELETE ON results
  FOR EACH ROW EXECUTE FUNCTION count_verified_score();
