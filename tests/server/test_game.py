"""The game's own program sharing with the real server, under Xvfb (tests/e2e/online_test.cpp):
a game verified to its recorded result, ranked on the world's page and watched from there, then
withdrawn; a game finished while the server is down sent at the next start; and through nginx
over HTTPS, only with the test authority trusted."""

import sys
import tempfile
import unittest

import harness

sys.path.insert(0, str(harness.SOURCE / "tests" / "support"))
from web_test_server import make_certificates  # noqa: E402

setUpModule, tearDownModule = harness.module_cluster("game")


class LinuxGameTest(harness.GameTest):
    program = harness.BUILD / "zirkulon_e2e"

    @classmethod
    def setUpClass(cls):
        cls.certificates = tempfile.TemporaryDirectory()
        make_certificates(cls.certificates.name)
        cls.environment = {"ZIRKULON_E2E_CERTIFICATES": cls.certificates.name}

    @classmethod
    def tearDownClass(cls):
        cls.certificates.cleanup()

    def test_a_game_shared_is_verified_ranked_watched_and_withdrawn(self):
        self.run_case("OnlineTest.AGameSharedIsVerifiedRankedWatchedAndWithdrawn", 300)

    def test_a_game_finished_while_the_server_is_down_goes_at_the_next_start(self):
        self.run_case("OnlineTest.AGameFinishedWhileTheServerIsDownGoesAtTheNextStart", 300)

    def test_through_https_a_game_goes_only_when_its_authority_is_trusted(self):
        self.run_case("OnlineTest.ThroughAnHttpsProxyAGameGoesOnlyWhenItsAuthorityIsTrusted", 300)


if __name__ == "__main__":
    unittest.main()
