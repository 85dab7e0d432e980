#pragma once

#include <optional>
#include <string>
#include <vector>

// A numpy reference script run by /usr/bin/python3 in the benchmark's own run,
// on samples handed over in a temporary file of little-endian float32.
class ReferenceScript {
public:
    ReferenceScript(std::string script, const std::vector<float>& samples);
    ~ReferenceScript();
    ReferenceScript(const ReferenceScript&) = delete;
    ReferenceScript& operator=(const ReferenceScript&) = delete;

    // The numbers the script prints, one a line, run on the samples at
    // `sampleRate` with `repeat` timed runs; none when it fails.
    std::optional<std::vector<double>> run(double sampleRate, int repeat) const;

private:
    std::string script_;
    std::string path_;
};
