#!/usr/bin/python3
"""Reference VORN studio server for local runs and end-to-end tests.

Speaks the phone's side of the studio protocol on --bind:--port:
  GET  /api/network-info   the server's description (JSON)
  POST /api/sync-sensor    a motion sample (recorded)
  POST /api/save-profile   a room profile (recorded, and stored as a file
                           in --profiles-dir when answered with success)
  GET  /api/profiles       the stored profiles: [{"name", "size", "receivedAt"}, ...]
  GET  /api/profiles/NAME  one stored profile, byte for byte

A control listener on --bind:--control-port (off unless given) lets a test
change how each route answers and read what was recorded:
  PUT    /behaviour   {"route": "/api/network-info", "status": 404, "body": "...",
                       "json": {...}, "delay": 1.5, "mode": "normal"}
         modes: normal, silent (never answers), close (drops the connection),
                garbage (answers without HTTP), huge (50 MB body), drip (1 byte/s),
                endless-line (a header line that never ends), endless-headers
                (header lines without end), head-silence (a whole head, then
                nothing)
  DELETE /behaviour   every route back to normal
  GET    /recorded    every request: [{"method", "path", "body", "time"}, ...]
  DELETE /recorded

It binds only to the address it is given. Every hold (silent, drip, delay) is
bounded in time, so no request keeps the process busy forever.
"""

import argparse
import datetime
import json
import os
import re
import socket
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROUTES = ("/api/network-info", "/api/sync-sensor", "/api/save-profile")
MAX_HOLD_SECONDS = 120
HUGE_BYTES = 50 * 1024 * 1024
MAX_REQUEST_BODY = 1024 * 1024
PROFILE_NAME = re.compile(r"profile-\d{4,}\.json")


class Studio:
    def __init__(self, address, port, name, profiles_dir):
        self.lock = threading.Lock()
        self.address = address
        self.port = port
        self.name = name
        self.profiles_dir = profiles_dir
        self.profiles_saved = len(self.profile_names())
        self.behaviour = {}
        self.recorded = []
        self.last_sample_time = None
        self.last_client = None

    def profile_names(self):
        return sorted(name for name in os.listdir(self.profiles_dir) if PROFILE_NAME.fullmatch(name))

    def store_profile(self, body):
        """Keeps a received profile as the next numbered file, written whole."""
        with self.lock:
            self.profiles_saved += 1
            name = f"profile-{self.profiles_saved:04d}.json"
        path = os.path.join(self.profiles_dir, name)
        with tempfile.NamedTemporaryFile(dir=self.profiles_dir, prefix=".incoming-", delete=False) as file:
            file.write(body)
        os.replace(file.name, path)
        summary = ""
        try:
            profile = json.loads(body)
            summary = f", kind {profile.get('kind')}, {len(profile.get('bands', []))} bands"
        except (ValueError, AttributeError):
            summary = ", not a JSON object"
        print(f"studio: profile stored as {path} ({len(body)} bytes{summary})", flush=True)

    def profile_list(self):
        listing = []
        for name in self.profile_names():
            info = os.stat(os.path.join(self.profiles_dir, name))
            received = datetime.datetime.fromtimestamp(info.st_mtime, datetime.timezone.utc)
            listing.append({"name": name, "size": info.st_size, "receivedAt": received.isoformat()})
        return listing

    def description(self):
        with self.lock:
            active = self.last_sample_time is not None and time.time() - self.last_sample_time < 3.0
            info = {
                "localIp": self.address,
                "port": self.port,
                "mobileUrl": f"http://{self.address}:{self.port}/mobile",
                "sensorActive": active,
                "mdnsAdvertising": False,
                "serviceName": self.name,
            }
            if self.last_client:
                info["clientIp"] = self.last_client
            if active:
                info["connectedDevice"] = "iPhone"
                info["lastSensorContact"] = self.last_sample_time
            return info


