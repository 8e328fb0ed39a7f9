"""An OSC peer made with liblo over TCP, to check our OSC coding against an independent one.

serve: prints the server's port, then one line per received message: path|types|arguments.
send PORT: sends the messages of the check to 127.0.0.1:PORT, then prints "sent".
"""
import sys

import liblo


def describe(value):
    if isinstance(value, float):
        return repr(value)
    return str(value)


def serve():
    server = liblo.Server(None, liblo.TCP)

    def received(path, args, types, src):
        print("%s|%s|%s" % (path, types, ",".join(describe(a) for a in args)), flush=True)

    server.add_method(None, None, received)
    print(server.port, flush=True)
    while True:
        server.recv(100)


def send(port):
    target = liblo.Address("127.0.0.1", port, liblo.TCP)
    liblo.send(target, "/a", ("i", 1), ("f", 0.5), ("s", "x"))
    liblo.send(target, "/TrackList/1/InsertList/0/EffectSelList/SelList_Ready", ("i", -2), ("i", 0),
               ("i", 1), ("s", "AU: Grüße (stereo)"))
    liblo.send(target, "/API_Version/Get")
    print("sent", flush=True)
    sys.stdin.readline()


if __name__ == "__main__":
    if sys.argv[1] == "serve":
        serve()
    else:
        send(int(sys.argv[2]))
