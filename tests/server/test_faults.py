"""Faults: workers and servers killed, the database stopped and started, replays that make the
game fail or never end. Nothing accepted is lost, nothing is decided twice."""

import os
import signal
import subprocess
import tempfile
import threading
import time
import unittest

import harness
from harness import Server, kept_bytes

setUpModule, tearDownModule = harness.module_cluster("faults")


def wait_for(condition, seconds, what):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if condition():
            return
        time.sleep(0.1)
    raise AssertionError(f"{what}: not within {seconds} s")


class WorkerFaultTest(harness.ServerTest):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        # A player that takes its time before it plays, long enough to be killed meanwhile, and
        # to be seen playing on if its worker's death did not end it.
        self.slow = harness.verifier_script(self.folder.name, "sleep 30")
        self.rows("TRUNCATE results CASCADE")

    def tearDown(self):
        self.folder.cleanup()

    def leased(self):
        return self.rows("SELECT result_id, attempts FROM jobs WHERE lease_until > now()")

    def test_a_worker_killed_while_it_plays_leaves_the_job_to_another(self):
        server = Server(self.conninfo, "--workers", 0)
        try:
            status, _, answer = server.submit(kept_bytes(0))
            self.assertEqual(status, 202)
            first = Server(self.conninfo, "--worker-only", "--verifier", self.slow,
                           "--lease-seconds", 2, worker_only=True)
            wait_for(lambda: self.leased(), 20, "the job taken")
            first.kill(signal.SIGKILL)
            # Its game dies with it rather than play on alone.
            wait_for(lambda: subprocess.run(["pgrep", "-f", f"^/bin/sh {self.slow}"]).returncode != 0, 10,
                     "the killed worker's game ended")
            second = Server(self.conninfo, "--worker-only", "--lease-seconds", 30,
                            worker_only=True)
            try:
                result = server.wait_done([answer["id"]])[answer["id"]]
            finally:
                second.stop()
            self.assertEqual(result["status"], "verified", result)
            self.assertEqual(self.rows("SELECT attempts FROM jobs"), [])
            self.assertEqual(self.count(), 1)
        finally:
            server.stop()

    def test_a_server_killed_with_submissions_waiting_loses_none_and_decides_none_twice(self):
        server = Server(self.conninfo, "--workers", 2, "--verifier", self.slow,
                        "--lease-seconds", 2)
        bodies = [kept_bytes(i) for i in range(3)] + \
            [harness.with_result(kept_bytes(i % 3), score=7000 + i) for i in range(5)]
        ids = []
        for body in bodies:
            status, _, answer = server.submit(body)
            self.assertEqual(status, 202)
            ids.append(answer["id"])
        wait_for(lambda: len(self.leased()) == 2, 20, "two jobs taken")
        server.kill(signal.SIGKILL)
        again = Server(self.conninfo, "--workers", 3)
        try:
            results = again.wait_done(ids, seconds=240)
        finally:
            again.stop()
        self.assertEqual(sorted(r["status"] for r in results.values()),
                         ["rejected"] * 5 + ["verified"] * 3)
        self.assertEqual(self.count(), len(bodies))
        self.assertEqual(self.count("jobs"), 0)
        # Each verified once: one place each in the order of verification.
        early = self.rows("SELECT early FROM results WHERE status = 'verified'")
        self.assertEqual(len({e[0] for e in early}), 3)

    def test_a_replay_that_fails_or_hangs_the_game_costs_its_own_job_only(self):
        # The game's program as it would end on such files: killed by a fault, looping, killed
        # by the kernel for its processor time, or waiting on something that never comes.
        cases = [("made the game fail", "kill -SEGV $$"),
                 ("ran past its time", "while :; do :; done"),
                 ("seconds of processor time", "kill -XCPU $$"),
                 ("4 seconds of the clock", "sleep 30")]
        bodies, lines = [], []
        for n, (_, line) in enumerate(cases, 1):
            body = harness.with_result(kept_bytes(0), score=n)
            path = os.path.join(self.folder.name, f"{n}.zrp")
            with open(path, "wb") as out:
                out.write(body)
            bodies.append(body)
            lines.append(f'cmp -s "$2" {path} && {line}')
        player = harness.verifier_script(self.folder.name, "\n".join(lines))
        server = Server(self.conninfo, "--workers", 1, "--verifier", player,
                        "--verify-seconds", 2)
        try:
            ids = [server.submit(body)[2]["id"] for body in bodies + [kept_bytes(1)]]
            results = server.wait_done(ids)
            self.assertEqual([results[i]["status"] for i in ids],
                             ["rejected"] * len(cases) + ["verified"])
            for i, (words, _) in zip(ids, cases):
                with self.subTest(words):
                    self.assertIn(words, results[i]["reason"])
            # The processor's limit and the clock's are told apart.
            self.assertNotIn("clock", results[ids[2]]["reason"])
            self.assertNotIn("processor", results[ids[3]]["reason"])
            self.assertEqual(server.json("GET", "/healthz")[0], 200)
            self.assertNotEqual(subprocess.run(["pgrep", "-f", f"^/bin/sh {player}"]).returncode, 0)
        finally:
            server.stop()

    def test_sigterm_while_a_replay_plays_ends_its_game_and_frees_its_job_at_once(self):
        # A lease far longer than the test waits: the job is free again only if it is given back.
        server = Server(self.conninfo, "--workers", 1, "--verifier", self.slow,
                        "--lease-seconds", 3600)
        try:
            answer = server.submit(kept_bytes(0))[2]
            wait_for(lambda: self.leased(), 20, "the job taken")
            server.process.send_signal(signal.SIGTERM)
            # Within seconds, not after the game's 30 s.
            self.assertEqual(server.process.wait(10), 0, server.errors())
        finally:
            server.kill()
        self.assertNotEqual(subprocess.run(["pgrep", "-f", f"^/bin/sh {self.slow}"]).returncode, 0)
        # Free at once, the stopped play not counted among the replay's attempts.
        self.assertEqual(self.leased(), [])
        self.assertEqual(self.rows("SELECT attempts FROM jobs"), [["0"]])
        again = Server(self.conninfo, "--workers", 1, "--lease-seconds", 3600)
        try:
            result = again.wait_done([answer["id"]], seconds=60)[answer["id"]]
        finally:
            again.stop()
        self.assertEqual(result["status"], "verified", result)

    def test_a_replay_that_stops_every_worker_is_refused_after_its_attempts(self):
        server = Server(self.conninfo, "--workers", 0)
        try:
            answer = server.submit(harness.with_result(kept_bytes(1), score=3))[2]
            for _ in range(2):
                worker = Server(self.conninfo, "--worker-only", "--verifier", self.slow,
                                "--lease-seconds", 1, "--attempts", 2, worker_only=True)
                wait_for(lambda: self.leased(), 20, "the job taken")
                worker.kill(signal.SIGKILL)
                wait_for(lambda: not self.leased(), 20, "the lease run out")
            last = Server(self.conninfo, "--worker-only", "--attempts", 2, worker_only=True)
            try:
                result = server.wait_done([answer["id"]])[answer["id"]]
            finally:
                last.stop()
            self.assertEqual(result["status"], "rejected")
            self.assertIn("2 times", result["reason"])
        finally:
            server.stop()


