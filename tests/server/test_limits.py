"""The limits a service on the internet needs: the rate of submissions per address, the size of
a request's head, and the time a client has to send one."""

import socket
import threading
import time
import unittest

import harness
from harness import Server, kept_bytes

setUpModule, tearDownModule = harness.module_cluster("limits")


class RateTest(harness.ServerTest):
    def test_past_its_rate_an_address_waits_as_retry_after_says(self):
        server = Server(self.conninfo, "--workers", 0, "--rate", 3)
        try:
            answers = [server.submit(harness.with_result(kept_bytes(0), score=n))
                       for n in range(4)]
            # Refused bodies count too: the rate is of submissions, not of rows.
            self.assertEqual([a[0] for a in answers], [202, 202, 202, 429])
            status, head, answer = answers[3]
            self.assertIn("too many submissions", answer["error"])
            wait = int(head["Retry-After"])
            self.assertTrue(1 <= wait <= 20, wait)
            # A header anyone can send names nobody unless its proxy is trusted.
            spoofed = server.submit(kept_bytes(1), headers={"X-Forwarded-For": "203.0.113.9"})
            self.assertEqual(spoofed[0], 429)
            time.sleep(wait)
            self.assertEqual(server.submit(kept_bytes(1))[0], 202)
        finally:
            server.stop()

    def test_behind_a_trusted_proxy_each_forwarded_address_has_its_own_rate(self):
        server = Server(self.conninfo, "--workers", 0, "--rate", 1, "--trusted-proxy", "127.0.0.1")
        try:
            def send(address, n):
                return server.submit(harness.with_result(kept_bytes(2), score=100 + n),
                                     headers={"X-Forwarded-For": f"198.51.100.1, {address}"})[0]
            self.assertEqual([send("192.0.2.1", 1), send("192.0.2.2", 2), send("192.0.2.1", 3)],
                             [202, 202, 429])
        finally:
            server.stop()


class SlowClientTest(harness.ServerTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = Server(cls.conninfo, "--workers", 0, "--request-seconds", 2)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_a_slow_client_holds_nothing_for_long(self):
        slow = [socket.create_connection(("127.0.0.1", self.server.port)) for _ in range(20)]
        stop = threading.Event()

        def trickle():
            # A byte of a head a half second apart, on each connection.
            head = b"GET /api/v1/table HTTP/1.1\r\nHost: x\r\n"
            for i in range(len(head)):
                if stop.is_set():
                    return
                for s in slow:
                    try:
                        s.send(head[i:i + 1])
                    except OSError:
                        pass
                time.sleep(0.5)

        sender = threading.Thread(target=trickle)
        sender.start()
        try:
            started = time.monotonic()
            for _ in range(10):
                self.assertEqual(self.server.request("GET", "/healthz", timeout=5)[0], 200)
            self.assertLess(time.monotonic() - started, 2)
            # Past its time the slow client is cut off.
            slow[0].settimeout(6)
            try:
                self.assertEqual(slow[0].recv(4096), b"")
            except ConnectionResetError:
                pass
            self.assertLess(time.monotonic() - started, 5)
        finally:
            stop.set()
            sender.join()
            for s in slow:
                s.close()

    def test_a_head_too_large_is_refused(self):
        status, _, data = self.server.request("GET", "/healthz", headers={"X-Big": "a" * 10000})
        self.assertEqual(status, 431)
        self.assertIn(b"too large", data)


if __name__ == "__main__":
    unittest.main()
