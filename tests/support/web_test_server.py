#!/usr/bin/env python3
"""A small web server on 127.0.0.1 for the network's tests, well behaved on some paths and hostile
on others. Prints its port on the first line, then serves until killed.

    web_test_server.py [--tls FOLDER]

With --tls it makes a certificate authority and a certificate for 127.0.0.1 and localhost signed
by it in FOLDER (ca.pem is the one to trust) and serves HTTPS.

Paths: /echo answers 200 with the method, the Authorization and Content-Type headers, one a line,
then the body as it came; /status/N answers N; /retry answers 429 with Retry-After: 7;
/retry-date 503 with Retry-After in the date form; /redirect 302 to /echo; /big/N a body of N
bytes; /endless a chunked body that never ends; /cut promises 1000 bytes and closes after 10;
/garbage sends bytes that are no HTTP and closes; /silent reads the request and never answers;
/trickle sends its answer a byte every 100 ms; /sleep/MS waits MS milliseconds, then answers 200.

Whole servers for the game's own requests, whatever path follows the prefix (so that an address
such as http://127.0.0.1:PORT/hostile/trickle stands for a server): /hostile/MODE/... answers every
path as the hostile path /MODE does (silent, trickle, garbage, cut, endless), or with /big a
body far over any answer's cap, /bigjson the same claiming 200 with JSON, /json-N 200 with N
bytes of JSON of no use, /late an answer of a hall of fame after longer than any request's time
limit; /hall/... answers as a small hall of
fame does: a game sent is taken with its body's length as its id, the table has one row.
"""
import os
import socket
import socketserver
import ssl
import subprocess
import sys
import time


def make_certificates(folder):
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)

    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *key, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Zirkulon test authority")
    openssl("req", *key, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost")
    with open(os.path.join(folder, "names.ext"), "w") as names:
        names.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "names.ext")


def read_request(connection):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = connection.recv(65536)
        if not chunk:
            return None
        data += chunk
    head, body = data.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    method, path = lines[0].split(" ")[:2]
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    length = int(headers.get("content-length", "0"))
    while len(body) < length:
        chunk = connection.recv(65536)
        if not chunk:
            break
        body += chunk
    return method, path, headers, body


def answer(status, body=b"", extra=""):
    return (f"HTTP/1.1 {status} X\r\nContent-Length: {len(body)}\r\n{extra}"
            f"Connection: close\r\n\r\n").encode() + body


# Far over the cap of any answer the game reads.
HUGE = 8 << 20
# The paths that misbehave alone, and as whole servers under /hostile/.
HOSTILE_PATHS = ("silent", "trickle", "garbage", "cut", "endless")


def hall_answer(method, path, body):
    """What a small hall of fame answers to the game's requests."""
    if method == "POST" and path.startswith("/api/v1/results?"):
        return answer(202, b'{"id": "%d", "status": "pending", "delete_token": "abcd"}'
                      % len(body))
    if method == "GET" and path.startswith("/api/v1/table?"):
        return answer(200, b'{"period": "week", "total": 1, "rows": [{"rank": 1, "id": "5", '
                      b'"name": "HALL", "score": 99, "longest_run": 4, "rounds": 0}], '
                      b'"next": null}')
    if method == "GET" and path.startswith("/api/v1/results/"):
        return answer(200, b'{"id": "%s", "status": "pending"}' % path[16:].encode())
    return answer(404, b'{"error": "no such path"}')


def hostile(mode, connection):
    """Answers any path as the hostile mode; False for a mode that is none."""
    send = connection.sendall
    if mode in HOSTILE_PATHS:
        hostile_path(mode, connection)
    elif mode == "big":
        send(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % HUGE)
        for _ in range(HUGE >> 16):
            send(b"z" * (1 << 16))
    elif mode == "bigjson":
        head = b'{"id": "1", "status": "pending", "delete_token": "ab", "rows": [], "pad": "'
        send(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n"
             % (len(head) + HUGE + 2) + head)
        for _ in range(HUGE >> 16):
            send(b"z" * (1 << 16))
        send(b'"}')
    elif mode.startswith("json-"):
        numbers = b"0," * ((int(mode[5:]) - 13) // 2)
        send(answer(200, b'{"rows": [' + numbers + b'0]}'))
    elif mode == "late":
        time.sleep(40)
        send(answer(202, b'{"id": "1", "status": "pending", "delete_token": "ab"}'))
    else:
        return False
    return True


def hostile_path(path, connection):
    send = connection.sendall
    if path == "endless":
        send(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
        while True:
            send(b"4000\r\n" + b"y" * 0x4000 + b"\r\n")
    elif path == "cut":
        send(b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789")
    elif path == "garbage":
        send(bytes(range(256)) * 8)
    elif path == "silent":
        while connection.recv(65536):
            pass
    elif path == "trickle":
        for byte in answer(200, b"a" * 100):
            send(bytes([byte]))
            time.sleep(0.1)


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        connection = self.request
        request = read_request(connection)
        if request is None:
            return
        method, path, headers, body = request
        send = connection.sendall
        if path.startswith("/hostile/"):
            mode, _, _ = path[9:].partition("/")
            if not hostile(mode, connection):
                send(answer(404, b"no such mode"))
        elif path.startswith("/hall/"):
            send(hall_answer(method, path[5:], body))
        elif path[1:] in HOSTILE_PATHS:
            hostile_path(path[1:], connection)
        elif path == "/echo":
            send(answer(200, f"{method}\n{headers.get('authorization', '')}\n"
                        f"{headers.get('content-type', '')}\n".encode() + body))
        elif path.startswith("/status/"):
            status = int(path[8:])
            # 204 and 304 carry no body at all.
            send(answer(status, b"" if status in (204, 304) else b"status " + path[8:].encode()))
        elif path == "/retry":
            send(answer(429, b"slow down", "Retry-After: 7\r\n"))
        elif path == "/retry-date":
            send(answer(503, b"later", "Retry-After: Fri, 31 Dec 2100 23:59:59 GMT\r\n"))
        elif path == "/redirect":
            send(answer(302, b"moved", "Location: /echo\r\n"))
        elif path.startswith("/big/"):
            send(answer(200, b"x" * int(path[5:])))
        elif path.startswith("/sleep/"):
            time.sleep(int(path[7:]) / 1000)
            send(answer(200, b"awake"))
        else:
            send(answer(404, b"no such path"))


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a client that went away mid-answer is what the tests do on purpose


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 3 and sys.argv[1] == "--tls":
        make_certificates(sys.argv[2])
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(sys.argv[2], "server.pem"),
                                os.path.join(sys.argv[2], "server.key"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
        pass


if __name__ == "__main__":
    main()
