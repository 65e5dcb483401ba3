// How alike two drawn pictures are: whether a drawable looks like the SVG it came from.
#pragma once

#include <quillmere/drawing/Image.h>

namespace quillmere::drawing {

// The measures Compare takes of two pictures of one size.
struct TComparison {
    // Pixels covered in both over pixels covered in either, a pixel covered when its alpha is at
    // least 100 of 255; 1 when neither covers any.
    double CoverageIoU = 1;
    // The same with coverage as a fraction: the sum over pixels of the smaller alpha over the sum
    // of the larger; 1 when both are empty.
    double SoftCoverageIoU = 1;
    // The mean over pixels covered in both of the mean red, green and blue difference of their
    // straight (un-premultiplied) colours, 0 (alike) to 1; 0 when no pixel is covered in both.
    double MeanColorDifference = 0;
};

// Measures A against B; throws std::invalid_argument when their sizes differ.
TComparison Compare(const TImage& A, const TImage& B);

// Whether the measures say the pictures are alike as the project judges faithfulness: coverage
// IoU at least 0.95 and mean colour difference at most 0.05.
bool IsFaithful(const TComparison& Comparison);

} // namespace quillmere::drawing
