"""The Windows zip's program under Wine sharing with the real server over WinHTTP
(tests/wine/windows_online_test.cpp): a game recorded on Windows verified on this server. Needs
the zip of `make windows` and the Wine prefixes of scripts/wine-prefixes, as `make test-server`
makes them."""

import os
import pathlib
import unittest

import harness

setUpModule, tearDownModule = harness.module_cluster("windows-game")

CACHE = pathlib.Path(os.environ.get("ZIRKULON_CACHE", pathlib.Path.home() / ".cache" / "zirkulon"))


class WindowsGameTest(harness.GameTest):
    program = harness.BUILD / "zirkulon_wine_e2e"

    @classmethod
    def setUpClass(cls):
        zips = sorted((harness.SOURCE / "build-windows").glob("zirkulon-*-windows-x64.zip"))
        wine = CACHE / "wine"
        if not zips or not (wine / "player" / ".zirkulon-ready").exists():
            raise AssertionError("no Windows zip in build-windows/ or no Wine prefix in "
                                 f"{wine}: make test-server makes both")
        cls.environment = {"ZIRKULON_WINE_ROOT": str(wine), "ZIRKULON_WINDOWS_ZIP": str(zips[-1])}

    def test_a_game_shared_from_windows_is_verified_by_the_server(self):
        self.run_case("WindowsOnlineTest.AGameSharedFromWindowsIsVerifiedByTheServer", 400)


if __name__ == "__main__":
    unittest.main()
