#!/usr/bin/python3
"""A stand-in for one of the distributor's FTP hosts, for tests and the demo.

Serves a folder (the remote tree built by "vorpex-dist package") on 127.0.0.1 with virtual
accounts only: no system account is used or created. Runs in the foreground until it gets
SIGTERM or SIGINT.

    ftpserver.py --root DIR --users FILE [--port P] [--port-file FILE]
                 [--passive-ports FIRST-LAST] [--faults FILE] [--log FILE]
                 [--parent-pid PID] [--no-mlsd] [--rate BYTES]

--users     one account a line, "user:password" (or "user:password:permissions" with
            pyftpdlib's permission letters; the default is read and write)
--port      0 (the default) takes any free port; --port-file then receives the number
            once the server listens
--faults    a JSON object read afresh at each login, listing and download: {"NAME":
            {"truncate": BYTES}} ends the download of NAME after BYTES bytes as if complete,
            {"NAME": {"stall": BYTES}} stops sending after BYTES bytes and keeps the
            connection open, {"NAME": {"drip": BYTES}} sends one byte a second after BYTES
            bytes, {"refuse": ["USER", ...]} refuses those accounts' logins, {"listing":
            "endless"} answers every listing with names that never end and {"listing":
            "endless-line"} with one name that never ends
--log       one line per event: "login USER", "refused USER", "retr PATH", "stor PATH",
            "list PATH" (an endless listing);
            never a password
--parent-pid  end when that process is gone (a test that crashed leaves no server behind)
--no-mlsd   answer MLSD as an unknown command, like servers that only list names
--rate      send at most BYTES a second per download, like a slow link (the demo)
"""

import argparse
import json
import logging
import os
import signal
import sys
import threading
import time

try:
    from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
    from pyftpdlib.filesystems import AbstractedFS
    from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler, ThrottledDTPHandler
    from pyftpdlib.servers import ThreadedFTPServer
except ImportError:
    sys.exit("ftpserver.py needs pyftpdlib (Debian package python3-pyftpdlib); "
             "run it with /usr/bin/python3")


class Events:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def write(self, line):
        if not self.path:
            return
        with self.lock, open(self.path, "a", encoding="utf-8") as f:
            f.write(line + "\n")


class FaultyFile:
    """A file that ends early or stops sending after a number of bytes."""

    def __init__(self, file, kind, limit):
        self.file = file
        self.kind = kind
        self.left = limit
        self.name = file.name
        self.closed = False

    def read(self, size=-1):
        if self.left <= 0:
            if self.kind == "stall":
                time.sleep(3600)
            if self.kind == "drip":
                time.sleep(1)
                return self.file.read(1)
            return b""
        data = self.file.read(size if 0 <= size < self.left else self.left)
        self.left -= len(data)
        return data

    def seek(self, *args):
        return self.file.seek(*args)

    def tell(self):
        return self.file.tell()

    def fileno(self):
        # No zero-copy sendfile: it would bypass read().
        raise OSError("no fileno")

    def close(self):
        self.closed = True
        self.file.close()


def read_faults(path):
    if not path or not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as source:
        return json.load(source)


def make_authorizer(faults_path):
    class Authorizer(DummyAuthorizer):
        def validate_authentication(self, username, password, handler):
            if username in read_faults(faults_path).get("refuse", []):
                raise AuthenticationFailed("Authentication failed.")
            return DummyAuthorizer.validate_authentication(self, username, password, handler)

    return Authorizer()


def make_filesystem(faults_path):
    class Filesystem(AbstractedFS):
        def open(self, filename, mode):
            f = AbstractedFS.open(self, filename, mode)
            if "r" not in mode:
                return f
            fault = read_faults(faults_path).get(os.path.basename(filename))
            if not fault:
                return f
            kind, limit = next(iter(fault.items()))
            return FaultyFile(f, kind, int(limit))

    return Filesystem


