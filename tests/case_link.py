"""A link's fragment to a case of the web page, as the user's README says a script makes one,
and the inputs and expectations of one, for the page's test and benchmark."""
import base64
import struct
import zlib

# The tag of each part of a link of version 3.
PARTS = {"config": 1, "packets": 2, "expect": 3, "compare": 4, "mode": 5, "pinned": 6}


def tagged(parts):
    """The bytes of version 3's parts, given as (tag, bytes) pairs in order."""
    return b"".join(struct.pack("<BI", tag, len(data)) + data for tag, data in parts)


def packed(version, raw):
    """The fragment of a link of version whose DEFLATE'd bytes are raw."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    data = packer.compress(raw) + packer.flush()
    return f"{version}." + base64.urlsafe_b64encode(data).decode().rstrip("=")


def case_link(config, packets, expect=b"", version="v3"):
    """The fragment of a link to the inputs config and packets and the expectations file expect,
    bytes each; version "v1" (which holds no expectations) or "v2" makes one as older pages did."""
    if version == "v1":
        assert not expect, "a v1 link holds no expectations"
        return packed(version, struct.pack("<I", len(config)) + config + packets)
    if version == "v2":
        return packed(version, struct.pack("<II", len(config), len(packets)) + config + packets +
                      expect)
    assert version == "v3", version
    return packed(version, tagged((PARTS[name], data) for name, data in (
        ("config", config), ("packets", packets), ("expect", expect)) if data))


def case_of_link(fragment, names=("config", "packets", "expect")):
    """The parts of a link's fragment, by their names in PARTS: the inputs and expectations file,
    (config, packets, expect), unless other names are given, which only version 3 holds."""
    version, data = fragment.split(".", 1)
    raw = zlib.decompress(base64.urlsafe_b64decode(data + "=" * (-len(data) % 4)), -15)
    if version == "v1":
        size = struct.unpack_from("<I", raw)[0]
        return raw[4:4 + size], raw[4 + size:], b""
    if version == "v2":
        config_size, packet_size = struct.unpack_from("<II", raw)
        config = raw[8:8 + config_size]
        return (config, raw[8 + config_size:8 + config_size + packet_size],
                raw[8 + config_size + packet_size:])
    assert version == "v3", fragment
    found = {}
    at = 0
    while at < len(raw):
        tag, size = struct.unpack_from("<BI", raw, at)
        assert tag not in found and at + 5 + size <= len(raw), fragment
        found[tag] = raw[at + 5:at + 5 + size]
        at += 5 + size
    return tuple(found.get(PARTS[name], b"") for name in names)
