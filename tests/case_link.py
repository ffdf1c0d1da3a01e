"""A link's fragment to a case of the web page, as the user's README says a script makes one,
and the inputs and expectations of one, for the page's test and benchmark."""
import base64
import struct
import zlib


def case_link(config, packets, expect=b"", version="v2"):
    """The fragment of a link to the inputs config and packets and the expectations file expect,
    bytes each; version "v1" (which holds no expectations) makes one as older pages did."""
    if version == "v1":
        assert not expect, "a v1 link holds no expectations"
        raw = struct.pack("<I", len(config)) + config + packets
    else:
        raw = struct.pack("<II", len(config), len(packets)) + config + packets + expect
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    data = packer.compress(raw) + packer.flush()
    return f"{version}." + base64.urlsafe_b64encode(data).decode().rstrip("=")


def case_of_link(fragment):
    """The inputs and expectations file, (config, packets, expect), of a link's fragment."""
    version, data = fragment.split(".", 1)
    raw = zlib.decompress(base64.urlsafe_b64decode(data + "=" * (-len(data) % 4)), -15)
    if version == "v1":
        size = struct.unpack_from("<I", raw)[0]
        return raw[4:4 + size], raw[4 + size:], b""
    assert version == "v2", fragment
    config_size, packet_size = struct.unpack_from("<II", raw)
    config = raw[8:8 + config_size]
    return config, raw[8 + config_size:8 + config_size + packet_size], raw[8 + config_size + packet_size:]