def make_api_handler(studio):
    class ApiHandler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "VornStudioReference/1.0"

        def log_message(self, fmt, *args):
            sys.stderr.write("studio: " + (fmt % args) + "\n")

        def do_GET(self):
            if self.path == "/api/profiles":
                self.answer(200, json.dumps(studio.profile_list()).encode())
            elif self.path.startswith("/api/profiles/"):
                self.serve_profile(self.path[len("/api/profiles/"):])
            else:
                self.serve(None)

        def serve_profile(self, name):
            if not PROFILE_NAME.fullmatch(name) or name not in studio.profile_names():
                self.answer(404, b'{"error":"not found"}')
                return
            with open(os.path.join(studio.profiles_dir, name), "rb") as file:
                self.answer(200, file.read())

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            if length < 0 or length > MAX_REQUEST_BODY:
                self.answer(413, b'{"error":"too large"}')
                return
            self.serve(self.rfile.read(length))

        def serve(self, body):
            if self.path not in ROUTES or (body is None) != (self.path == "/api/network-info"):
                self.answer(404, b'{"error":"not found"}')
                return
            with studio.lock:
                behaviour = dict(studio.behaviour.get(self.path, {}))
                studio.last_client = self.client_address[0]
                studio.recorded.append({"method": self.command, "path": self.path,
                                        "body": (body or b"").decode("utf-8", "replace"), "time": time.time()})
                if self.path == "/api/sync-sensor":
                    studio.last_sample_time = time.time()
            time.sleep(min(float(behaviour.get("delay", 0)), MAX_HOLD_SECONDS))
            mode = behaviour.get("mode", "normal")
            if mode == "silent":
                self.hold()
            elif mode == "close":
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
            elif mode == "garbage":
                self.wfile.write(b"\x00\x01 this is not HTTP\r\n\r\n")
                self.close_connection = True
            elif mode == "huge":
                self.stream_huge()
            elif mode == "drip":
                self.drip()
            elif mode == "endless-line":
                self.flood(b"HTTP/1.1 200 OK\r\nX-Endless: ", b"a" * 65536)
            elif mode == "endless-headers":
                self.flood(b"HTTP/1.1 200 OK\r\n", b"X-Filler: y\r\n" * 4096)
            elif mode == "head-silence":
                self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n")
                self.wfile.flush()
                self.hold()
            else:
                status = int(behaviour.get("status", 200))
                if self.path == "/api/save-profile" and 200 <= status < 300:
                    studio.store_profile(body)
                self.answer(status, self.payload(behaviour))

        def payload(self, behaviour):
            if "body" in behaviour:
                return behaviour["body"].encode("latin-1") if behaviour.get("latin1") else behaviour["body"].encode()
            if "json" in behaviour:
                return json.dumps(behaviour["json"]).encode()
            if self.path == "/api/network-info":
                return json.dumps(studio.description()).encode()
            return b'{"ok":true}'

        def answer(self, status, payload):
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            self.wfile.write(payload)

        def hold(self):
            self.connection.settimeout(1.0)
            deadline = time.time() + MAX_HOLD_SECONDS
            while time.time() < deadline:
                try:
                    if not self.connection.recv(1):
                        break  # the client gave up
                except socket.timeout:
                    continue
                except OSError:
                    break
            self.close_connection = True

        def stream_huge(self):
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(HUGE_BYTES))
            self.end_headers()
            chunk = b"[" + b"1," * 32767 + b"1"
            try:
                sent = 0
                while sent < HUGE_BYTES:
                    piece = chunk[: HUGE_BYTES - sent]
                    self.wfile.write(piece)
                    sent += len(piece)
            except OSError:
                pass
            self.close_connection = True

        def flood(self, start, piece):
            # As fast as the client reads, until it gives up or the hold ends.
            deadline = time.time() + MAX_HOLD_SECONDS
            try:
                self.wfile.write(start)
                while time.time() < deadline:
                    self.wfile.write(piece)
            except OSError:
                pass
            self.close_connection = True

        def drip(self):
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            try:
                for _ in range(MAX_HOLD_SECONDS):
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass
            self.close_connection = True

    return ApiHandler


def make_control_handler(studio):
    class ControlHandler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            pass

        def reply(self, status, value):
            payload = json.dumps(value).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            self.wfile.write(payload)

        def body(self):
            length = int(self.headers.get("Content-Length") or 0)
            return json.loads(self.rfile.read(length) or b"{}")

        def do_PUT(self):
            if self.path != "/behaviour":
                return self.reply(404, {"error": "not found"})
            try:
                behaviour = self.body()
                route = behaviour.pop("route")
            except (ValueError, KeyError):
                return self.reply(400, {"error": "expected a JSON object with a route"})
            if route not in ROUTES:
                return self.reply(400, {"error": "unknown route"})
            with studio.lock:
                studio.behaviour[route] = behaviour
            self.reply(200, {"ok": True})

        def do_GET(self):
            if self.path != "/recorded":
                return self.reply(404, {"error": "not found"})
            with studio.lock:
                self.reply(200, list(studio.recorded))

        def do_DELETE(self):
            with studio.lock:
                if self.path == "/behaviour":
                    studio.behaviour.clear()
                elif self.path == "/recorded":
                    studio.recorded.clear()
                else:
                    return self.reply(404, {"error": "not found"})
            self.reply(200, {"ok": True})

    return ControlHandler


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bind", required=True, help="the one address to listen on")
    parser.add_argument("--port", type=int, default=8080, help="0: any free port, printed at start")
    parser.add_argument(
        "--control-port", type=int, help="the control listener's port (0: any free one, printed); none without it"
    )
    parser.add_argument("--name", default="VORN Studio Pro")
    parser.add_argument("--profiles-dir", help="where received profiles are stored (default: a new temporary folder)")
    args = parser.parse_args()
    profiles_dir = args.profiles_dir or tempfile.mkdtemp(prefix="vorn-studio-profiles-")
    os.makedirs(profiles_dir, exist_ok=True)

    if ":" in args.bind:
        Server.address_family = socket.AF_INET6
    # Bound before the studio is made, so that it describes the port really held.
    api = Server((args.bind, args.port), None)
    port = api.server_address[1]
    studio = Studio(args.bind, port, args.name, profiles_dir)
    api.RequestHandlerClass = make_api_handler(studio)
    threads = [threading.Thread(target=api.serve_forever, daemon=True)]
    if args.control_port is not None:
        control = Server((args.bind, args.control_port), make_control_handler(studio))
        threads.append(threading.Thread(target=control.serve_forever, daemon=True))
        print(f"studio: control on {args.bind}:{control.server_address[1]}", flush=True)
    for thread in threads:
        thread.start()
    print(f"studio server on {args.bind}:{port}", flush=True)
    print(f"studio: received profiles are stored in {profiles_dir}", flush=True)
    for entry in studio.profile_list():
        print(f"studio: stored profile {entry['name']} ({entry['size']} bytes, {entry['receivedAt']})", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
