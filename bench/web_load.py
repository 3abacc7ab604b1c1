#!/usr/bin/env python3
"""How soon a visitor can press Start, on Chromium's throttled network profiles:

    bench/web_load.py [--page build/web/page] [--profiles none,fast-3g,slow-3g] [--runs 3]

For each profile, the page is loaded in a fresh headless Chromium from scripts/serve_page.py, once
with the program gzipped (as ./run --web and a server using the zip's .gz files send it) and once
without, and the time from the navigation's start to Start becoming usable (the page's
"velqorn-start-usable" mark) is reported, the median of --runs loads, with the time the song is in
("velqorn-song-in": the page fetches it once the program is in, and a Start pressed before then
waits for it). The profiles are DevTools'
own: fast 3G is 562.5 ms of latency and 180 kB/s down, slow 3G 2 s and 50 kB/s."""

import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
from page_server import PageServer  # noqa: E402
from webdriver import Browser  # noqa: E402

PROFILES = {
    "none": None,
    "fast-3g": {"latency": 562.5, "downloadThroughput": 180000, "uploadThroughput": 84375},
    "slow-3g": {"latency": 2000, "downloadThroughput": 50000, "uploadThroughput": 50000},
}
USABLE = "(performance.getEntriesByName('velqorn-start-usable')[0] || {}).startTime"
SONG_IN = "(performance.getEntriesByName('velqorn-song-in')[0] || {}).startTime"


def cdp(browser, command, params):
    # Chromium's DevTools protocol, through selenium's Chromium driver.
    browser.driver.selenium.execute_cdp_cmd(command, params)


def load_time(folder, profile):
    with PageServer(folder) as server, Browser() as browser:
        if profile:
            cdp(browser, "Network.enable", {})
            cdp(browser, "Network.setCacheDisabled", {"cacheDisabled": True})
            cdp(browser, "Network.emulateNetworkConditions", dict(offline=False, **profile))
        browser.get(server.url + "index.html")
        return browser.wait_for(USABLE, timeout=120) / 1000, browser.wait_for(SONG_IN, timeout=120) / 1000


def without_gzip(page, folder):
    for name in os.listdir(page):
        if not name.endswith(".gz"):
            shutil.copy(os.path.join(page, name), folder)
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", default="build/web/page")
    parser.add_argument("--profiles", default="none,fast-3g,slow-3g")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="velqorn-load-") as plain:
        folders = {"gzipped": args.page, "uncompressed": without_gzip(args.page, plain)}
        for profile in args.profiles.split(","):
            for kind, folder in folders.items():
                usable, song_in = zip(*(load_time(folder, PROFILES[profile]) for _ in range(args.runs)))
                print(f"{profile:8} {kind:12} Start usable after {statistics.median(usable):5.2f} s "
                      f"(runs: {', '.join(f'{t:.2f}' for t in usable)}), "
                      f"the song in after {statistics.median(song_in):5.2f} s", flush=True)


if __name__ == "__main__":
    sys.exit(main())
