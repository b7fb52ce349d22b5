#!/usr/bin/env python3
"""Rewrites binary dialog files of older image layouts in the current one.

A file is a 130-byte header and records {length u32, value u32, type u16} + payload. Only
the object image records of the classes below change; every other byte, damage included,
is copied as it is. Parts an older image lacks get what a freshly parsed object writes:

  layout 0: visible objects without the operable part (50 bytes after the 130-byte object
            image) and group boxes without their own part (24 bytes at the end); the object
            flags then had no shown visibility (a fresh object has 0x9000 set).
  layout 1: windows without the window part (52 bytes), dialogs without the dialog part
            (83 bytes), both at the end of the image.
  layout 2: status bars without their own part (6 bytes at the end).
  layout 3: menu boxes (16 bytes), menu items (9 bytes) and separators (5 bytes) without
            their own parts, at the end of the image.
Older golden files (tests/format/golden in the history) convert to the current ones byte for
byte. A record whose length fits no older image of its class is copied unchanged.

Usage: bile-relayout.py IN [OUT]   (OUT defaults to IN; reports what it changed)
"""
import struct
import sys

HEADER = 130
OBJECT_IMAGE = 130
OBJECT_FLAGS = OBJECT_IMAGE - 32  # the object part's flags word
SHOWN_VISIBLE = 0x9000

# The parts as a freshly parsed object of the class writes them.
OPERABLE = bytes.fromhex("070000000000000000000000ff7f0000") + bytes(12) + b"\x01\x01" + bytes(20)
GROUPBOX = bytes.fromhex("ff0c00000000000000000000ff0000000000000000000000")
WINDOW = bytes.fromhex("ffffff07db") + bytes(47)
DIALOG = bytes([0x08]) + bytes(82)
STATUSBAR = bytes.fromhex("030000000000")
MENU_PARTS = {  # by class code: (the image size before the part, the part)
    "MB": (130, struct.pack("<I", 0x7) + bytes(12)),
    "MI": (142, struct.pack("<I", 0xF) + bytes(5)),
    "MS": (130, struct.pack("<I", 0x1) + bytes(1)),
}
assert len(OPERABLE) == 50 and len(GROUPBOX) == 24 and len(WINDOW) == 52 and len(DIALOG) == 83


def code(name):
    return ord(name[0]) << 8 | ord(name[1])


# The operable classes this knows, by class code: (current image size, a group box, a window).
# An older image is told by its size; images of other sizes (damaged ones) are left alone.
VISIBLE = {
    code("PB"): (180, False, False),
    code("ST"): (180, False, False),
    code("SA"): (203, False, False),
    code("GB"): (227, True, False),
    code("WN"): (279, True, True),
}
DIALOG_CODE, DIALOG_SIZE = code("DI"), 364
STATUSBAR_CODE, STATUSBAR_SIZE = code("SA"), 209


def layout1(size, visible):
    """The image size before the window part."""
    return size - (len(WINDOW) if visible[2] else 0)


def layout0(size, visible):
    """The image size before the operable and group box parts."""
    return layout1(size, visible) - len(OPERABLE) - (len(GROUPBOX) if visible[1] else 0)


def upgrade0(image, visible):
    flags = struct.unpack_from("<I", image, OBJECT_FLAGS)[0] | SHOWN_VISIBLE
    image = image[:OBJECT_FLAGS] + struct.pack("<I", flags) + image[OBJECT_FLAGS + 4:]
    image = image[:OBJECT_IMAGE] + OPERABLE + image[OBJECT_IMAGE:]
    return image + (GROUPBOX if visible[1] else b"")


def convert_image(kind, image):
    """The image in the current layout and what was done, or (image, None)."""
    if kind == DIALOG_CODE and len(image) == DIALOG_SIZE - len(DIALOG):
        return image + DIALOG, "dialog part"
    menu = MENU_PARTS.get(chr(kind >> 8) + chr(kind & 0xFF))
    if menu and len(image) == menu[0]:
        return image + menu[1], "menu part"
    visible = VISIBLE.get(kind)
    if not visible:
        return image, None
    size, done = visible[0], []
    if len(image) == layout0(size, visible):
        image = upgrade0(image, visible)
        done.append("operable part" + (", group box part" if visible[1] else ""))
    if visible[2] and len(image) == layout1(size, visible):
        image += WINDOW
        done.append("window part")
    if kind == STATUSBAR_CODE and len(image) == STATUSBAR_SIZE - len(STATUSBAR):
        image += STATUSBAR
        done.append("status bar part")
    return image, ", ".join(done) or None


def convert(data):
    out, at, notes = bytearray(data[:HEADER]), HEADER, []
    while at + 10 <= len(data):
        length, value, kind = struct.unpack_from("<IIH", data, at)
        if at + 10 + length > len(data):
            break  # a record cut short: the rest is copied as it is
        image, done = convert_image(kind, data[at + 10:at + 10 + length])
        if done:
            notes.append(f"record at {at} ({chr(kind >> 8)}{chr(kind & 0xFF)}): {done}")
        out += struct.pack("<IIH", len(image), value, kind) + image
        at += 10 + length
    out += data[at:]
    return bytes(out), notes


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    with open(argv[1], "rb") as f:
        data = f.read()
    converted, notes = convert(data)
    with open(argv[-1], "wb") as f:
        f.write(converted)
    print(f"{argv[1]}: {len(data)} -> {len(converted)} bytes")
    for note in notes:
        print("  " + note)


if __name__ == "__main__":
    main(sys.argv)
