#pragma once

#include <cmath>
#include <complex>
#include <vector>

// A biquad section (RBJ cookbook), run in double precision.
struct Biquad {
    double b0, b1, b2, a1, a2;

    static Biquad highShelf(double frequency, double gainDb, double rate)
    {
        const double a = std::pow(10.0, gainDb / 40.0);
        const double w = 2 * M_PI * frequency / rate;
        const double alpha = std::sin(w) / 2 * std::sqrt(2.0); // shelf slope 1
        const double c = std::cos(w);
        const double root = 2 * std::sqrt(a) * alpha;
        const double a0 = (a + 1) - (a - 1) * c + root;
        return {a * ((a + 1) + (a - 1) * c + root) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
                a * ((a + 1) + (a - 1) * c - root) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
                ((a + 1) - (a - 1) * c - root) / a0};
    }
    // The cookbook's peaking EQ, as it writes it: A, w0, alpha, then each
    // coefficient over a0.
    static Biquad peaking(double frequency, double gainDb, double q, double rate)
    {
        const double a = std::pow(10.0, gainDb / 40.0);
        const double w0 = 2 * M_PI * frequency / rate;
        const double alpha = std::sin(w0) / (2 * q);
        const double a0 = 1 + alpha / a;
        return {(1 + alpha * a) / a0, (-2 * std::cos(w0)) / a0, (1 - alpha * a) / a0, (-2 * std::cos(w0)) / a0,
                (1 - alpha / a) / a0};
    }
    static Biquad highPass(double frequency, double rate)
    {
        const double w = 2 * M_PI * frequency / rate;
        const double alpha = std::sin(w) / (2 * M_SQRT1_2); // Butterworth Q
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
    }

    // The filter's memory of the last two inputs and outputs, kept by a
    // caller that filters a stream block by block.
    struct State {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    double step(double x, State& state) const
    {
        const double y = b0 * x + b1 * state.x1 + b2 * state.x2 - a1 * state.y1 - a2 * state.y2;
        state = {x, state.x1, y, state.y1};
        return y;
    }

    std::vector<float> filter(const std::vector<float>& input) const
    {
        std::vector<float> output(input.size());
        State state;
        for (std::size_t n = 0; n < input.size(); ++n)
            output[n] = static_cast<float>(step(input[n], state));
        return output;
    }
    double magnitudeDb(double frequency, double rate) const
    {
        const std::complex<double> z = std::polar(1.0, -2 * M_PI * frequency / rate);
        return 20 * std::log10(std::abs((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z)));
    }
};
