"""Reference deconvolution of a recorded exponential sweep in numpy,
independent of the C++ code.

Usage: sweep_deconvolution.py SAMPLES_FILE SAMPLE_RATE [REPEAT]
SAMPLES_FILE holds the mono recording as little-endian float32: the 8-second
20 Hz - 20 kHz measurement sweep (amplitude 0.85, 5 % linear fades) and its
tail. Prints the peak's delay in samples and its amplitude, one per line;
with REPEAT, also the processor seconds one deconvolution of the recording
takes (the inverse filter made beforehand), averaged over REPEAT runs, then
the fastest of them: processor time, so that other work on a shared machine
does not count, and the fastest run, which such work disturbs least.
"""
import sys
import time

import numpy as np

DURATION = 8.0
START, END = 20.0, 20000.0
CORRECTION_FLOOR = 0.01
CLEAN_AHEAD = 1.0  # s of output before no delay kept free of wrap-around


def sweep(rate):
    count = int(DURATION * rate)
    fade = int(DURATION * rate * 0.05)
    t = np.arange(count) / rate
    rate_of_octaves = np.log(END / START) / DURATION
    signal = np.sin(2 * np.pi * START / rate_of_octaves * (np.exp(t * rate_of_octaves) - 1)) * 0.85
    envelope = np.ones(count)
    envelope[:fade] = np.arange(fade) / fade
    tail = np.arange(count - fade + 1, count)
    envelope[tail] = (count - tail) / fade
    return (signal * envelope).astype(np.float32)


def inverse_filter(played, rate, length):
    count = len(played)
    rate_of_octaves = np.log(END / START) / (count / rate)
    inverse = played[::-1] * np.exp(-np.arange(count) / rate * rate_of_octaves)
    spectrum = np.fft.rfft(inverse, length)
    through = np.abs(np.fft.rfft(played, length) * spectrum)
    floor = CORRECTION_FLOOR * through[int(round(1000.0 * length / rate))]
    return spectrum * through / (through**2 + floor**2)


def deconvolve(recording, spectrum, length, first):
    output = np.fft.irfft(np.fft.rfft(recording, length) * spectrum, length)[first : len(recording)]
    peak = int(np.argmax(np.abs(output)))
    return first + peak, output[peak]


def main():
    recording = np.fromfile(sys.argv[1], dtype="<f4")
    rate = float(sys.argv[2])
    played = sweep(rate)
    # A circular convolution long enough to leave the output from CLEAN_AHEAD
    # before no delay to the recording's end as the linear one has it.
    length = 1 << int(np.ceil(np.log2(len(recording) + CLEAN_AHEAD * rate)))
    first = len(played) - 1 - int(CLEAN_AHEAD * rate)
    spectrum = inverse_filter(played, rate, length)
    peak, value = deconvolve(recording, spectrum, length, first)
    print(peak - (len(played) - 1))
    print(value)
    if len(sys.argv) > 3:
        runs = []
        for _ in range(int(sys.argv[3])):
            start = time.process_time()
            deconvolve(recording, spectrum, length, first)
            runs.append(time.process_time() - start)
        print(sum(runs) / len(runs))
        print(min(runs))


if __name__ == "__main__":
    main()
