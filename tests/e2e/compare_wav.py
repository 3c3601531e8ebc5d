#!/usr/bin/env python3
"""Checks a 4-channel recording (input L, input R, output L, output R): the
output must equal the input sample for sample, at the lag where they line up,
and the input must not be silent."""
import struct
import sys


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV file"
    pos, fmt, frames = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif tag == b"data":
            frames = body
        pos += 8 + size + (size & 1)
    _, channels, _, _, _, bits = fmt
    width = bits // 8
    code = {2: "h", 4: "i"}[width]
    count = len(frames) // width
    samples = struct.unpack("<%d%s" % (count, code), frames[:count * width])
    return [samples[c::channels] for c in range(channels)]


def main():
    path, name = sys.argv[1], sys.argv[2]
    chans = read_wav(path)
    assert len(chans) == 4, "expected 4 channels"
    n = len(chans[0])
    assert n > 48000, "recording too short: %d frames" % n
    inL, inR, outL, outR = chans
    peak = max(abs(x) for x in inL[:48000])
    assert peak > 2 ** 24, "%s: input is silent" % name
    for lag in range(0, 4096):
        if all(outL[i + lag] == inL[i] and outR[i + lag] == inR[i] for i in range(1000, n - 4096, 7)):
            mismatches = sum(1 for i in range(0, n - lag) if outL[i + lag] != inL[i] or outR[i + lag] != inR[i])
            assert mismatches == 0, "%s: %d samples differ at lag %d" % (name, mismatches, lag)
            print("%s: output equals input over %d frames (lag %d)" % (name, n - lag, lag))
            return
    sys.exit("%s: output never equals input" % name)


main()
