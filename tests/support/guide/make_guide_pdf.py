#!/usr/bin/env python3
"""Writes a small PDF guide for the artwork tests: pages of text lines and image XObjects.

Usage: make_guide_pdf.py LAYOUT.json OUT.pdf
LAYOUT: {"pages": [PAGE...], "pad_to": optional total size in bytes}
PAGE:   {"lines": ["text", ...], "images": [IMAGE...], "forms": [FORM...]}
IMAGE:  {"name": "Im8", "w": 300, "h": 200, "space": "rgb"|"gray"|"icc3"|"icc4",
         "pattern": "stripes"|"flat", "shade": 0..255}
FORM:   {"name": "Fm1", "images": [IMAGE...], "forms": [FORM...]}
"""
import json
import sys
import zlib

objects = []  # bodies, object number = index + 1


def add(body):
    objects.append(body)
    return len(objects)


def stream(dictionary, data, compress=True):
    if compress:
        data = zlib.compress(data)
        dictionary = dictionary + b" /Filter /FlateDecode"
    return b"<< " + dictionary + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def pixels(image, components):
    w, h = image["w"], image["h"]
    shade = image.get("shade", 40)
    if image.get("pattern", "stripes") == "flat":
        return bytes([shade]) * (w * h * components)
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            v = 230 if ((x // 12) + (y // 12)) % 2 else shade
            row += bytes([v, (v + x) % 256, (v + y) % 256][:components]) if components == 3 else bytes([v])
        rows.append(bytes(row))
    return b"".join(rows)


def image_object(image):
    space = image.get("space", "rgb")
    components = {"rgb": 3, "gray": 1, "icc3": 3, "icc4": 4}[space]
    if space == "rgb":
        cs = b"/DeviceRGB"
    elif space == "gray":
        cs = b"/DeviceGray"
    else:
        profile = add(stream(b"/N %d" % components, b"not a real profile"))
        cs = b"[/ICCBased %d 0 R]" % profile
    data = pixels(image, components)
    dictionary = b"/Type /XObject /Subtype /Image /Width %d /Height %d /BitsPerComponent 8 /ColorSpace " % (
        image["w"], image["h"]) + cs
    return add(stream(dictionary, data))


def xobjects(entries):
    refs = []
    for image in entries.get("images", []):
        refs.append((image["name"], image_object(image)))
    for form in entries.get("forms", []):
        inner = xobjects(form)
        body = b"/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject " + inner + b" >>"
        refs.append((form["name"], add(stream(body, b"", compress=False))))
    return b"<< " + b" ".join(b"/%s %d 0 R" % (n.encode(), r) for n, r in refs) + b" >>"


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)").encode("latin-1")


def main():
    layout = json.load(open(sys.argv[1]))
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    pages_ref = len(objects) + 1
    add(b"")  # the pages tree, filled in below
    kids = []
    for page in layout["pages"]:
        content = b"BT /F1 12 Tf 72 740 Td 14 TL\n"
        for line in page.get("lines", []):
            content += b"(" + escape(line) + b") Tj T*\n"
        content += b"ET\n"
        contents = add(stream(b"", content))
        resources = b"<< /Font << /F1 %d 0 R >> /XObject " % font + xobjects(page) + b" >>"
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R /Resources "
                        % (pages_ref, contents) + resources + b" >>"))
    objects[pages_ref - 1] = b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % k for k in kids) + \
        b"] /Count %d >>" % len(kids)
    catalog = add(b"<< /Type /Catalog /Pages %d 0 R >>" % pages_ref)

    def render(padding):
        bodies = list(objects)
        if padding is not None:
            bodies.append(b"<< /Length %d >>\nstream\n" % padding + b"\0" * padding + b"\nendstream")
        out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(bodies, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(bodies) + 1)
        for offset in offsets:
            out += b"%010d 00000 n \n" % offset
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(bodies) + 1, catalog, xref)
        return bytes(out)

    target = layout.get("pad_to")
    data = render(None)
    if target:
        padding = max(0, target - len(render(0)))
        for _ in range(4):
            data = render(padding)
            padding += target - len(data)
        assert len(data) == target, len(data)
    open(sys.argv[2], "wb").write(data)


main()
