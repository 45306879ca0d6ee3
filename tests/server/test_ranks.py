"""Ranks and totals from the counts kept beside the rows: right while results are verified,
moved out of a period and deleted at once, and right after a database with rows is migrated."""

import datetime
import itertools
import random
import subprocess
import tempfile
import threading
import time
import unittest

import harness
from harness import Server, kept_bytes

setUpModule, tearDownModule = harness.module_cluster("ranks")


class RankCheck(harness.ServerTest):
    def verified_rows(self):
        """(id, score, run, rounds, early, submitted) of the verified rows, as the tables see them."""
        return [(r[0], int(r[1]), int(r[2]), int(r[3]), int(r[4]),
                 datetime.datetime.fromtimestamp(float(r[5]), datetime.timezone.utc))
                for r in self.rows("SELECT id, score, longest_run, rounds, early, "
                                   "extract(epoch FROM submitted) FROM results "
                                   "WHERE status = 'verified'")]

    def assert_tables(self, server):
        rows = self.verified_rows()
        day = datetime.datetime.now(datetime.timezone.utc).replace(
            hour=0, minute=0, second=0, microsecond=0)
        starts = {"all": None, "week": day - datetime.timedelta(days=day.weekday()), "day": day}
        for period, start in starts.items():
            table = harness.ranked([r for r in rows if start is None or r[5] >= start])
            got, after = [], ""
            while True:
                status, _, page = server.json("GET", f"/api/v1/table?period={period}"
                                                     f"&limit=100{after}")
                self.assertEqual((status, page["total"]), (200, len(table)), (period, page))
                got += harness.shown(page["rows"])
                if page["next"] is None:
                    break
                after = "&after=" + page["next"]
            self.assertEqual(got, table, period)
            for at in range(0, len(table), 7):
                page = server.json("GET", f"/api/v1/table/around/{table[at][1]}"
                                          f"?period={period}&count=2")[2]
                self.assertEqual(harness.shown(page["rows"]), table[max(0, at - 2):at + 3],
                                 (period, table[at]))
            if period == "all":
                for row in table:
                    answer = server.json("GET", f"/api/v1/results/{row[1]}")[2]
                    self.assertEqual(answer["rank"], row[0], row)
        return rows


class ConcurrentRankTest(RankCheck):
    def test_ranks_stay_right_while_results_are_verified_moved_and_deleted_at_once(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        # Every replay taken as it claims, so that many are verified within moments.
        anything = harness.verifier_script(folder.name, "exit 0")
        server = Server(self.conninfo, "--workers", 4, "--verifier", anything)
        self.addCleanup(server.stop)
        # Scores on both sides of the counts' ranges (64 and 4096 wide), results tied often.
        scores = [0, 63, 64, 100, 4095, 4096, 4160, 9000, 70000]
        results = list(itertools.product(range(3), scores, (3, 8), (0, 1)))
        random.Random(11).shuffle(results)
        submitted, done = [], threading.Event()

        def submit():
            for kept, score, run, rounds in results:
                body = harness.with_result(kept_bytes(kept), score=score, run=run, rounds=rounds)
                status, _, answer = server.submit(body)
                self.assertEqual(status, 202, answer)
                submitted.append(answer)
            done.set()

        def each(step, act):
            # Every step-th submission, while the workers may be verifying it.
            n = 0
            while not done.is_set() or n < len(submitted):
                if n < len(submitted):
                    act(submitted[n])
                    n += step
                else:
                    time.sleep(0.01)

        def delete(answer):
            # Half of them once verified, while the workers verify others.
            if int(answer["id"]) % 2:
                server.wait_done([answer["id"]])
            status = server.request("DELETE", f"/api/v1/results/{answer['id']}", headers={
                "Authorization": f"Bearer {answer['delete_token']}"})[0]
            self.assertEqual(status, 204)

        def move(answer):
            self.rows(f"UPDATE results SET submitted = now() - interval '10 days' "
                      f"WHERE id = {answer['id']}")

        threads = [threading.Thread(target=submit),
                   threading.Thread(target=each, args=(3, delete)),
                   threading.Thread(target=each, args=(5, move))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        deleted = {a["id"] for a in submitted[::3]}
        kept_ids = [a["id"] for a in submitted if a["id"] not in deleted]
        server.wait_done(kept_ids)
        rows = self.assert_tables(server)
        self.assertEqual(len(rows), len(kept_ids))
        # Verified rows were moved out of this week.
        old = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(days=9)
        self.assertTrue(any(r[5] < old for r in rows))


class MigratedRankTest(RankCheck):
    @classmethod
    def setUpClass(cls):
        # The schema before the counts, as an older server left it, with rows in it.
        cls.conninfo = cls.cluster.new_database()
        sql = sorted((harness.SOURCE / "src" / "server" / "sql").glob("*.sql"))[:2]
        psql = lambda text: cls.cluster.psql(text, conninfo=cls.conninfo)
        psql("CREATE TABLE schema_migrations (version integer PRIMARY KEY, name text NOT NULL, "
             "applied timestamptz NOT NULL DEFAULT now())")
        for version, path in enumerate(sql, 1):
            psql(path.read_text())
            psql(f"INSERT INTO schema_migrations (version, name) VALUES ({version}, '{path.name}')")
        rng = random.Random(3)
        values = [f"('\\x{n:04x}', 'OLD', {rng.choice([5, 64, 700, 4096, 5000])}, "
                  f"{rng.choice([4, 6])}, 0, '{rng.choice(['verified', 'verified', 'rejected'])}', "
                  f"'\\x00', now() - interval '{rng.choice([0, 3, 40])} days', {-n})"
                  for n in range(60)]
        psql("INSERT INTO results (sha256, name, score, longest_run, rounds, status, token_hash, "
             "submitted, early) VALUES " + ", ".join(values))
        subprocess.run([harness.SERVER, "--database", cls.conninfo, "migrate"], check=True)

    def test_a_database_with_rows_is_migrated_with_its_counts(self):
        server = Server(self.conninfo, "--workers", 0)
        self.addCleanup(server.stop)
        self.assertGreater(len(self.assert_tables(server)), 20)


if __name__ == "__main__":
    unittest.main()
