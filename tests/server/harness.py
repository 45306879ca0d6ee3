"""What the server's tests share: a PostgreSQL cluster of their own, a fresh database per test
class, the real zirkulon-server on a free port of 127.0.0.1, and replay files made from the kept
games."""

import datetime
import http.client
import json
import os
import pathlib
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import zlib

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("ZIRKULON_BUILD", SOURCE / "build-server")).resolve()
SERVER = BUILD / "zirkulon-server"
GAME = BUILD / "zirkulon"
PG_CLUSTER = SOURCE / "scripts" / "pg-cluster"
KEPT = sorted((SOURCE / "tests" / "replays").glob("long-game-*.zrp"))


def kept_bytes(i=0):
    return KEPT[i].read_bytes()


# The replay's header, as docs/files.md describes it.
def fields(data):
    size = data[12]
    at = 13 + size
    version = data[13:at].decode()
    score, run, rounds = struct.unpack_from("<iii", data, at)
    return {"version": version, "score": score, "longest_run": run, "rounds": rounds,
            "result_at": at}


def with_checksum(body):
    return body + struct.pack("<I", zlib.crc32(body))


def with_result(data, score=None, run=None, rounds=None):
    """The replay with its recorded result changed, its checksum made right again."""
    f = fields(data)
    body = bytearray(data[:-4])
    struct.pack_into("<iii", body, f["result_at"],
                     f["score"] if score is None else score,
                     f["longest_run"] if run is None else run,
                     f["rounds"] if rounds is None else rounds)
    return with_checksum(bytes(body))


def with_version(data, version):
    f = fields(data)
    body = data[:12] + bytes([len(version)]) + version.encode() + data[f["result_at"]:-4]
    return with_checksum(body)


def with_format(data, number):
    return with_checksum(data[:8] + struct.pack("<I", number) + data[12:-4])


def ranked(rows):
    """The table the server should show of rows (id, score, longest_run, rounds, early, ...):
    best first, equal results sharing a rank (1, 2, 2, 4); (rank, id, score, run, rounds)."""
    rows = sorted(rows, key=lambda r: (-r[1], -r[2], -r[3], -r[4]))
    table, rank = [], 0
    for position, r in enumerate(rows, 1):
        if position == 1 or r[1:4] != rows[position - 2][1:4]:
            rank = position
        table.append((rank, r[0], r[1], r[2], r[3]))
    return table


def shown(rows):
    """A table's rows as the server gives them, in the form of ranked()."""
    return [(r["rank"], r["id"], r["score"], r["longest_run"], r["rounds"]) for r in rows]


def period_starts(now):
    """When each period of the table began at the time now (UTC; weeks start on Monday)."""
    day = now.replace(hour=0, minute=0, second=0, microsecond=0)
    return {"all": None, "week": day - datetime.timedelta(days=day.weekday()), "day": day}


class Cluster:
    """A throwaway cluster in the build folder; one per test module."""

    def __init__(self, name):
        self.dir = BUILD / "test-clusters" / name
        self.conninfo = None
        self.databases = 0

    def start(self):
        out = subprocess.run([PG_CLUSTER, "start", self.dir], check=True, capture_output=True,
                             text=True).stdout
        self.conninfo = out.strip().splitlines()[-1]

    def stop(self):
        subprocess.run([PG_CLUSTER, "stop", self.dir], check=True)

    def new_database(self):
        """A fresh, empty database; its connection string."""
        self.databases += 1
        name = f"test_{os.getpid()}_{self.databases}"
        self.psql(f"DROP DATABASE IF EXISTS {name}", database="postgres")
        self.psql(f"CREATE DATABASE {name}", database="postgres")
        return self.conninfo.replace("dbname=zirkulon", f"dbname={name}")

    def psql(self, sql, database=None, conninfo=None):
        target = conninfo or self.conninfo.replace("dbname=zirkulon", f"dbname={database}")
        out = subprocess.run(["psql", target, "-X", "-q", "-tA", "-v", "ON_ERROR_STOP=1",
                              "-c", sql], check=True, capture_output=True, text=True).stdout
        return [line.split("|") for line in out.splitlines() if line]