class PoolFaultTest(harness.ServerTest):
    def test_one_broken_connection_drops_the_idle_ones_with_it(self):
        # Named, so that the server's own connections can be found and ended.
        server = Server(self.conninfo + " application_name=pooled", "--workers", 0,
                        "--connections", 4)
        self.addCleanup(server.stop)
        ours = "FROM pg_stat_activity WHERE application_name = 'pooled'"

        def burst():
            threads = [threading.Thread(target=server.request, args=("GET", "/api/v1/table"))
                       for _ in range(16)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            return int(self.rows(f"SELECT count(*) {ours}")[0][0]) == 4

        wait_for(burst, 30, "four connections in the pool")
        # As when PostgreSQL restarts: every connection the pool keeps is gone at once.
        self.rows(f"SELECT pg_terminate_backend(pid) {ours}")
        wait_for(lambda: self.rows(f"SELECT count(*) {ours}") == [["0"]], 10, "them ended")
        statuses = [server.request("GET", "/api/v1/table")[0] for _ in range(6)]
        # Only the request that found the first dead one fails; the rest get new connections.
        self.assertLessEqual(statuses.count(503), 1, statuses)
        self.assertEqual(statuses[-4:], [200] * 4, statuses)


class DatabaseFaultTest(harness.ServerTest):
    """With a cluster of its own, stopped and started under load."""

    def test_the_server_answers_503_while_the_database_is_away_and_recovers_by_itself(self):
        own = harness.Cluster("faults-stopped")
        own.start()
        folder = tempfile.TemporaryDirectory()
        server = None
        try:
            conninfo = own.new_database()
            # Each replay refused at once: what counts here is that none is lost.
            refuse = harness.verifier_script(folder.name, "exit 1")
            # A job leased as the database went away is free again within the test's wait.
            server = Server(conninfo, "--workers", 1, "--verifier", refuse, "--lease-seconds", 5)
            seen, stop, n = [], threading.Event(), iter(range(10 ** 6))

            def load():
                while not stop.is_set():
                    body = harness.with_result(kept_bytes(0), score=20000 + next(n))
                    for ask in (lambda: server.json("GET", "/api/v1/table"),
                                lambda: server.submit(body)):
                        sent = time.monotonic()
                        seen.append((sent, ask()))
                    time.sleep(0.05)

            clients = [threading.Thread(target=load) for _ in range(3)]
            for c in clients:
                c.start()
            try:
                time.sleep(1)
                own.stop()
                stopped = time.monotonic()
                wait_for(lambda: server.json("GET", "/healthz")[0] == 503, 15, "healthz 503")
                time.sleep(1)
                restarting = time.monotonic()
                own.start()
                wait_for(lambda: server.json("GET", "/healthz")[0] == 200, 30, "healthz 200")
                recovered = time.monotonic()
                time.sleep(2)
            finally:
                stop.set()
                for c in clients:
                    c.join()
            # Asked while the database was surely away: after its stop, before its start again.
            away = [a for t, a in seen if stopped + 0.5 < t < restarting]
            after = [a for t, a in seen if t > recovered]
            statuses = [(round(t - stopped, 1), a[0]) for t, a in seen]
            self.assertTrue(away and after, statuses)
            for status, head, answer in away:
                self.assertIn(status, (200, 202, 503))
                if status == 503:
                    self.assertIn("database", answer["error"])
                    self.assertIn("Retry-After", head)
            self.assertIn(503, [a[0] for a in away], statuses)
            self.assertEqual({a[0] for a in after} - {200, 202}, set(), statuses)
            # Every submission the server took ends decided, the worker back at work too.
            ids = [a[2]["id"] for t, a in seen if a[0] == 202]
            results = server.wait_done(ids, seconds=120)
            self.assertTrue(all(r["status"] == "rejected" for r in results.values()))
            self.assertEqual(int(own.psql("SELECT count(*) FROM results WHERE status = 'rejected'",
                                          conninfo=conninfo)[0][0]), len(set(ids)))
        finally:
            if server:
                server.stop()
            own.stop()
            folder.cleanup()


if __name__ == "__main__":
    unittest.main()
