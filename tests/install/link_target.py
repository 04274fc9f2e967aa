#!/usr/bin/env python3
"""link_target.py LINK: prints the Windows path that the shell link (.lnk) LINK starts, read
from its link information (the local base path and the common path suffix)."""
import struct
import sys

HAS_ID_LIST = 0x1
HAS_LINK_INFO = 0x2
HAS_LOCAL_BASE_PATH = 0x1


def target(data: bytes) -> str:
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C or len(data) < header_size:
        raise ValueError("not a shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    at = header_size
    if flags & HAS_ID_LIST:
        id_list_size, = struct.unpack_from("<H", data, at)
        at += 2 + id_list_size
    if not flags & HAS_LINK_INFO:
        raise ValueError("the link holds no link information")
    info = data[at:]
    info_flags, = struct.unpack_from("<I", info, 8)
    if not info_flags & HAS_LOCAL_BASE_PATH:
        raise ValueError("the link names no local path")
    base_at, = struct.unpack_from("<I", info, 16)
    suffix_at, = struct.unpack_from("<I", info, 24)

    def string_at(offset: int) -> str:
        return info[offset:info.index(b"\0", offset)].decode("latin-1")

    return string_at(base_at) + string_at(suffix_at)


if __name__ == "__main__":
    try:
        with open(sys.argv[1], "rb") as link:
            print(target(link.read()))
    except (OSError, ValueError, struct.error) as error:
        print(f"link_target.py: {sys.argv[1]}: {error}", file=sys.stderr)
        sys.exit(1)
