#!/usr/bin/env python3
"""A browser without WebGL 2, or whose WebGL 2 lacks an extension the show needs, gets a clear
message on the page and no Start, in the show's page and in still mode alike."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from page_server import PageServer  # noqa: E402
from webdriver import Browser, add_engine_argument, engine_missing  # noqa: E402

SKIPPED = 77

# Each case takes something away from the browser before the page loads.
CASES = [
    ("no WebGL 2", """
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
            return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
        };""", "offers no WebGL 2"),
    ("no float render targets", """
        const getExtension = WebGL2RenderingContext.prototype.getExtension;
        WebGL2RenderingContext.prototype.getExtension = function (name) {
            return name === "EXT_color_buffer_float" ? null : getExtension.call(this, name);
        };""", "lacks the extension EXT_color_buffer_float"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder")
    add_engine_argument(parser)
    args = parser.parse_args()
    missing = engine_missing(args.engine)
    if missing:
        print(f"SKIP: {args.engine}: {missing}")
        return SKIPPED
    failures = []
    with PageServer(args.page) as server:
        for name, removal, words in CASES:
            with Browser(engine=args.engine) as browser:
                browser.run_before_pages(removal)
                browser.get(server.url + "index.html")
                message = browser.wait_for("document.getElementById('message').textContent", timeout=30)
                if words not in message:
                    failures.append(f"{name}: the page says {message!r}")
                if not browser.execute("return document.getElementById('start').disabled;"):
                    failures.append(f"{name}: Start can be pressed")
                browser.get(server.url + "index.html?t=1&size=320x180")
                state = browser.wait_for("document.documentElement.dataset.still", timeout=30)
                message = browser.execute("return document.getElementById('message').textContent;")
                if state != "failed" or words not in message:
                    failures.append(f"{name}: the still page is {state} and says {message!r}")
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
