#!/usr/bin/env python3
"""A local HTTPS update server for the updater's integration tests.

Serves the files of --root over TLS with the certificate it is given, plus
a few paths that misbehave on purpose:
  /truncated/<file>      announces the whole length, sends half, hangs up
  /redirect/<file>       302 to /<file> on this server (https)
  /redirect-http/<file>  302 to http://127.0.0.1:<port>/<file>
  /stall                 answers nothing for a long time
  /trickle/<file>        announces a large body, then sends a byte a second
Writes the port it listens on to --port-file once it accepts connections.
"""
import argparse
import functools
import http.server
import os
import ssl
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        for prefix, action in (
            ("/truncated/", self.send_truncated),
            ("/trickle/", self.send_trickle),
            ("/redirect/", lambda rest: self.redirect("/" + rest)),
            ("/redirect-http/", lambda rest: self.redirect(
                "http://127.0.0.1:%d/%s" % (self.server.server_port, rest))),
        ):
            if self.path.startswith(prefix):
                action(self.path[len(prefix):])
                return
        if self.path == "/stall":
            time.sleep(60)
            return
        super().do_GET()

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_truncated(self, name):
        with open(os.path.join(self.directory, name), "rb") as file:
            body = file.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body[: len(body) // 2])
        self.wfile.flush()
        self.close_connection = True


    def send_trickle(self, _name):
        # Never idle long enough for a read timeout, never done either.
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(1 << 20))
        self.end_headers()
        try:
            for _ in range(300):
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(1)
        except OSError:
            pass
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()

    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    # The handshake runs in the request's own thread, so a client that
    # refuses the certificate never holds up the others.
    server.socket = context.wrap_socket(
        server.socket, server_side=True, do_handshake_on_connect=False)

    partial = args.port_file + ".partial"
    with open(partial, "w") as out:
        out.write(str(server.server_port))
    os.replace(partial, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
