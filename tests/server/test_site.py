"""The table's page at / and the browser site at /play/: the page against a table computed here,
escaped and whole without script; the site's files and nothing outside them, and its answer that
the server keeps the hall of fame; and, in Chromium, a row's Watch link playing the row's game in
the site the server serves, and a game played there shared under a name typed in its dialog."""

import datetime
import html.parser
import json
import os
import pathlib
import random
import subprocess
import tempfile
import unittest

import harness
from harness import Server

setUpModule, tearDownModule = harness.module_cluster("site")

SITE = harness.SOURCE / "build-web"


class Page(html.parser.HTMLParser):
    """The rows of the table's page, as [rank, name, score, run, rounds, date, link], and its
    links by their text."""

    def __init__(self, text):
        super().__init__()
        self.rows, self.links, self.scripts = [], {}, 0
        self._row, self._cell, self._href = None, None, None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "script":
            self.scripts += 1
        if tag == "tr" and self._row is None:
            self._row = []
        if tag == "td" and self._row is not None:
            self._cell = ""
        if tag == "a":
            self._href = attrs.get("href")
            self._text = ""
            if self._cell is not None:
                self._row.append(self._href)

    def handle_endtag(self, tag):
        if tag == "td" and self._cell is not None:
            if self._cell:
                self._row.append(self._cell)
            self._cell = None
        if tag == "tr" and self._row is not None:
            if self._row:
                self.rows.append(self._row)
            self._row = None
        if tag == "a" and self._href is not None:
            self.links[self._text] = self._href
            self._href = None

    def handle_data(self, data):
        if self._cell is not None and self._href is None:
            self._cell += data
        if self._href is not None:
            self._text += data


