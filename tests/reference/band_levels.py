"""Reference band analysis in numpy, independent of the C++ code.

Usage: band_levels.py SAMPLES_FILE SAMPLE_RATE [REPEAT]
SAMPLES_FILE holds channel 0 as little-endian float32. Prints rms, peak and
the 64 band levels in dB, one per line; with REPEAT, also the seconds one
analysis takes, averaged over REPEAT runs.
"""
import sys
import time

import numpy as np

LENGTH = 4096


def analyse(samples, rate):
    used = min(len(samples), LENGTH)
    if used == 0:
        return -80.0, -80.0, [-80.0] * 64
    block = np.zeros(LENGTH)
    block[:used] = samples[:used]
    rms = np.sqrt(np.mean(block[:used] ** 2))
    rms_db = 20 * np.log10(max(rms, 1e-7))
    n = np.arange(LENGTH)
    window = 0.8165 * (1 - np.cos(2 * np.pi * n / LENGTH))
    spectrum = np.fft.fft(block * window)[: LENGTH // 2]
    levels = 20 * np.log10(np.maximum(np.abs(spectrum) / LENGTH, 1e-7))
    width = np.float32(rate) / np.float32(LENGTH)
    bands = []
    for k in range(64):
        low = np.float32(10.0) ** (np.float32(3 * k) / np.float32(64) + np.float32(1.30103))
        high = np.float32(10.0) ** (np.float32(3 * (k + 1)) / np.float32(64) + np.float32(1.30103))
        start = max(0, int(np.float32(low) / width))
        end = min(LENGTH // 2 - 1, int(np.float32(high) / width))
        if start > end:
            bands.append(-80.0)
        else:
            bands.append(max(-90.0, max(-120.0, float(levels[start : end + 1].max()))))
    return rms_db, float(levels.max()), bands


def main():
    samples = np.fromfile(sys.argv[1], dtype="<f4").astype(np.float64)
    rate = float(sys.argv[2])
    rms, peak, bands = analyse(samples, rate)
    print(rms)
    print(peak)
    for level in bands:
        print(level)
    if len(sys.argv) > 3:
        repeat = int(sys.argv[3])
        start = time.perf_counter()
        for _ in range(repeat):
            analyse(samples, rate)
        print((time.perf_counter() - start) / repeat)


if __name__ == "__main__":
    main()
