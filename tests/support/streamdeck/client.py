#!/usr/bin/env python3
"""A client of the Stream Deck socket as the keys are one: it reads the endpoint file, connects and
speaks. Modes:

  send ENDPOINT PAYLOAD_FILE [shut]  sends the payload (its "@TOKEN@" becomes the token), ends its
                                     sending side with "shut", prints "REPLY <hex>" or "CLOSED".
  hold ENDPOINT                      commands on stdin, one a line: "open N" opens N connections and
                                     prints "opened"; "probe" opens one more and prints whether the
                                     server closed it ("closed") or keeps it ("open"); "drop" closes
                                     the oldest; "status" sends a status request on a new connection
                                     and prints "REPLY <hex>" or "CLOSED"; "quit".
  foreign ENDPOINT PAYLOAD_FILE      as "send", connected under the user "nobody" (needs root).
"""
import ctypes
import json
import os
import select
import socket
import sys


def endpoint(path):
    with open(path) as f:
        return json.load(f)


def read_all(sock):
    data = b""
    while True:
        chunk = sock.recv(65536)
        if not chunk:
            return data
        data += chunk


def report(data):
    print("REPLY " + data.hex() if data else "CLOSED", flush=True)


def connect(ep):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(ep["path"])
    return sock


def send(ep, payload_file, shut, sock=None):
    with open(payload_file, "rb") as f:
        payload = f.read().replace(b"@TOKEN@", ep["token"].encode())
    sock = sock or connect(ep)
    try:
        sock.sendall(payload)
        if shut:
            sock.shutdown(socket.SHUT_WR)
        report(read_all(sock))
    except (BrokenPipeError, ConnectionResetError):
        print("CLOSED", flush=True)


def closed_by_peer(sock):
    # The server either closed it at once or keeps it; a closed socket reads as end of stream.
    readable, _, _ = select.select([sock], [], [], 30)
    if not readable:
        return False
    try:
        return sock.recv(1) == b""
    except ConnectionResetError:
        return True


def hold(ep):
    held = []
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "open":
            for _ in range(int(words[1])):
                held.append(connect(ep))
            print("opened", flush=True)
        elif words[0] == "probe":
            sock = connect(ep)
            if closed_by_peer(sock):
                print("closed", flush=True)
            else:
                held.append(sock)
                print("open", flush=True)
        elif words[0] == "drop":
            held.pop(0).close()
            print("dropped", flush=True)
        elif words[0] == "status":
            sock = connect(ep)
            request = json.dumps({"token": ep["token"], "operation": "status", "slot": 1}) + "\n"
            sock.sendall(request.encode())
            report(read_all(sock))
            sock.close()
        elif words[0] == "quit":
            break


def foreign(ep, payload_file):
    libc = ctypes.CDLL(None, use_errno=True)
    # Another user as the server sees it (the effective id), while the folder is still reachable.
    os.seteuid(65534)
    libc.setfsuid(0)
    send(ep, payload_file, False)


def main():
    mode, ep = sys.argv[1], endpoint(sys.argv[2])
    if mode == "send":
        send(ep, sys.argv[3], len(sys.argv) > 4 and sys.argv[4] == "shut")
    elif mode == "hold":
        hold(ep)
    elif mode == "foreign":
        foreign(ep, sys.argv[3])


if __name__ == "__main__":
    main()
