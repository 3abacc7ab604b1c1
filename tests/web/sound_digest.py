"""The digest the page takes of the sound it hands Web Audio: FNV-1a (32 bits) over the 16-bit
little-endian samples, left then right, of the first frames."""

import struct

FNV_OFFSET = 0x811C9DC5
FNV_PRIME = 0x01000193


def fnv1a(data, digest=FNV_OFFSET):
    for byte in data:
        digest = ((digest ^ byte) * FNV_PRIME) & 0xFFFFFFFF
    return digest


def wav_samples(path):
    """The data chunk of a 16-bit stereo WAV file, as bytes."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path} is not a WAV file")
    offset = 12
    while offset + 8 <= len(data):
        kind, size = struct.unpack_from("<4sI", data, offset)
        if kind == b"data":
            return data[offset + 8 : offset + 8 + size]
        offset += 8 + size + (size & 1)
    raise ValueError(f"{path} has no data chunk")


def wav_digest(path, frames):
    samples = wav_samples(path)
    if len(samples) < frames * 4:
        raise ValueError(f"{path} holds {len(samples) // 4} frames, fewer than {frames}")
    return fnv1a(samples[: frames * 4])