def endless_listing(kind, mlsd):
    """Lines of a listing that never ends: ever more names, or one name without an end."""
    if kind == "endless-line":
        yield b"type=file;size=1; " if mlsd else b""
        while True:
            yield b"x" * 4096
    number = 0
    while True:
        number += 1
        name = "FOTOS_VR_%08d.zip" % number
        line = ("type=file;size=1; " + name) if mlsd else name
        yield (line + "\r\n").encode()


def make_handler(events, faults_path):
    class Handler(FTPHandler):
        # Refused logins answer at once (the library waits 3 s by default).
        auth_failed_timeout = 0.05
        use_sendfile = False
        abstracted_fs = make_filesystem(faults_path)

        # Events are written before the answer leaves, so a client that has its answer
        # finds them.
        def handle_auth_success(self, home, password, msg_login):
            events.write("login " + self.username)
            return FTPHandler.handle_auth_success(self, home, password, msg_login)

        def handle_auth_failed(self, msg, password):
            events.write("refused " + self.username)
            return FTPHandler.handle_auth_failed(self, msg, password)

        def ftp_RETR(self, file):
            events.write("retr " + self.fs.fs2ftp(file))
            return FTPHandler.ftp_RETR(self, file)

        def ftp_STOR(self, file, mode="w"):
            events.write("stor " + self.fs.fs2ftp(file))
            return FTPHandler.ftp_STOR(self, file, mode)

        def endless(self, path, mlsd):
            kind = read_faults(faults_path).get("listing")
            if kind not in ("endless", "endless-line"):
                return False
            events.write("list " + self.fs.fs2ftp(path))
            producer = BufferedIteratorProducer(endless_listing(kind, mlsd))
            self.push_dtp_data(producer, isproducer=True, cmd="MLSD" if mlsd else "NLST")
            return True

        def ftp_MLSD(self, path):
            if self.endless(path, True):
                return path
            return FTPHandler.ftp_MLSD(self, path)

        def ftp_NLST(self, path):
            if self.endless(path, False):
                return path
            return FTPHandler.ftp_NLST(self, path)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--users", required=True)
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--passive-ports")
    parser.add_argument("--faults")
    parser.add_argument("--log")
    parser.add_argument("--parent-pid", type=int)
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--rate", type=int, default=0)
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    authorizer = make_authorizer(args.faults)
    with open(args.users, encoding="utf-8") as source:
        for line in source:
            line = line.rstrip("\r\n")
            if not line:
                continue
            parts = line.split(":", 2)
            if len(parts) < 2:
                sys.exit("--users: expected user:password, got a line without ':'")
            permissions = parts[2] if len(parts) == 3 else "elradfmwMT"
            authorizer.add_user(parts[0], parts[1], root, perm=permissions)

    handler = make_handler(Events(args.log), args.faults)
    if args.no_mlsd:
        handler.proto_cmds = {k: v for k, v in handler.proto_cmds.items() if k != "MLSD"}
    handler.authorizer = authorizer
    handler.banner = "vorpex test server"
    if args.rate > 0:
        class Throttled(ThrottledDTPHandler):
            write_limit = args.rate
        handler.dtp_handler = Throttled
    if args.passive_ports:
        first, last = (int(p) for p in args.passive_ports.split("-"))
        handler.passive_ports = range(first, last + 1)

    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    class Server(ThreadedFTPServer):
        # Each session's thread looks at its sockets this often; the library's 1 s makes
        # a download wait up to a second for its data connection.
        poll_timeout = 0.02

    server = Server((args.address, args.port), handler)
    port = server.address[1]
    if args.port_file:
        temporary = args.port_file + ".tmp"
        with open(temporary, "w", encoding="utf-8") as f:
            f.write(str(port))
        os.replace(temporary, args.port_file)

    # The default action ends the process at once, stalled transfers and all; a Python
    # handler would wait for the main thread's next poll.
    signal.signal(signal.SIGTERM, signal.SIG_DFL)
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    if args.parent_pid:
        def watch():
            while True:
                time.sleep(1)
                try:
                    os.kill(args.parent_pid, 0)
                except ProcessLookupError:
                    os._exit(0)
        threading.Thread(target=watch, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
