#!/usr/bin/python3
"""Loopback HTTP(S) peer for the HTTP client tests.

Usage: http_peer.py [--journal DIR] NAME[:CERT:KEY] ...
Starts one server on 127.0.0.1 per argument (plain HTTP without CERT and KEY, else TLS with that
certificate) and prints one line "NAME=PORT<TAB>NAME=PORT..." once all listen. Runs until killed.
Answers GET, POST, PUT and HEAD; a HEAD gets the status and headers a GET would get, no body.

Scripted mode (with --journal DIR): a request below /script/, or one that a rule of the table
names (a controller's fixed path), is appended to DIR/journal, then answered from
DIR/answers.json, which the test writes before the request:
  [{"method": "POST", "prefix": "/script/relay", "answers": [
      {"status": 200, "headers": [["Content-Type", "text/plain"]], "body_hex": "4f4b"}, ...]}]
The rule with the longest prefix of the request's path (and query) for its method answers; its
answers are taken in turn, the last one repeating; a rewritten table starts every rule over. No
rule: 404 "no script". A journal entry is one line of TAB-separated items "method=",
"path=" (path and query), "h.<header>=value" for every header (names lower-cased) and
"length=<body bytes>", then the body bytes and a newline.

Paths:
  /echo...       a tabbed record of the request: method, path, tls (version), h.<header>=value for
                 every header (names lower-cased), history (method path authorization of every
                 request so far, ";" between them), then body= and the body as received
  /auth...       401 with a Basic challenge unless the request has credentials, else as /echo
  /notfound      404 with the body "no such thing"
  /latin1        200 with a body that is not UTF-8
  /short         Content-Length 100, then 10 bytes, then the connection closes
  /slow          Content-Length 10, a pause of 5 s, then the body
  /large?N       N bytes with Content-Length and a fixed Last-Modified
  /unknownlength 1000 bytes without Content-Length, ended by closing the connection
"""
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading
import time

HISTORY = []
LOCK = threading.Lock()
JOURNAL_DIR = None
SCRIPT = {"text": None, "turns": {}}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _write(self, data):
        if self.command != "HEAD":
            self.wfile.write(data)

    def _send(self, code, body, headers=(), length=True):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self._write(body)

    def _echo(self, body):
        tls = self.connection.version() if isinstance(self.connection, ssl.SSLSocket) else ""
        items = ["method=" + self.command, "path=" + self.path, "tls=" + tls]
        for name, value in self.headers.items():
            items.append("h." + name.lower() + "=" + value)
        with LOCK:
            items.append("history=" + ";".join(HISTORY))
        text = "\t".join(items) + "\tbody="
        return text.encode("latin-1", "replace") + body

    def _scripted(self, body):
        items = ["method=" + self.command, "path=" + self.path]
        for name, value in self.headers.items():
            items.append("h." + name.lower() + "=" + value)
        items.append("length=%d" % len(body))
        entry = "\t".join(items).encode("latin-1", "replace") + b"\n" + body + b"\n"
        with LOCK:
            with open(os.path.join(JOURNAL_DIR, "journal"), "ab") as journal:
                journal.write(entry)
            try:
                with open(os.path.join(JOURNAL_DIR, "answers.json"), encoding="utf-8") as table:
                    text = table.read()
            except OSError:
                text = "[]"
            if text != SCRIPT["text"]:
                SCRIPT["text"] = text
                SCRIPT["turns"] = {}
            best = None
            for index, rule in enumerate(json.loads(text)):
                if rule["method"] == self.command and self.path.startswith(rule["prefix"]):
                    if best is None or len(rule["prefix"]) > len(best[1]["prefix"]):
                        best = (index, rule)
            answer = None
            if best is not None and best[1]["answers"]:
                turn = SCRIPT["turns"].get(best[0], 0)
                SCRIPT["turns"][best[0]] = turn + 1
                answers = best[1]["answers"]
                answer = answers[min(turn, len(answers) - 1)]
        if answer is None:
            self._send(404, b"no script")
        else:
            self._send(answer["status"], bytes.fromhex(answer.get("body_hex", "")),
                       [tuple(h) for h in answer.get("headers", [])])

    def _named_by_rule(self):
        try:
            with open(os.path.join(JOURNAL_DIR, "answers.json"), encoding="utf-8") as table:
                rules = json.load(table)
        except (OSError, ValueError):
            return False
        return any(rule["method"] == self.command and self.path.startswith(rule["prefix"]) for rule in rules)

    def _handle(self):
        body = self._body()
        with LOCK:
            HISTORY.append("%s %s %s" % (self.command, self.path, self.headers.get("Authorization", "-")))
        path = self.path
        if JOURNAL_DIR and (path.startswith("/script/") or self._named_by_rule()):
            self._scripted(body)
        elif path.startswith("/echo"):
            self._send(200, self._echo(body), [("Content-Type", "text/plain")])
        elif path.startswith("/auth"):
            if self.headers.get("Authorization"):
                self._send(200, self._echo(body))
            else:
                self._send(401, b"who are you", [("WWW-Authenticate", 'Basic realm="peer"')])
        elif path == "/notfound":
            self._send(404, b"no such thing")
        elif path == "/latin1":
            self._send(200, b"K\xe5ge \xe4r gr\xf6n")
        elif path == "/short":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self._write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
        elif path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "10")
            self.end_headers()
            self.wfile.flush()
            time.sleep(5)
            self._write(b"0123456789")
        elif path.startswith("/large?"):
            size = int(path[7:])
            self._send(200, (b"0123456789abcdef" * (size // 16 + 1))[:size],
                       [("Last-Modified", "Wed, 04 Mar 2026 10:15:00 GMT")])
        elif path == "/unknownlength":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self._write(b"x" * 1000)
            self.close_connection = True
        else:
            self._send(400, b"unknown path")

    do_GET = _handle
    do_POST = _handle
    do_PUT = _handle
    do_HEAD = _handle


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global JOURNAL_DIR
    args = sys.argv[1:]
    if args[:1] == ["--journal"]:
        JOURNAL_DIR = args[1]
        args = args[2:]
    ports = []
    for arg in args:
        parts = arg.split(":")
        server = Server(("127.0.0.1", 0), Handler)
        if len(parts) == 3:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(parts[1], parts[2])
            server.socket = context.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        ports.append("%s=%d" % (parts[0], server.server_address[1]))
    print("\t".join(ports), flush=True)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