class TablePageTest(harness.ServerTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = Server(cls.conninfo, "--workers", 0)
        rng = random.Random(37)
        now = datetime.datetime.now(datetime.timezone.utc)
        cls.starts = harness.period_starts(now)
        values, cls.made = [], []
        for n in range(130):
            score, run, rounds = rng.choice([800, 300, 300, 50]), rng.choice([4, 9]), rng.choice([0, 2])
            submitted = now - datetime.timedelta(seconds=rng.choice([20, 86400 * 3, 86400 * 30]))
            values.append(f"('\\x{n:04x}', 'N{n}', {score}, {run}, {rounds}, 'verified', '\\x00', "
                          f"'{submitted.isoformat()}', now(), {-n})")
            cls.made.append((f"N{n}", score, run, rounds, -n, submitted))
        cls.cluster.psql(
            "INSERT INTO results (sha256, name, score, longest_run, rounds, status, token_hash, "
            "submitted, verified, early) VALUES " + ", ".join(values), conninfo=cls.conninfo)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def expected(self, period):
        start = self.starts[period]
        rows = sorted((r for r in self.made if start is None or r[5] >= start),
                      key=lambda r: (-r[1], -r[2], -r[3], -r[4]))
        table, rank = [], 0
        for position, r in enumerate(rows, 1):
            if position == 1 or r[1:4] != rows[position - 2][1:4]:
                rank = position
            table.append([str(rank), r[0], str(r[1]), str(r[2]), str(r[3]),
                          r[5].strftime("%Y-%m-%d")])
        return table

    def page(self, path):
        status, head, body = self.server.request("GET", path)
        self.assertEqual(status, 200, body)
        self.assertEqual(head["Content-Type"], "text/html; charset=utf-8")
        return Page(body.decode())

    def test_each_period_pages_by_fifty_with_shared_ranks_and_needs_no_script(self):
        for period, first in (("week", "/"), ("day", "/?period=day"), ("all", "/?period=all")):
            with self.subTest(period=period):
                shown, path, pages = [], first, 0
                while path:
                    page = self.page(path if path.startswith("/") else "/" + path)
                    self.assertEqual(page.scripts, 0)
                    self.assertLessEqual(len(page.rows), 50)
                    shown += [row[:6] for row in page.rows]
                    # Without the site the row's game is its replay file.
                    for row in page.rows:
                        self.assertRegex(row[6], r"^api/v1/replays/[0-9]+$")
                    path = page.links.get("Next 50")
                    pages += 1
                self.assertEqual(shown, self.expected(period))
                self.assertEqual(pages, max(1, -(-len(shown) // 50)))

    def test_a_stored_text_is_escaped_and_bad_links_get_a_page_saying_so(self):
        self.rows("INSERT INTO results (sha256, name, score, longest_run, rounds, status, "
                  "token_hash, submitted, verified, early) VALUES ('\\xee01', '<b>&\"''x', "
                  "999999, 1, 1, 'verified', '\\x00', now(), now(), 1)")
        try:
            status, _, body = self.server.request("GET", "/?period=all")
            text = body.decode()
            self.assertIn("&lt;b&gt;&amp;&quot;&#39;x", text)
            self.assertNotIn("<b>", text)
        finally:
            self.rows("DELETE FROM results WHERE sha256 = '\\xee01'")
        for path in ("/?period=year", "/?period=all&after=week.1.2.3.4.1.1",
                     "/?period=%3Cscript%3E"):
            with self.subTest(path=path):
                status, head, body = self.server.request("GET", path)
                self.assertEqual(status, 400)
                self.assertTrue(head["Content-Type"].startswith("text/html"))
                self.assertNotIn(b"<script", body)
        status, _, _ = self.server.request("POST", "/")
        self.assertEqual(status, 405)
        status, _, _ = self.server.request("GET", "/play/")
        self.assertEqual(status, 404)


class StaticSiteTest(harness.ServerTest):
    """The site's files under /play/, from a small folder made here."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.TemporaryDirectory()
        site = pathlib.Path(cls.folder.name) / "site"
        (site / "music").mkdir(parents=True)
        (site / "index.html").write_text("<p>index</p>")
        (site / "zirkulon.wasm").write_bytes(b"\0asm")
        (site / "music" / "music.ogg").write_bytes(b"OggS")
        (pathlib.Path(cls.folder.name) / "secret.txt").write_text("kept out of the site")
        os.symlink("/etc/passwd", site / "linked.txt")
        cls.server = Server(cls.conninfo, "--workers", 0, "--site", site)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.folder.cleanup()

    def test_files_of_the_site_with_their_types_and_validators(self):
        for path, kind, body in (("/play/", "text/html; charset=utf-8", b"<p>index</p>"),
                                 ("/play/index.html", "text/html; charset=utf-8", b"<p>index</p>"),
                                 ("/play/zirkulon.wasm", "application/wasm", b"\0asm"),
                                 ("/play/music/music.ogg", "audio/ogg", b"OggS")):
            with self.subTest(path=path):
                status, head, data = self.server.request("GET", path)
                self.assertEqual((status, head["Content-Type"], data), (200, kind, body))
                status, _, data = self.server.request("GET", path,
                                                      headers={"If-None-Match": head["ETag"]})
                self.assertEqual((status, data), (304, b""))
        status, head, _ = self.server.request("GET", "/play")
        self.assertEqual((status, head["Location"]), (301, "/play/"))
        # The page's question whether its host keeps the hall of fame, never from a cache.
        status, head, data = self.server.request("GET", "/play/online.json")
        self.assertEqual((status, head["Cache-Control"], json.loads(data)),
                         (200, "no-store", {"server": True}))
        # With the site, a row's game is watched in it.
        self.rows("INSERT INTO results (sha256, name, score, longest_run, rounds, status, "
                  "token_hash, submitted, verified, early) VALUES ('\\xee02', 'W', 5, 1, 1, "
                  "'verified', '\\x00', now(), now(), 1)")
        page = Page(self.server.request("GET", "/?period=all")[2].decode())
        self.assertRegex(page.rows[0][6], r"^play/#watch=[0-9]+$")

    def test_nothing_outside_the_sites_files_is_served(self):
        for path in ("/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play//etc/passwd",
                     "/play/linked.txt", "/play/music", "/play/music/", "/play/nothing.js",
                     "/play/..%2fsecret.txt"):
            with self.subTest(path=path):
                status, _, data = self.server.request("GET", path)
                self.assertEqual(status, 404)
                self.assertNotIn(b"kept out", data)
                self.assertNotIn(b"root:", data)

    def test_a_folder_without_the_site_stops_the_server_with_a_message(self):
        with tempfile.TemporaryDirectory() as empty:
            run = subprocess.run([harness.SERVER, "--database", self.conninfo, "--port", "0",
                                  "--site", empty], capture_output=True, text=True, timeout=30)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(empty, run.stderr)


class WatchInTheBrowserTest(harness.ServerTest):
    """The real site served by the server, in Chromium, with a verified game on the table."""

    def test_a_rows_watch_link_plays_its_game_in_the_page(self):
        self.assertTrue((SITE / "index.html").exists(), f"{SITE} is built (make web)")
        server = Server(self.conninfo, "--workers", 1, "--site", SITE)
        try:
            status, _, answer = server.submit(harness.kept_bytes(0), name="kepta")
            self.assertEqual(status, 202, answer)
            self.assertEqual(server.wait_done([answer["id"]])[answer["id"]]["status"], "verified")
            run = subprocess.run(["node", harness.SOURCE / "tests" / "web" / "watch_online.mjs",
                                  f"http://127.0.0.1:{server.port}", answer["id"]],
                                 capture_output=True, text=True, timeout=240)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        finally:
            server.stop()


class ShareFromTheBrowserTest(harness.ServerTest):
    """The real site served by the server, in Chromium: a game played there with sharing ticked
    and a name typed in the page's dialog, sent by the page and verified by the server."""

    def test_a_game_played_in_the_page_is_shared_verified_listed_and_watched(self):
        self.assertTrue((SITE / "index.html").exists(), f"{SITE} is built (make web)")
        server = Server(self.conninfo, "--workers", 1, "--site", SITE)
        try:
            run = subprocess.run(["node", harness.SOURCE / "tests" / "web" / "share_online.mjs",
                                  f"http://127.0.0.1:{server.port}", "PAGE"],
                                 capture_output=True, text=True, timeout=600)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            game = json.loads(run.stdout.strip().splitlines()[-1])
            status, _, answer = server.request("GET", f"/api/v1/results/{game['id']}")
            self.assertEqual(status, 200)
            self.assertEqual(json.loads(answer), {**json.loads(answer), "status": "verified",
                                                  "name": "PAGE", "score": game["score"],
                                                  "longest_run": game["longest_run"],
                                                  "rounds": game["rounds"]})
            self.assertGreater(game["score"], 0)
        finally:
            server.stop()


if __name__ == "__main__":
    unittest.main()
