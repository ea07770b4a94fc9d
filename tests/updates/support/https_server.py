#!/usr/bin/env python3
"""Loopback HTTPS server for the updater tests.

Answers each path from a routes file, re-read on every request so a test can
change it between requests. A route is an object with:
  status   (default 200)
  headers  list of [name, value] (or an object); no Content-Length is added on its own
  body_file  file whose bytes are the body (or "body": a text)
  pieces   send the body in this many writes, gap_ms apart (default 1)
  gap_ms   pause between pieces (default 0)
  stall_after  stop sending after this many bytes and hold the connection
  stall_seconds  how long to hold it (default 60)
Every request's path is appended to the log file.
"""
import argparse
import http.server
import json
import os
import socketserver
import ssl
import threading
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--routes", required=True)
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--log", required=True)
    args = ap.parse_args()
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *a):
            pass

        def do_GET(self):
            with log_lock, open(args.log, "a") as f:
                f.write(self.path + " " + self.headers.get("Accept", "") + " " +
                        self.headers.get("User-Agent", "") + "\n")
            try:
                with open(args.routes) as f:
                    routes = json.load(f)
            except (OSError, ValueError):
                routes = {}
            route = routes.get(self.path)
            if route is None:
                route = {"status": 404, "body": "not found"}
            if "body_file" in route:
                with open(route["body_file"], "rb") as f:
                    body = f.read()
            else:
                body = route.get("body", "").encode()
            self.send_response(route.get("status", 200))
            headers = route.get("headers", [])
            if isinstance(headers, dict):
                headers = headers.items()
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.flush()
            stall_after = route.get("stall_after")
            if stall_after is not None:
                self.wfile.write(body[:stall_after])
                self.wfile.flush()
                time.sleep(route.get("stall_seconds", 60))
                return
            pieces = max(1, route.get("pieces", 1))
            size = -(-len(body) // pieces) if body else 0
            for i in range(pieces):
                part = body[i * size:(i + 1) * size]
                if part:
                    self.wfile.write(part)
                    self.wfile.flush()
                if i + 1 < pieces:
                    time.sleep(route.get("gap_ms", 0) / 1000.0)

    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True

        def get_request(self):
            sock, addr = self.socket.accept()
            return ctx.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), addr

        def handle_error(self, request, client_address):
            pass  # refused handshakes and dropped clients are expected

    server = Server(("127.0.0.1", 0), Handler)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(tmp, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
