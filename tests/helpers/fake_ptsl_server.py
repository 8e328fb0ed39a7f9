#!/usr/bin/python3
"""A stand-in for Pro Tools' scripting service: one generic gRPC method answered by scenario.

Usage: fake_ptsl_server.py SCENARIO PORT [SESSION_PATH]
Prints "PORT <n>" once listening, then "REQ <command> <connection>" per request.
"""
import json
import sys
import threading
from concurrent import futures

import grpc

scenario = sys.argv[1]
port = int(sys.argv[2])
session_path = sys.argv[3] if len(sys.argv) > 3 else "/nowhere.ptx"
never = threading.Event()

EXPORT = (
    "SESSION NAME:\tMix A\n"
    "SAMPLE RATE:\t48000.000000\n"
    "\n"
    "PLUG-INS LISTING:\n"
    "MANUFACTURER\tPLUG-IN NAME\tVERSION\tFORMAT\tSTEMS\tNUMBER OF INSTANCES\n"
    "McDSP\tAPB L-18 Limiter\t7.0\tAAX Native\t7.1.2 / 7.1.2\t2 active, 1 inactive\n"
    "\tFilterBank E6\t7.0\tAAX Native\tMono / Mono\t1\n"
    "\n"
    "T R A C K  L I S T I N G\n"
)


def varint(value):
    out = bytearray()
    while value > 127:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def read_varint(data, i):
    shift = value = 0
    while True:
        b = data[i]
        i += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            return value, i


def fields(data):
    out, i = {}, 0
    while i < len(data):
        tag, i = read_varint(data, i)
        if tag & 7 == 0:
            out[tag >> 3], i = read_varint(data, i)
        else:
            n, i = read_varint(data, i)
            out[tag >> 3] = data[i:i + n]
            i += n
    return out


def ld(field, data):
    return varint(field * 8 + 2) + varint(len(data)) + data


def answer(command, body, status=3, echo=None):
    header = b"\x10" + varint(command if echo is None else echo) + b"\x18" + varint(status)
    return ld(1, header) + ld(2, json.dumps(body).encode())


def handle(request, context):
    message = fields(request)
    header = fields(message[1])
    command = header[2]
    connection = header.get(4, b"-").decode()
    print("REQ %d %s" % (command, connection), flush=True)
    if scenario == "silent":
        never.wait(60)
    if scenario == "trailerError":
        context.abort(grpc.StatusCode.INTERNAL, "service failed")
    if command == 70:
        return answer(70, {"session_id": "sess-1"}, echo=42 if scenario == "wrongEcho" else None)
    if command == 42:
        if scenario == "noSession":
            return answer(42, {}, status=2)
        return answer(42, {"session_name": "Mix A"})
    if command == 43:
        path = "/elsewhere/Other.ptx" if scenario == "otherPath" else session_path
        return answer(43, {"session_path": {"path": path}})
    if command == 30:
        if scenario == "oversized":
            return answer(30, {"session_info": "x" * 8_600_000})
        return answer(30, {"session_info": EXPORT})
    return answer(command, {}, status=2)


server = grpc.server(futures.ThreadPoolExecutor(max_workers=4))
server.add_generic_rpc_handlers(
    (grpc.method_handlers_generic_handler(
        "ptsl.PTSL", {"SendGrpcRequest": grpc.unary_unary_rpc_method_handler(handle)}),))
bound = server.add_insecure_port("127.0.0.1:%d" % port)
server.start()
print("PORT %d" % bound, flush=True)
try:
    sys.stdin.read()  # runs until the test closes our input
finally:
    never.set()
    server.stop(0)
