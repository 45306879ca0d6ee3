"""The API's main paths and its errors, on a real cluster and the real server."""

import datetime
import os
import random
import re
import struct
import subprocess
import time
import unittest

import harness
from harness import Server, kept_bytes

setUpModule, tearDownModule = harness.module_cluster("api")


class SubmissionTest(harness.ServerTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = Server(cls.conninfo, "--workers", 2)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_kept_games_are_verified_ranked_and_given_back_byte_for_byte(self):
        ids = {}
        for i, path in enumerate(harness.KEPT):
            status, _, answer = self.server.submit(path.read_bytes(), name=f"kept{'abc'[i]}")
            self.assertEqual(status, 202, answer)
            self.assertEqual(answer["status"], "pending")
            self.assertGreaterEqual(len(answer["delete_token"]), 32)
            ids[answer["id"]] = path
        self.server.wait_done(list(ids))
        # Read once all are verified: a rank is the rank at the time it is read.
        results = {i: self.server.json("GET", f"/api/v1/results/{i}")[2] for i in ids}
        by_score = sorted(ids, key=lambda i: -results[i]["score"])
        for i, path in ids.items():
            recorded = harness.fields(path.read_bytes())
            self.assertEqual(results[i]["status"], "verified", results[i])
            for field in ("score", "longest_run", "rounds"):
                self.assertEqual(results[i][field], recorded[field])
            self.assertTrue(results[i]["name"].startswith("KEPT"))
            self.assertEqual(results[i]["rank"], by_score.index(i) + 1)
            status, head, data = self.server.request("GET", f"/api/v1/replays/{i}")
            self.assertEqual(status, 200)
            self.assertEqual(data, path.read_bytes())
            self.assertEqual(head["Content-Type"], "application/octet-stream")
            self.assertIn(f'filename="zirkulon-{i}.zrp"', head["Content-Disposition"])
            self.assertIn("immutable", head["Cache-Control"])
        # The same bytes again: the same row, no new one, and no token for whoever sent them.
        rows = self.count()
        status, _, answer = self.server.submit(harness.KEPT[0].read_bytes(), name="OTHER")
        self.assertEqual(status, 200)
        self.assertEqual(answer, {"id": [i for i, p in ids.items() if p == harness.KEPT[0]][0],
                                  "status": "verified"})
        self.assertEqual(self.count(), rows)

    def test_a_changed_result_is_rejected_with_the_result_reached(self):
        data = kept_bytes(1)
        played = harness.fields(data)
        cases = [
            (dict(score=9000), f"the replay plays to {played['score']}, not 9000"),
            (dict(run=played["longest_run"] + 1),
             f"longest run of {played['longest_run']}, not {played['longest_run'] + 1}"),
            (dict(rounds=played["rounds"] + 2),
             f"{played['rounds']} rounds, not {played['rounds'] + 2}"),
        ]
        ids = []
        for change, _ in cases:
            status, _, answer = self.server.submit(harness.with_result(data, **change))
            self.assertEqual(status, 202, answer)
            ids.append(answer["id"])
        results = self.server.wait_done(ids)
        for i, (_, reason) in zip(ids, cases):
            self.assertEqual(results[i]["status"], "rejected")
            self.assertIn(reason, results[i]["reason"])
            self.assertNotIn("rank", results[i])
            status, _, answer = self.server.json("GET", f"/api/v1/replays/{i}")
            self.assertEqual(status, 404)

    def test_refused_bodies_each_have_their_status_and_leave_the_database_unchanged(self):
        data = kept_bytes(0)
        flipped = bytearray(data)
        flipped[len(data) // 2] ^= 0x10
        rng = random.Random(5)
        cases = [
            ("empty", b"", "ACE", 400, "empty"),
            ("truncated", data[:len(data) // 2], "ACE", 400, "no Zirkulon replay"),
            ("cut at its checksum", data[:-1], "ACE", 400, "no Zirkulon replay"),
            ("bit flipped", bytes(flipped), "ACE", 400, "no Zirkulon replay"),
            ("random", bytes(rng.getrandbits(8) for _ in range(3000)), "ACE", 400,
             "no Zirkulon replay"),
            ("name too long", data, "ABCDEFGHI", 400, "1 to 8 letters"),
            ("name empty", data, "", 400, "1 to 8 letters"),
            ("name with a digit", data, "AB1", 400, "1 to 8 letters"),
            ("name outside ASCII", data, "%C3%84B", 400, "1 to 8 letters"),
            ("over the cap", b"\0" * (256 * 1024 + 1), "ACE", 413, "262144 bytes"),
            ("unknown version", harness.with_version(data, "0.9.1"), "ACE", 409,
             "recorded by Zirkulon 0.9.1; this server plays replays of Zirkulon 1.0.0"),
            ("later format", harness.with_format(data, 7), "ACE", 409, "later version"),
        ]
        before = self.rows("SELECT count(*) FROM results UNION ALL SELECT count(*) FROM jobs")
        for what, body, name, status, words in cases:
            with self.subTest(what):
                got, head, answer = self.server.submit(body, name=name)
                self.assertEqual(got, status, answer)
                self.assertIn(words, answer["error"])
                self.assertEqual(head["Content-Type"], "application/json; charset=utf-8")
        after = self.rows("SELECT count(*) FROM results UNION ALL SELECT count(*) FROM jobs")
        self.assertEqual(before, after)

    def test_a_replay_over_the_length_cap_is_refused_before_it_is_played(self):
        short = Server(self.conninfo, "--workers", 0, "--max-minutes", 1)
        try:
            status, _, answer = short.submit(kept_bytes(2))
        finally:
            short.stop()
        self.assertEqual(status, 400)
        self.assertIn("1 minutes", answer["error"])
        self.assertEqual(self.count("jobs"), 0)

    def test_deletion_by_token_and_by_the_host(self):
        data = harness.with_result(kept_bytes(2), rounds=40)
        status, _, first = self.server.submit(data)
        self.assertEqual(status, 202)
        i, token = first["id"], first["delete_token"]
        path = f"/api/v1/results/{i}"
        self.assertEqual(self.server.json("DELETE", path)[0], 401)
        self.assertEqual(self.server.json(
            "DELETE", path, headers={"Authorization": "Bearer " + "0" * 48})[0], 403)
        self.assertEqual(self.server.json(
            "DELETE", path, headers={"Authorization": f"Bearer {token}"})[0], 204)
        self.assertEqual(self.server.json("GET", path)[0], 404)
        self.assertEqual(self.rows(f"SELECT count(*) FROM replays WHERE result_id = {i}"), [["0"]])
        self.assertEqual(self.server.json(
            "DELETE", path, headers={"Authorization": f"Bearer {token}"})[0], 404)
        # The same bytes may come again once removed, as a new row.
        status, _, second = self.server.submit(data)
        self.assertEqual(status, 202)
        removed = subprocess.run([harness.SERVER, "--database", self.conninfo, "remove",
                                  second["id"]], capture_output=True, text=True)
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertEqual(self.server.json("GET", f"/api/v1/results/{second['id']}")[0], 404)
        again = subprocess.run([harness.SERVER, "--database", self.conninfo, "remove",
                                second["id"]], capture_output=True, text=True)
        self.assertEqual(again.returncode, 1)
        self.assertIn("no result", again.stderr)

    def test_addresses_and_queries_the_server_does_not_know(self):
        cases = [
            ("GET", "/api/v1/results/12345678", 404),
            ("GET", "/api/v1/results/abc", 404),
            ("GET", "/api/v1/results/-1", 404),
            ("GET", "/api/v1/replays/99999999", 404),
            ("GET", "/api/v1/table/around/99999999", 404),
            ("GET", "/nothing", 404),
            ("PUT", "/api/v1/results", 405),
            ("GET", "/api/v1/results", 405),
            ("POST", "/api/v1/table", 405),
            ("GET", "/api/v1/table?period=year", 400),
            ("GET", "/api/v1/table?limit=0", 400),
            ("GET", "/api/v1/table?limit=101", 400),
            ("GET", "/api/v1/table?limit=ten", 400),
            ("GET", "/api/v1/table?after=all.1.2.3", 400),
            ("GET", "/api/v1/table?period=week&after=all.1.1.1.-1.1.1", 400),
            ("GET", "/api/v1/table/around/1?count=51", 400),
        ]
        for method, path, status in cases:
            with self.subTest(f"{method} {path}"):
                got, head, answer = self.server.json(method, path)
                self.assertEqual(got, status)
                self.assertIsInstance(answer["error"], str)

    def test_health_and_metrics(self):
        status, _, answer = self.server.json("GET", "/healthz")
        self.assertEqual((status, answer), (200, {"status": "ok"}))
        status, head, data = self.server.request("GET", "/metrics")
        self.assertEqual(status, 200)
        self.assertTrue(head["Content-Type"].startswith("text/plain"))
        text = data.decode()
        for line in ('zirkulon_http_requests_total{status="200"}', "zirkulon_submissions_total",
                     "zirkulon_verified_total", "zirkulon_rejected_total",
                     "zirkulon_queue_depth", "zirkulon_verification_seconds_sum"):
            self.assertIn(line, text)


class CrossOriginTest(harness.ServerTest):
    """A page served elsewhere uses the API: every answer under /api/v1 may be read by any
    origin, Retry-After with it, and the browser's question before a request is answered; the
    table's page and the rest need none of it."""

    ORIGIN = {"Origin": "https://elsewhere.example"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = Server(cls.conninfo, "--workers", 0, "--rate", 1)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def head(self, head, name):
        """A header of the answer, whatever its case; None when missing."""
        return {k.lower(): v for k, v in head.items()}.get(name.lower())

    def test_api_answers_may_be_read_by_any_page_and_others_are_not_opened(self):
        token = {"Authorization": "Bearer " + "0" * 48}
        cases = [
            ("GET", "/api/v1/table?limit=1", None, {}, 200, True),
            ("GET", "/api/v1/table/around/1", None, {}, 404, True),
            ("GET", "/api/v1/results/99999", None, {}, 404, True),
            ("GET", "/api/v1/replays/99999", None, {}, 404, True),
            ("DELETE", "/api/v1/results/99999", None, token, 404, True),
            ("DELETE", "/api/v1/results/99999", None, {}, 401, True),
            ("PUT", "/api/v1/table", None, {}, 405, True),
            ("GET", "/api/v1/nothing", None, {}, 404, True),
            ("POST", "/api/v1/results?name=ACE", b"\0" * (256 * 1024 + 1), {}, 413, True),
            ("GET", "/", None, {}, 200, False),
            ("GET", "/play/", None, {}, 404, False),
            ("GET", "/healthz", None, {}, 200, False),
            ("GET", "/api/v10/table", None, {}, 404, False),
        ]
        for method, path, body, headers, status, opened in cases:
            with self.subTest(f"{method} {path}"):
                got, head, _ = self.server.request(method, path, body, {**self.ORIGIN, **headers})
                self.assertEqual(got, status)
                self.assertEqual(self.head(head, "Access-Control-Allow-Origin"),
                                 "*" if opened else None)
                self.assertEqual(self.head(head, "Access-Control-Expose-Headers"),
                                 "Retry-After" if opened else None)

    def test_the_question_before_a_request_is_answered_for_the_api_only(self):
        asked = {**self.ORIGIN, "Access-Control-Request-Method": "POST",
                 "Access-Control-Request-Headers": "authorization, content-type"}
        for path in ("/api/v1/results?name=ACE", "/api/v1/results/7", "/api/v1/table"):
            with self.subTest(path):
                status, head, data = self.server.request("OPTIONS", path, headers=asked)
                self.assertEqual(status, 204)
                self.assertEqual(data, b"")
                self.assertEqual(self.head(head, "Access-Control-Allow-Origin"), "*")
                methods = self.head(head, "Access-Control-Allow-Methods").split(", ")
                self.assertEqual(sorted(methods), ["DELETE", "GET", "POST"])
                allowed = self.head(head, "Access-Control-Allow-Headers").lower().split(", ")
                self.assertEqual(sorted(allowed), ["authorization", "content-type"])
                self.assertGreaterEqual(int(self.head(head, "Access-Control-Max-Age")), 600)
        status, head, _ = self.server.request("OPTIONS", "/", headers=asked)
        self.assertEqual(status, 405)
        self.assertIsNone(self.head(head, "Access-Control-Allow-Origin"))

    def test_a_page_sending_too_often_reads_when_to_try_again(self):
        # One submission a minute: the second is refused, whatever came before.
        for _ in range(2):
            status, head, _ = self.server.request(
                "POST", "/api/v1/results?name=ACE", kept_bytes(0), self.ORIGIN)
        self.assertEqual(status, 429)
        self.assertGreater(int(self.head(head, "Retry-After")), 0)
        self.assertEqual(self.head(head, "Access-Control-Allow-Origin"), "*")
        self.assertIn("Retry-After", self.head(head, "Access-Control-Expose-Headers").split(", "))


class TableTest(harness.ServerTest):
    """Ranks, pages and the rows around a result against a table computed here, from rows put
    straight into the database."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = Server(cls.conninfo, "--workers", 0)
        rng = random.Random(35)
        now = datetime.datetime.now(datetime.timezone.utc)
        cls.starts = harness.period_starts(now)
        values, cls.rows_made = [], []
        order = list(range(1, 91))
        rng.shuffle(order)
        for n in range(90):
            # Few distinct results, so that ties are many.
            score, run, rounds = rng.choice([900, 500, 500, 100, 0]), rng.choice([4, 7]), \
                rng.choice([0, 1])
            submitted = now - datetime.timedelta(seconds=rng.choice(
                [30, 3600 * 5, 86400 * 2, 86400 * 6, 86400 * 20]) * rng.random())
            early = -order[n]
            values.append(f"('\\x{n:04x}', 'R{n}', {score}, {run}, {rounds}, 'verified', '\\x00', "
                          f"'{submitted.isoformat()}', now(), {early})")
            cls.rows_made.append((score, run, rounds, early, submitted))
        ids = cls.cluster.psql(
            "INSERT INTO results (sha256, name, score, longest_run, rounds, status, token_hash, "
            "submitted, verified, early) VALUES " + ", ".join(values) + " RETURNING id",
            conninfo=cls.conninfo)
        cls.rows_made = [(str(i[0]),) + r for i, r in zip(ids, cls.rows_made)]
        # A pending and a rejected row count nowhere.
        cls.cluster.psql("INSERT INTO results (sha256, name, score, longest_run, rounds, status, "
                         "token_hash) VALUES ('\\xff01', 'P', 99999, 1, 1, 'pending', '\\x00'), "
                         "('\\xff02', 'Q', 99999, 1, 1, 'rejected', '\\x00')",
                         conninfo=cls.conninfo)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def expected(self, period):
        start = self.starts[period]
        return harness.ranked([r for r in self.rows_made if start is None or r[5] >= start])

    def test_pages_follow_one_another_with_ranks_shared_by_ties(self):
        for period in ("all", "week", "day"):
            for limit in (1, 7, 100):
                with self.subTest(period=period, limit=limit):
                    got, after, pages = [], "", 0
                    while True:
                        status, _, page = self.server.json(
                            "GET", f"/api/v1/table?period={period}&limit={limit}{after}")
                        self.assertEqual(status, 200, page)
                        self.assertEqual(page["period"], period)
                        self.assertEqual(page["total"], len(self.expected(period)))
                        self.assertLessEqual(len(page["rows"]), limit)
                        got += harness.shown(page["rows"])
                        pages += 1
                        if page["next"] is None:
                            break
                        after = "&after=" + page["next"]
                    self.assertEqual(got, self.expected(period))
                    self.assertEqual(pages, max(1, -(-len(got) // limit)))
        # Ties really are there to be shared.
        ranks = [r[0] for r in self.expected("all")]
        self.assertLess(len(set(ranks)), len(ranks))

    def test_the_rows_around_a_result(self):
        rng = random.Random(7)
        for period in ("all", "week", "day"):
            table = self.expected(period)
            picks = [table[0], table[-1]] + rng.sample(table, min(4, len(table)))
            for row in picks:
                for count in (0, 1, 3, 50):
                    with self.subTest(period=period, id=row[1], count=count):
                        status, _, page = self.server.json(
                            "GET", f"/api/v1/table/around/{row[1]}?period={period}&count={count}")
                        self.assertEqual(status, 200, page)
                        at = table.index(row)
                        self.assertEqual(harness.shown(page["rows"]),
                                         table[max(0, at - count):at + count + 1])
                        if page["next"]:
                            status, _, rest = self.server.json(
                                "GET", f"/api/v1/table?period={period}&after={page['next']}")
                            self.assertEqual(harness.shown(rest["rows"]),
                                             table[at + count + 1:at + count + 51])
                        else:
                            self.assertGreaterEqual(at + count + 1, len(table))
        # A result outside the period, or not verified, is on no such table.
        old = [r for r in self.rows_made if r[5] < self.starts["week"]][0]
        self.assertEqual(self.server.json("GET", f"/api/v1/table/around/{old[0]}?period=week")[0],
                         404)

    def test_a_verified_result_tells_its_rank(self):
        table = self.expected("all")
        for row in (table[0], table[len(table) // 2], table[-1]):
            status, _, answer = self.server.json("GET", f"/api/v1/results/{row[1]}")
            self.assertEqual((status, answer["status"], answer["rank"]), (200, "verified", row[0]))


class ReadDatabaseTest(harness.ServerTest):
    """--read-database: here a second database of the same cluster stands for the replica, with a
    row of its own that the database lacks, so each answer tells where it was read."""

    def test_reads_come_from_the_read_database_and_everything_else_goes_to_the_database(self):
        replica = self.cluster.new_database()
        subprocess.run([harness.SERVER, "--database", replica, "migrate"], check=True)
        psql = lambda sql: self.cluster.psql(sql, conninfo=replica)
        shown = psql("INSERT INTO results (sha256, name, score, longest_run, rounds, status, "
                     "token_hash, early) VALUES ('\\x01', 'COPY', 5000, 9, 1, 'verified', "
                     "'\\x00', -1) RETURNING id")[0][0]
        psql(f"INSERT INTO replays VALUES ({shown}, '\\x0102')")
        server = Server(self.conninfo, "--workers", 1, "--read-database", replica)
        self.addCleanup(server.stop)
        status, _, sent = server.submit(kept_bytes(0))
        self.assertEqual(status, 202, sent)
        # Queued, verified and kept in the database; the replica is not written.
        until = time.monotonic() + 120
        while self.rows("SELECT status FROM results") != [["verified"]]:
            self.assertLess(time.monotonic(), until, "not verified in the database")
            time.sleep(0.2)
        self.assertEqual(psql("SELECT name FROM results"), [["COPY"]])
        table = server.json("GET", "/api/v1/table")[2]
        self.assertEqual([r["name"] for r in table["rows"]], ["COPY"])
        self.assertEqual(server.json("GET", f"/api/v1/table/around/{shown}")[2]["rows"][0]["name"],
                         "COPY")
        self.assertEqual(server.json("GET", f"/api/v1/results/{shown}")[2]["name"], "COPY")
        self.assertEqual(server.request("GET", f"/api/v1/replays/{shown}")[2], b"\x01\x02")
        # A deletion is the database's.
        self.assertEqual(server.request("DELETE", f"/api/v1/results/{sent['id']}", headers={
            "Authorization": f"Bearer {sent['delete_token']}"})[0], 204)
        self.assertEqual(self.count(), 0)
        self.assertEqual(psql("SELECT count(*) FROM results"), [["1"]])
        self.assertEqual(server.json("GET", "/healthz")[0], 200)


class MigrationTest(unittest.TestCase):
    def test_copies_starting_at_once_apply_each_file_once(self):
        conninfo = harness.ServerTest.cluster.new_database()
        copies = [subprocess.Popen([harness.SERVER, "--database", conninfo, "migrate"],
                                   stderr=subprocess.PIPE, text=True) for _ in range(6)]
        for copy in copies:
            _, errors = copy.communicate(timeout=60)
            self.assertEqual(copy.returncode, 0, errors)
        psql = harness.ServerTest.cluster.psql
        versions = psql("SELECT version FROM schema_migrations ORDER BY version", conninfo=conninfo)
        self.assertEqual(versions, [["1"], ["2"], ["3"]])
        # A database a later server has migrated is left alone.
        psql("INSERT INTO schema_migrations VALUES (99, 'later')", conninfo=conninfo)
        later = subprocess.run([harness.SERVER, "--database", conninfo, "--port", "0"],
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(later.returncode, 1)
        self.assertIn("made by a later zirkulon-server", later.stderr)


class CommandLineTest(unittest.TestCase):
    def test_help_and_wrong_options(self):
        shown = subprocess.run([harness.SERVER, "--help"], capture_output=True, text=True)
        self.assertEqual(shown.returncode, 0)
        for option in ("--database", "--workers", "--worker-only", "--rate", "--trusted-proxy",
                       "remove ID"):
            self.assertIn(option, shown.stdout)
        for args, words in ((["--workers", "many"], "--workers expects a whole number"),
                            (["--port"], "--port needs a value"),
                            (["--nonsense"], "unknown option --nonsense"),
                            (["remove"], "remove needs the id"),
                            (["--config", "/nonexistent/zirkulon.conf"], "cannot read")):
            with self.subTest(args=args):
                wrong = subprocess.run([harness.SERVER] + args, capture_output=True, text=True)
                self.assertEqual(wrong.returncode, 2)
                self.assertIn(words, wrong.stderr)

    def test_the_manual_page_has_every_option_and_command_of_help_and_no_other(self):
        shown = subprocess.run([harness.SERVER, "--help"], capture_output=True, text=True).stdout
        page = (harness.SOURCE / "packaging/server/zirkulon-server.8").read_text()
        page = page.replace("\\-", "-")
        # The options each list as its own entries: help's lines, the page's tagged paragraphs.
        listed = re.findall(r"^  (--[a-z-]+)", shown, re.M)
        described = re.findall(r"^\.TP\n\.BI? (--[a-z-]+)", page, re.M)
        self.assertGreater(len(listed), 20)
        self.assertEqual(sorted(described), sorted(listed))
        for command in ("remove", "migrate"):
            self.assertIn(f"{command} ", shown)
            self.assertRegex(page, rf"\.BI? {command}\b")

    def test_a_game_program_that_cannot_be_run_is_said_at_start(self):
        started = subprocess.run([harness.SERVER, "--verifier", "/nonexistent/zirkulon",
                                  "--database", "host=/nonexistent"], capture_output=True,
                                 text=True, timeout=30)
        self.assertEqual(started.returncode, 1)
        self.assertIn("/nonexistent/zirkulon cannot be run", started.stderr)

    def test_a_configuration_file_sets_options_and_names_a_wrong_line(self):
        import tempfile
        with tempfile.NamedTemporaryFile("w", suffix=".conf") as config:
            config.write("# a comment\nworkers = 2\n\nport = 70000\n")
            config.flush()
            wrong = subprocess.run([harness.SERVER, "--config", config.name],
                                   capture_output=True, text=True)
        self.assertEqual(wrong.returncode, 2)
        self.assertIn(":4: port expects a whole number", wrong.stderr)


if __name__ == "__main__":
    unittest.main()
