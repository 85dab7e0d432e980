"""Reference evaluation in numpy of a room correction's cost, independent of
the C++ code: the RMS deviation left by a set of peaking filters (the RBJ
cookbook's, evaluated on the unit circle) over a grid of frequencies.

Usage: correction_deviation.py SAMPLES_FILE SAMPLE_RATE [REPEAT]
SAMPLES_FILE holds little-endian float32 values: the filters' count F, then
F triples (frequency in Hz, gain in dB, Q), then the grid's size N, then the
N frequencies, the N deviations in dB, and N flags (1 where the point counts,
0 where it lies in a narrow dip). Prints the RMS in dB; with REPEAT, also the
processor seconds one evaluation takes, averaged over REPEAT runs, then the
fastest of them. The grid's e^(-jw) is worked out once beforehand, as the C++
code works out its grid once.
"""
import sys
import time

import numpy as np


def read(path):
    values = np.fromfile(path, dtype="<f4").astype(np.float64)
    count = int(values[0])
    filters = values[1 : 1 + 3 * count].reshape(count, 3)
    rest = values[1 + 3 * count :]
    size = int(rest[0])
    frequencies, deviation, counted = rest[1 : 1 + size], rest[1 + size : 1 + 2 * size], rest[1 + 2 * size :]
    return filters, frequencies, deviation, counted > 0.5


def rms(filters, z, z2, deviation, counted, rate):
    frequency, gain, q = filters[:, 0:1], filters[:, 1:2], filters[:, 2:3]
    a = 10.0 ** (gain / 40)
    w0 = 2 * np.pi * frequency / rate
    alpha = np.sin(w0) / (2 * q)
    a0 = 1 + alpha / a
    b0, b1, b2 = (1 + alpha * a) / a0, -2 * np.cos(w0) / a0, (1 - alpha * a) / a0
    a1, a2 = b1, (1 - alpha / a) / a0
    response = (b0 + b1 * z + b2 * z2) / (1 + a1 * z + a2 * z2)
    left = deviation + 20 * np.log10(np.abs(response)).sum(axis=0)
    return np.sqrt(np.mean(left[counted] ** 2))


def main():
    filters, frequencies, deviation, counted = read(sys.argv[1])
    rate = float(sys.argv[2])
    z = np.exp(-2j * np.pi * frequencies / rate)
    z2 = z * z
    print(rms(filters, z, z2, deviation, counted, rate))
    if len(sys.argv) > 3:
        repeat = int(sys.argv[3])
        runs = []
        for _ in range(repeat):
            start = time.process_time()
            rms(filters, z, z2, deviation, counted, rate)
            runs.append(time.process_time() - start)
        print(sum(runs) / repeat)
        print(min(runs))


if __name__ == "__main__":
    main()
