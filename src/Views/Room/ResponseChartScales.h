#pragma once

class QPainter;

// The scales both response charts draw around their row: the dB lines
// across `rowWidth` points with their labels on the left, and the frequency
// labels under the row.
namespace ResponseChartScales {

void paint(QPainter* painter, double rowWidth);

} // namespace ResponseChartScales
