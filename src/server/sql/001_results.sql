-- The results, their replays and the queue of replays waiting to be played.
CREATE TABLE results (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  sha256 bytea NOT NULL UNIQUE,
  name text NOT NULL,
  score integer NOT NULL,
  longest_run integer NOT NULL,
  rounds integer NOT NULL,
  status text NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'verified', 'rejected')),
  reason text,
  token_hash bytea NOT NULL,
  submitted timestamptz NOT NULL DEFAULT now(),
  verified timestamptz,
  -- Minus the order of verification: with it every verified row has a key of its own that sorts
  -- best first in one direction (the earlier verified wins a tie).
  early bigint
);

CREATE SEQUENCE verification_order;

-- The table's order, read backwards, for pages, ranks and the rows around a result.
CREATE INDEX results_table_order ON results (score, longest_run, rounds, early)
  WHERE status = 'verified';
-- A week's or a day's table.
CREATE INDEX results_table_period ON results (submitted) WHERE status = 'verified';

-- Kept apart so that the table's rows stay small.
CREATE TABLE replays (
  result_id bigint PRIMARY KEY REFERENCES results (id) ON DELETE CASCADE,
  bytes bytea NOT NULL
);

-- A job is free while it has no lease or its lease has run out (its worker died).
CREATE TABLE jobs (
  result_id bigint PRIMARY KEY REFERENCES results (id) ON DELETE CASCADE,
  lease_until timestamptz,
  lease bigint NOT NULL DEFAULT 0,
  attempts integer NOT NULL DEFAULT 0
);

-- The count of verified rows, kept by a trigger, so the whole table's total is no count per
-- request.
CREATE TABLE verified_total (n bigint NOT NULL);
INSERT INTO verified_total VALUES (0);

CREATE FUNCTION count_verified() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') AND OLD.status = 'verified' THEN
    UPDATE verified_total SET n = n - 1;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') AND NEW.status = 'verified' THEN
    UPDATE verified_total SET n = n + 1;
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER results_count_verified AFTER INSERT OR UPDATE OF status OR DELETE ON results
  FOR EACH ROW EXECUTE FUNCTION count_verified();
