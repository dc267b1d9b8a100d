#!/usr/bin/env python3
"""Serves the browser build's site folder on 127.0.0.1 (only there).

    tools/web/serve.py SITE_DIR [--port N] [--quiet]

--port 0 (the default is 8080) lets the system pick a free port. Once the socket
listens, one line is printed and flushed on standard output:

    serving SITE_DIR at http://127.0.0.1:PORT/

(scripts read the address from it). Files go out with their MIME type
(application/wasm for .wasm, so that the browser compiles it while it downloads)
and gzip-compressed when the request's Accept-Encoding takes gzip, the way a
production server sends them; the compressed bytes are kept in memory for each
file until the file changes. Every response says Cache-Control: no-cache, so a
rebuilt site is picked up on reload. SIGTERM and SIGINT stop the server and exit 0.
"""

import argparse
import gzip
import http.server
import os
import signal
import socketserver
import sys
import threading
import urllib.parse

HOST = "127.0.0.1"

MIME_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
    ".map": "application/json",
}

# Already compressed: gzip would only cost time.
NO_GZIP = {".png", ".jpg", ".ico"}


def parse_args(argv):
    p = argparse.ArgumentParser(description="Serve a site folder on 127.0.0.1.")
    p.add_argument("site", metavar="SITE_DIR", help="the folder to serve (index.html at its root)")
    p.add_argument("--port", type=int, default=8080, help="the port; 0 picks a free one (default 8080)")
    p.add_argument("--quiet", action="store_true", help="do not log requests on standard error")
    args = p.parse_args(argv)
    if not 0 <= args.port <= 65535:
        p.error(f"--port expects 0 to 65535, got {args.port}")
    if not os.path.isdir(args.site):
        p.error(f"SITE_DIR {args.site}: not a folder")
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        p.error(f"SITE_DIR {args.site}: no index.html in it")
    return args


def accepts_gzip(header):
    """True when an Accept-Encoding value takes gzip (and does not give it q=0)."""
    for item in (header or "").split(","):
        parts = [s.strip() for s in item.split(";")]
        if parts[0].lower() not in ("gzip", "*"):
            continue
        q = 1.0
        for param in parts[1:]:
            if param.lower().startswith("q="):
                try:
                    q = float(param[2:])
                except ValueError:
                    q = 0.0
        return q > 0
    return False


class GzipCache:
    """The gzip bytes of each file, keyed on its path; dropped when size or mtime changes."""

    def __init__(self):
        self._lock = threading.Lock()
        self._entries = {}

    def get(self, path, st):
        key = (st.st_size, st.st_mtime_ns)
        with self._lock:
            hit = self._entries.get(path)
            if hit and hit[0] == key:
                return hit[1]
        with open(path, "rb") as f:
            data = gzip.compress(f.read(), compresslevel=6, mtime=0)
        with self._lock:
            self._entries[path] = (key, data)
        return data


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "TetherflingServe/1"
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self._serve(send_body=True)

    def do_HEAD(self):
        self._serve(send_body=False)

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            sys.stderr.write("%s %s\n" % (self.log_date_time_string(), fmt % args))

    def _resolve(self):
        """The file under the site folder the request names, or None (outside it, or missing)."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        root = self.server.root
        full = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if full != root and not full.startswith(root + os.sep):
            return None
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        return full if os.path.isfile(full) else None

    def _serve(self, send_body):
        full = self._resolve()
        if full is None:
            body = b"not found\n"
            self.send_response(404)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if send_body:
                self.wfile.write(body)
            return
        ext = os.path.splitext(full)[1].lower()
        try:
            st = os.stat(full)
            use_gzip = ext not in NO_GZIP and accepts_gzip(self.headers.get("Accept-Encoding"))
            if use_gzip:
                body = self.server.gzip_cache.get(full, st)
            else:
                with open(full, "rb") as f:
                    body = f.read()
        except OSError as e:
            self.send_error(500, f"cannot read {os.path.relpath(full, self.server.root)}: {e.strerror}")
            return
        self.send_response(200)
        self.send_header("Content-Type", MIME_TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if use_gzip:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        if send_body:
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the browser went away (a reload mid-download)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main(argv):
    args = parse_args(argv)
    try:
        server = Server((HOST, args.port), Handler)
    except OSError as e:
        print(f"serve.py: cannot listen on {HOST}:{args.port}: {e.strerror}", file=sys.stderr)
        return 1
    server.root = os.path.realpath(args.site)
    server.quiet = args.quiet
    server.gzip_cache = GzipCache()

    def stop(signum, frame):
        # shutdown() waits for serve_forever to return: not from its own thread.
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    port = server.server_address[1]
    print(f"serving {args.site} at http://{HOST}:{port}/", flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
