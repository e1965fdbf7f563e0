// Both renderers must draw the same picture for a comparison of their times to mean
// anything: the share of pixels where ours and pixman's (the fair and the plain caller)
// differ by more than a few units, printed before any benchmark runs, for a list with
// clips and stencils, the heavy frame and every real frame.
#pragma once

#include <string>

// With a `framesOut` folder, both pictures of every real frame are written into it.
void checkSamePicture(const std::string& framesOut);