def module_cluster(name):
    """A test module's setUpModule and tearDownModule: a cluster of its own for its classes."""
    cluster = Cluster(name)

    def start():
        cluster.start()
        ServerTest.cluster = cluster

    return start, cluster.stop


class Server:
    """zirkulon-server started with the given options, on a free port unless worker-only."""

    def __init__(self, conninfo, *options, worker_only=False, program=SERVER):
        args = [str(program), "--database", conninfo]
        if not worker_only:
            args += ["--port", "0"]
        # The tests send from one address; only the rate's own test limits it.
        if "--rate" not in options:
            args += ["--rate", "0"]
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(args + [str(o) for o in options], stdout=subprocess.PIPE,
                                        stderr=self.log, text=True)
        line = self.process.stdout.readline()
        if not line:
            self.process.wait(10)
            raise RuntimeError("zirkulon-server did not start: " + self.errors())
        self.port = int(line.rsplit(":", 1)[1].strip(" /\n")) if not worker_only else None

    def errors(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def request(self, method, path, body=None, headers=None, timeout=30):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            data = response.read()
            return response.status, dict(response.getheaders()), data
        finally:
            connection.close()

    def json(self, method, path, body=None, headers=None):
        status, head, data = self.request(method, path, body, headers)
        return status, head, json.loads(data) if data else None

    def submit(self, data, name="ACE", headers=None):
        return self.json("POST", f"/api/v1/results?name={name}", data, headers)

    def wait_done(self, ids, seconds=120):
        """Waits until no id is pending; their results by id."""
        until = time.monotonic() + seconds
        results = {}
        while time.monotonic() < until:
            for i in ids:
                if results.get(i, {}).get("status", "pending") == "pending":
                    results[i] = self.json("GET", f"/api/v1/results/{i}")[2]
            if all(r["status"] != "pending" for r in results.values()):
                return results
            time.sleep(0.2)
        waiting = [i for i, r in results.items() if r["status"] == "pending"]
        raise AssertionError(f"still pending after {seconds} s: {waiting}")

    def kill(self, sig=signal.SIGKILL):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        self.process.wait(30)
        self.process.stdout.close()
        self.log.close()

    def stop(self):
        self.kill(signal.SIGTERM)


def verifier_script(folder, body):
    """A stand-in for the game's program: a shell script whose body runs before the real game
    gets the same arguments ($2 is the replay file)."""
    path = pathlib.Path(folder) / f"verifier-{abs(hash(body))}.sh"
    path.write_text(f"#!/bin/sh\n{body}\nexec {GAME} \"$@\"\n")
    path.chmod(0o755)
    return path


class ServerTest(unittest.TestCase):
    """A test class with the module's cluster and a database of its own."""

    cluster = None

    @classmethod
    def setUpClass(cls):
        cls.conninfo = cls.cluster.new_database()
        subprocess.run([SERVER, "--database", cls.conninfo, "migrate"], check=True)

    def rows(self, sql):
        return self.cluster.psql(sql, conninfo=self.conninfo)

    def count(self, table="results"):
        return int(self.rows(f"SELECT count(*) FROM {table}")[0][0])


class GameTest(unittest.TestCase):
    """Runs the cases of an end-to-end test program of the game's (tests/e2e, tests/wine) that
    share to the real server: each on a fresh database of the module's cluster, named to the
    program in ZIRKULON_E2E_DATABASE; the program starts and stops the server itself."""

    program = None
    environment = {}

    def run_case(self, name, timeout):
        conninfo = ServerTest.cluster.new_database()
        subprocess.run([SERVER, "--database", conninfo, "migrate"], check=True)
        env = dict(os.environ, ZIRKULON_E2E_DATABASE=conninfo, **self.environment)
        run = subprocess.run([self.program, f"--gtest_filter={name}", "--gtest_color=no"],
                             cwd=BUILD, env=env, capture_output=True, text=True, timeout=timeout)
        said = run.stdout[-20000:] + run.stderr[-4000:]
        self.assertEqual(run.returncode, 0, said)
        # Run, not skipped.
        self.assertIn("[  PASSED  ] 1 test.", run.stdout, said)

