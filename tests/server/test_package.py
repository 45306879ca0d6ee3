"""The server's Debian package, as `make package` makes it: its files where Debian keeps them,
the configuration a conffile, its dependencies, its manual page and lintian; and the packaged
server, beside the game laid out as the game's package lays it out, verifying a replay."""

import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

import harness
from harness import Server, kept_bytes

setUpModule, tearDownModule = harness.module_cluster("package")


class ServerPackageTest(harness.ServerTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.scratch = pathlib.Path(tempfile.mkdtemp())
        made = subprocess.run(["cpack", "--config", harness.BUILD / "CPackServerConfig.cmake",
                               "-B", cls.scratch / "out"], cwd=harness.BUILD,
                              capture_output=True, text=True)
        assert made.returncode == 0, made.stdout + made.stderr
        cls.deb, = (cls.scratch / "out").glob("*.deb")
        cls.root = cls.scratch / "root"
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        cls.version = subprocess.run([harness.SERVER, "--version"], capture_output=True,
                                     text=True).stdout.split()[-1]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True,
                              text=True).stdout.strip()

    def test_files_control_and_lintian(self):
        self.assertEqual(self.deb.name, f"zirkulon-server_{self.version}_"
                         f"{self.field('Architecture')}.deb")
        listed = subprocess.run(["dpkg-deb", "-c", self.deb], capture_output=True,
                                text=True).stdout
        files = {line.split()[5].lstrip(".") for line in listed.splitlines()
                 if not line.startswith("d")}
        self.assertEqual(files, {
            "/usr/bin/zirkulon-server", "/usr/share/man/man8/zirkulon-server.8.gz",
            "/lib/systemd/system/zirkulon-server.service",
            "/etc/zirkulon-server/zirkulon-server.conf",
            "/usr/share/doc/zirkulon-server/copyright",
            "/usr/share/doc/zirkulon-server/changelog.gz"})
        conffiles = subprocess.run(f"dpkg-deb --ctrl-tarfile {self.deb} | tar -xO ./conffiles",
                                   shell=True, capture_output=True, text=True).stdout
        self.assertEqual(conffiles.split(), ["/etc/zirkulon-server/zirkulon-server.conf"])
        depends = [d.strip() for d in self.field("Depends").split(",")]
        self.assertEqual(depends[0], f"zirkulon (= {self.version})")
        self.assertIn("libpq5", [d.split()[0] for d in depends])
        self.assertEqual(self.field("Version"), self.version)
        # The service starts the packaged server with the packaged configuration.
        unit = (self.root / "lib/systemd/system/zirkulon-server.service").read_text()
        self.assertIn("\nExecStart=/usr/bin/zirkulon-server --config "
                      "/etc/zirkulon-server/zirkulon-server.conf\n", unit)
        changelog = subprocess.run(["zcat", self.root / "usr/share/doc/zirkulon-server/changelog.gz"],
                                   capture_output=True, text=True).stdout
        self.assertTrue(changelog.startswith(f"zirkulon-server ({self.version}) "), changelog)
        # lintian: only the errors the game's package has too (the project has no public mail
        # address yet), no warning.
        lintian = subprocess.run(["lintian", "--tag-display-limit", "0", self.deb],
                                 capture_output=True, text=True).stdout
        bad = [line for line in lintian.splitlines() if re.match(r"[EW]: ", line) and not
               re.match(r"E: zirkulon-server: bogus-mail-host(-in-debian-changelog)? ", line)]
        self.assertEqual(bad, [])

    def test_the_manual_page_renders_without_a_warning(self):
        shown = subprocess.run(["man", "--warnings", "-l",
                                self.root / "usr/share/man/man8/zirkulon-server.8.gz"],
                               capture_output=True, text=True,
                               env={"LC_ALL": "C.UTF-8", "MANWIDTH": "80", "MANROFFSEQ": "",
                                    "PATH": "/usr/bin:/bin"})
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        self.assertIn("--read-database", shown.stdout)

    def test_the_packaged_server_plays_replays_with_the_game_where_its_package_puts_it(self):
        # The game as its package lays it out: the program in /usr/lib/zirkulon, nothing of it in
        # /usr/bin (its link is in /usr/games).
        usr = self.root / "usr"
        subprocess.run(["cmake", "--install", harness.BUILD, "--component", "Unspecified",
                        "--prefix", usr], check=True, capture_output=True)
        (usr / "bin" / "zirkulon").unlink()
        self.assertTrue((usr / "lib/zirkulon/zirkulon").is_file())
        server = Server(self.conninfo, "--workers", 1, program=usr / "bin/zirkulon-server")
        self.addCleanup(server.stop)
        answer = server.submit(kept_bytes(0))[2]
        result = server.wait_done([answer["id"]])[answer["id"]]
        self.assertEqual(result["status"], "verified", result)


if __name__ == "__main__":
    unittest.main()
