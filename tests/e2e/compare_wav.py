#!/usr/bin/env python3
"""Checks a 4-channel recording (input L, input R, output L, output R): the
output must equal the input sample for sample, at the lag where they line up.
A JACK period in which the program missed its deadline (an all-zero output
block) is passed over, but any block with a different non-zero output fails,
and at least 90 % of the blocks must match."""
import struct
import sys

PERIOD = 256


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


def blocks(inL, inR, outL, outR, lag):
    n = len(inL) - lag
    good = dropped = bad = 0
    for start in range(0, n - PERIOD, PERIOD):
        rng = range(start, start + PERIOD)
        if all(outL[i + lag] == inL[i] and outR[i + lag] == inR[i] for i in rng):
            good += 1
        elif all(outL[i + lag] == 0 and outR[i + lag] == 0 for i in rng):
            dropped += 1
        else:
            bad += 1
    return good, dropped, bad


def main():
    path, name = sys.argv[1], sys.argv[2]
    chans = read_wav(path)
    assert len(chans) == 4, "expected 4 channels"
    inL, inR, outL, outR = chans
    assert len(inL) > 48000, "recording too short: %d frames" % len(inL)
    assert max(abs(x) for x in inL[:48000]) > 2 ** 24, "%s: input is silent" % name
    best = None
    for lag in range(0, 4 * PERIOD + 1):
        window = range(PERIOD, 4 * PERIOD)
        if all(outL[i + lag] == inL[i] and outR[i + lag] == inR[i] for i in window):
            best = lag
            break
    if best is None:
        # The first periods may have been dropped: search later in the recording.
        for lag in range(0, 4 * PERIOD + 1):
            window = range(24000, 24000 + 3 * PERIOD)
            if all(outL[i + lag] == inL[i] and outR[i + lag] == inR[i] for i in window):
                best = lag
                break
    assert best is not None, "%s: output never equals input" % name
    good, dropped, bad = blocks(inL, inR, outL, outR, best)
    total = good + dropped + bad
    print("%s: lag %d, %d of %d periods equal, %d dropped, %d different" % (name, best, good, total, dropped, bad))
    assert bad == 0, "%s: %d periods differ from the input" % (name, bad)
    assert good >= 0.9 * total, "%s: too many dropped periods" % name


main()
