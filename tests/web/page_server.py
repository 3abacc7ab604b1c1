"""The page's static server (scripts/serve_page.py: gzipped copies to gzip clients) for a folder,
on 127.0.0.1, in a thread of the test."""

import os
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
from serve_page import serve  # noqa: E402


class PageServer:
    """Serves `folder` at http://127.0.0.1:<port>/ until close()."""

    def __init__(self, folder):
        self.server = serve(folder, 0, quiet=True)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
