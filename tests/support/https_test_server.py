#!/usr/bin/python3
"""HTTPS server for the tests of the console's HTTPS requests.

Listens on 127.0.0.1 (port 0 picks a free one) with the given certificate
and key, and prints "PORT <n>" once it listens. Canned answers are set on
standard input, one JSON object per line:

    {"path": "/search2/search.nhn", "status": 200, "body": "...",
     "content_length": "exact" | "omit" | <number>,
     "headers": [["Location", "/elsewhere"]]}

and, for a slow, hung or huge server: "body_base64" (a binary body in place
of "body"), "repeat" (the body sent this many times over), "delay" (seconds
before the answer), "hang" (true: never answer), "chunk" and "interval" (the
body sent in pieces of that many bytes, that many seconds apart).

Each line is acknowledged with "OK". Every request that arrives is printed,
before it is answered, as "REQUEST " and a JSON object with its request line
and headers. A path without an answer gets 404. The server ends when its
standard input closes.
"""

import argparse
import base64
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

answers = {}
answers_lock = threading.Lock()
output_lock = threading.Lock()


def emit(line):
    with output_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = 10

    def handle(self):
        # The handshake runs here, in the connection's own thread, so that a
        # client refusing the certificate never stalls the server.
        try:
            self.connection.do_handshake()
        except (ssl.SSLError, OSError):
            self.close_connection = True
            return
        super().handle()

    def do_GET(self):
        emit("REQUEST " + json.dumps({"line": self.requestline,
                                      "headers": [[k, v] for k, v in self.headers.items()]}))
        with answers_lock:
            answer = answers.get(self.path.split("?", 1)[0])
        if answer is None:
            answer = {"status": 404, "body": "not found"}
        if answer.get("hang"):
            # Holds the connection open without a word until the server ends.
            threading.Event().wait()
        time.sleep(answer.get("delay", 0))
        if "body_base64" in answer:
            body = base64.b64decode(answer["body_base64"])
        else:
            body = answer.get("body", "").encode("utf-8")
        repeat = answer.get("repeat", 1)
        length = answer.get("content_length", "exact")
        self.send_response(answer.get("status", 200))
        self.send_header("Content-Type", "text/html; charset=utf-8")
        for name, value in answer.get("headers", []):
            self.send_header(name, value)
        if length == "exact":
            self.send_header("Content-Length", str(len(body) * repeat))
        elif length != "omit":
            self.send_header("Content-Length", str(length))
        if length != "exact":
            # Without a true length the end of the body is the end of the
            # connection.
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        chunk = answer.get("chunk", 0)
        for _ in range(repeat):
            if not chunk:
                self.wfile.write(body)
                continue
            for start in range(0, len(body), chunk):
                self.wfile.write(body[start:start + chunk])
                self.wfile.flush()
                time.sleep(answer.get("interval", 0))
        self.wfile.flush()

    def log_message(self, format, *args):
        pass


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, context):
        super().__init__(address, Handler)
        self.context = context

    def get_request(self):
        sock, address = self.socket.accept()
        return (self.context.wrap_socket(sock, server_side=True,
                                         do_handshake_on_connect=False), address)

    def handle_error(self, request, client_address):
        pass


def read_answers():
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        answer = json.loads(line)
        with answers_lock:
            answers[answer.get("path", "/")] = answer
        emit("OK")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(options.cert, options.key)
    server = Server(("127.0.0.1", options.port), context)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    emit("PORT %d" % server.server_address[1])
    read_answers()
    server.shutdown()


if __name__ == "__main__":
    main()
