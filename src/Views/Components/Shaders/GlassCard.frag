#version 440
// The glass card in one pass: its still layers (`surface`) with the
// highlight band added, its content (`content`) over them, all cut at the
// card's rounded outline. Both textures are rendered once per change. The
// band is white at opacity 0 → 0.04 → 0 along the line from the unit point
// (phase − 0.2, 0) to (phase + 0.2, 1) of the card; it adds colour without
// opacity (plus-lighter), so it also lights what lies behind the glass.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float phase;
    float bandOpacity;
    float cornerRadius;
    float pixelsPerPoint;
    vec2 cardSize;
};
layout(binding = 1) uniform sampler2D surface;
layout(binding = 2) uniform sampler2D content;

void main()
{
    vec2 p = qt_TexCoord0 * cardSize;

    vec2 start = vec2((phase - 0.2) * cardSize.x, 0.0);
    vec2 along = vec2(0.4 * cardSize.x, cardSize.y);
    float t = clamp(dot(p - start, along) / dot(along, along), 0.0, 1.0);
    float band = bandOpacity * (1.0 - abs(2.0 * t - 1.0));

    // Signed distance to the rounded outline, in points; one pixel of edge.
    vec2 halfSize = 0.5 * cardSize;
    float r = min(cornerRadius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p - halfSize) - (halfSize - vec2(r));
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - outside * pixelsPerPoint, 0.0, 1.0) * qt_Opacity;

    vec4 glass = texture(surface, qt_TexCoord0);
    glass.rgb += band;
    vec4 above = texture(content, qt_TexCoord0);
    fragColor = (above + glass * (1.0 - above.a)) * coverage;
}
