#include "ReferenceScript.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

ReferenceScript::ReferenceScript(std::string script, const std::vector<float>& samples)
    : script_(std::move(script))
    , path_("/tmp/vorn-bench-samples-" + std::to_string(::getpid()) + ".f32")
{
    std::ofstream file(path_, std::ios::binary);
    file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
}

ReferenceScript::~ReferenceScript() { std::remove(path_.c_str()); }

std::optional<std::vector<double>> ReferenceScript::run(double sampleRate, int repeat) const
{
    const std::string command = "/usr/bin/python3 " + script_ + " " + path_ + " " + std::to_string(sampleRate) + " " +
                                std::to_string(repeat);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    char line[128];
    std::vector<double> values;
    while (std::fgets(line, sizeof line, pipe))
        values.push_back(std::stod(line));
    if (::pclose(pipe) != 0)
        return std::nullopt;
    return values;
}
