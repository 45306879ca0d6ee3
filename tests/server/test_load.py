"""Load, bounded in count and time, on 127.0.0.1: eight clients send a thousand submissions and
read the table meanwhile; every submission is accounted for."""

import tempfile
import threading
import time
import unittest

import harness
from harness import Server, kept_bytes

setUpModule, tearDownModule = harness.module_cluster("load")

CLIENTS, EACH = 8, 125


class LoadTest(harness.ServerTest):
    def test_a_thousand_submissions_from_eight_clients(self):
        folder = tempfile.TemporaryDirectory()
        # Refused at once: the load is on the service and its queue, not on the game.
        refuse = harness.verifier_script(folder.name, "exit 1")
        server = Server(self.conninfo, "--workers", 2, "--verifier", refuse)
        bodies = [harness.with_result(kept_bytes(n % 3), score=100000 + n)
                  for n in range(CLIENTS * EACH)]
        answers, reads, errors = {}, [], []

        def client(k):
            try:
                for n in range(k * EACH, (k + 1) * EACH):
                    status, _, answer = server.submit(bodies[n])
                    answers[n] = (status, answer)
                    if n % 10 == 0:
                        reads.append(server.json("GET", "/api/v1/table?limit=20")[0])
            except Exception as error:  # a failed client is a failed test, below
                errors.append(error)

        started = time.monotonic()
        threads = [threading.Thread(target=client, args=(k,)) for k in range(CLIENTS)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(300)
        took = time.monotonic() - started
        try:
            self.assertEqual(errors, [])
            self.assertEqual(len(answers), CLIENTS * EACH)
            self.assertEqual({a[0] for a in answers.values()}, {202})
            ids = [a[1]["id"] for a in answers.values()]
            self.assertEqual(len(set(ids)), len(ids))
            self.assertEqual(set(reads), {200})
            server.wait_done(ids, seconds=180)
            self.assertEqual(self.count(), len(ids))
            self.assertEqual(self.count("jobs"), 0)
            print(f"\n{len(ids)} submissions from {CLIENTS} clients in {took:.1f} s "
                  f"({len(ids) / took:.0f} a second)")
        finally:
            server.stop()
            folder.cleanup()


if __name__ == "__main__":
    unittest.main()
