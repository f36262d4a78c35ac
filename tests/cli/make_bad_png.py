"""Writes a PNG whose colour profile chunk is too short: libpng warns about it, the picture
still reads. A test fixture for what the image libraries say on their own."""
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


width = height = 64
rows = b"".join(b"\x00" + b"\x80\x40\x20" * width for _ in range(height))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"iCCP", b"bad\x00\x00" + zlib.compress(b"\x00" * 200))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
with open(sys.argv[1], "wb") as out:
    out.write(png)
