/*
 * Layers sounds by plain addition, without clipping, so a sum may go beyond full scale.
 */
#include "tools/mkdemo/Synth.h"

void MixInto(Samples& dst, const Samples& src, double at, double gain) {
    size_t start = SamplesFor(at);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += float(src[i] * gain);
}
