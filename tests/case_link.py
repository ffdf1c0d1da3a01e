"""A link's fragment to a case of the web page, as the user's README says a script makes one,
and the inputs of one, for the page's test and benchmark."""
import base64
import struct
import zlib


def case_link(config, packets):
    """The fragment of a link to the inputs config and packets, bytes each."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    data = packer.compress(struct.pack("<I", len(config)) + config + packets) + packer.flush()
    return "v1." + base64.urlsafe_b64encode(data).decode().rstrip("=")


def case_of_link(fragment):
    """The inputs, (config, packets), of a link's fragment."""
    version, data = fragment.split(".", 1)
    assert version == "v1", fragment
    raw = zlib.decompress(base64.urlsafe_b64decode(data + "=" * (-len(data) % 4)), -15)
    size = struct.unpack_from("<I", raw)[0]
    return raw[4:4 + size], raw[4 + size:]
