#pragma once

#include <array>
#include <cstddef>

// The points of a vectorscope for one stereo block, turned 45° so that mid
// runs up and side runs across: side = (L − R)/√2 (a louder left moves a
// point to the right), mid = (L + R)/√2. A mono signal lies on the vertical
// mid axis, a signal with one side inverted on the horizontal side axis. A
// block longer than the capacity is decimated evenly; the points live in a
// fixed array, so filling never allocates.
class VectorscopeDots {
public:
    static constexpr std::size_t capacity = 256;

    struct Point {
        float side;
        float mid;
    };

    // Replaces the points with those of this block (channel 0 and channel 1).
    void fill(const float* left, const float* right, std::size_t frames);

    std::size_t size() const { return size_; }
    const Point* begin() const { return points_.data(); }
    const Point* end() const { return points_.data() + size_; }

private:
    std::array<Point, capacity> points_{};
    std::size_t size_ = 0;
};
