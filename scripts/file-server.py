#!/usr/bin/python3
"""The console's picture file server for a single machine.

Serves one root folder on the loopback interface twice: by anonymous FTP,
where the console puts its pictures into the folder "RavuROV" (created when
missing), and by plain HTTP, where a browser or the customer application
reads them back. Run it with Debian's /usr/bin/python3 (pyftpdlib, and
python3-openssl for --tls-cert).

Once both servers listen it prints "READY ftp=<port> http=<port>" and, with
--ports-file, writes "<ftp port> <http port>" to that file (written whole,
under a temporary name first), so a caller can wait for either. Port 0 picks
a free port.

With --events, every FTP connection appends "CONNECT <address>" to that
file before the server greets the client, every stored file
"STORED <path>", every file renamed "RENAMED <new path>" and every file
deleted "DELETED <path>", so a caller can tell what reached the server.

--renames says how the server answers a rename (RNFR and RNTO): "allow"
(the default) replaces an existing file of the new name, as POSIX servers
do; "refuse" refuses every rename (550), as a server whose users may store
but not rename; "no-replace" refuses a rename onto an existing file, as
many Windows servers do.

The console uses active mode: it sends PORT with its own loopback address
and the server connects back from the address the client reached it on.
With --tls-cert it uses passive mode, and TLS is required for commands and
data alike.

Anonymous clients may write, so the server listens on 127.0.0.1 only.

For tests, --fault makes the FTP side misbehave the way broken servers do:
"refuse" answers every connection with 421 and closes it; "deny-login"
refuses the anonymous login (530); "no-data" accepts PORT but never
connects back, as behind a firewall; "drop-after:N" closes both connections
without a reply once N bytes of a stored file arrived, leaving the partial
file; "stall-after:N" stops reading a stored file after N bytes and never
replies. Stored-file faults append "FAULT <path>" to the events file.
"""

import argparse
import functools
import logging
import os
import sys
import threading
import warnings
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

PICTURE_FOLDER = "RavuROV"
LOOPBACK = "127.0.0.1"


class Events:
    def __init__(self, path):
        self._lock = threading.Lock()
        self._file = open(path, "a", encoding="utf-8") if path else None

    def write(self, line):
        if self._file is None:
            return
        with self._lock:
            self._file.write(line + "\n")
            self._file.flush()


def parse_fault(text):
    """(name, byte count) of a --fault value; (None, 0) for none."""
    if not text:
        return None, 0
    name, _, count = text.partition(":")
    if name in ("refuse", "deny-login", "no-data") and not count:
        return name, 0
    if name in ("drop-after", "stall-after") and count.isdigit():
        return name, int(count)
    raise argparse.ArgumentTypeError("unknown fault: %s" % text)


def make_data_handler(base, fault, limit, events):
    class FaultyDataHandler(base):
        def handle_read(self):
            super().handle_read()
            if not self.receive or self.tot_bytes_received < limit or self._closed:
                return
            if self.file_obj is not None and not self.file_obj.closed:
                self.file_obj.flush()
                events.write("FAULT %s" % self.file_obj.name)
            if fault == "drop-after":
                # As if the server died: no reply, both connections gone.
                self._resp = None
                self.cmd_channel.close()
            else:
                # As if the server hung: the data is no longer read and
                # nothing is answered.
                self.del_channel()

    FaultyDataHandler.handle_read_event = FaultyDataHandler.handle_read
    return FaultyDataHandler


def make_handler(options, events):
    fault, fault_bytes = parse_fault(options.fault)
    base = FTPHandler
    if options.tls_cert:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler

    class Handler(base):
        def on_connect(self):
            events.write("CONNECT %s:%s" % (self.remote_ip, self.remote_port))

        def ftp_PORT(self, line):
            if fault != "no-data":
                return super().ftp_PORT(line)
            self.respond("200 Active data connection established.")

        def handle(self):
            if fault != "refuse":
                super().handle()
                return
            self.on_connect()
            self.respond("421 Service not available, closing control connection.")
            self.close_when_done()

        def on_login(self, username):
            # Some servers start a login below their root; the console must
            # follow whatever directory the server then reports.
            if options.login_dir:
                self.fs.cwd = "/" + options.login_dir.strip("/")

        def ftp_RNTO(self, path):
            if options.renames == "no-replace" and self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond("550 Cannot create a file when that file already exists.")
                return None
            renamed = super().ftp_RNTO(path)
            if renamed:
                events.write("RENAMED %s" % renamed[1])
            return renamed

        def ftp_DELE(self, path):
            deleted = super().ftp_DELE(path)
            if deleted:
                events.write("DELETED %s" % deleted)
            return deleted

        def on_file_received(self, file):
            events.write("STORED %s" % file)

        def on_incomplete_file_received(self, file):
            events.write("INCOMPLETE %s" % file)

    # Anonymous writing is the point of this server (loopback only).
    warnings.filterwarnings("ignore", message="write permissions assigned to anonymous")
    authorizer = DummyAuthorizer()
    if fault != "deny-login":
        perm = "elr" if options.read_only else "elradfmw"
        if options.renames == "refuse":
            perm = perm.replace("f", "")
        authorizer.add_anonymous(options.root, perm=perm)
    else:
        Handler.auth_failed_timeout = 0  # the 530 at once
    Handler.authorizer = authorizer
    Handler.banner = "Tolvane file server ready."
    # Only loopback clients are expected; a data connection must come from
    # the client's own address (pyftpdlib's default, kept explicit).
    Handler.permit_foreign_addresses = False
    if options.tls_cert:
        from pyftpdlib.handlers import TLS_DTPHandler

        class DataHandler(TLS_DTPHandler):
            # Answer a client that starts TLS on a data connection at once,
            # before its transfer command, as most servers do.
            def readable(self):
                return self._ssl_accepting or super().readable()

        Handler.dtp_handler = DataHandler
        Handler.certfile = options.tls_cert
        Handler.keyfile = options.tls_key or options.tls_cert
        Handler.tls_control_required = True
        Handler.tls_data_required = True
    if fault in ("drop-after", "stall-after"):
        Handler.dtp_handler = make_data_handler(Handler.dtp_handler, fault, fault_bytes, events)
    return Handler


class QuietHttpHandler(SimpleHTTPRequestHandler):
    verbose = False

    def log_message(self, format, *args):
        if self.verbose:
            super().log_message(format, *args)


def parse_fault_option(text):
    parse_fault(text)
    return text


def write_ports(path, ftp_port, http_port):
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="ascii") as out:
        out.write("%d %d\n" % (ftp_port, http_port))
    os.replace(temporary, path)


def watch_stdin():
    # The test fixture stops the server by closing its standard input.
    for _ in sys.stdin:
        pass
    os._exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="folder served by FTP and HTTP")
    parser.add_argument("--ftp-port", type=int, default=0)
    parser.add_argument("--http-port", type=int, default=0)
    parser.add_argument("--read-only", action="store_true",
                        help="anonymous FTP may list and read but not store")
    parser.add_argument("--tls-cert", help="explicit FTP over TLS with this certificate (PEM)")
    parser.add_argument("--tls-key", help="private key of --tls-cert (PEM)")
    parser.add_argument("--renames", choices=("allow", "refuse", "no-replace"), default="allow",
                        help="how a rename is answered (tests)")
    parser.add_argument("--login-dir", help="folder below the root where a login starts")
    parser.add_argument("--fault", type=parse_fault_option,
                        help="refuse | deny-login | no-data | drop-after:N | stall-after:N (tests)")
    parser.add_argument("--ports-file")
    parser.add_argument("--events")
    parser.add_argument("--stop-on-stdin-eof", action="store_true")
    parser.add_argument("--verbose", action="store_true", help="log every command and request")
    options = parser.parse_args()

    logging.basicConfig(level=logging.INFO if options.verbose else logging.WARNING,
                        format="%(asctime)s %(message)s")
    options.root = os.path.abspath(options.root)
    os.makedirs(os.path.join(options.root, PICTURE_FOLDER), exist_ok=True)
    if options.login_dir:
        os.makedirs(os.path.join(options.root, options.login_dir.strip("/"), PICTURE_FOLDER),
                    exist_ok=True)

    events = Events(options.events)
    ftp = FTPServer((LOOPBACK, options.ftp_port), make_handler(options, events))
    QuietHttpHandler.verbose = options.verbose
    http = ThreadingHTTPServer((LOOPBACK, options.http_port),
                               functools.partial(QuietHttpHandler, directory=options.root))
    http.daemon_threads = True
    threading.Thread(target=http.serve_forever, daemon=True).start()

    ftp_port = ftp.socket.getsockname()[1]
    http_port = http.server_address[1]
    if options.ports_file:
        write_ports(options.ports_file, ftp_port, http_port)
    print("READY ftp=%d http=%d" % (ftp_port, http_port), flush=True)

    if options.stop_on_stdin_eof:
        threading.Thread(target=watch_stdin, daemon=True).start()
    ftp.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
