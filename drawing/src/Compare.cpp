/*
 * Walks two pictures of equal size once, pixel by pixel, gathering counts and sums that become
 * ratios at the end. Coverage is judged from alpha alone; colour is compared only where both
 * pictures are covered, after Straight undoes the premultiplication. IsFaithful then holds two of
 * the three measures to fixed limits.
 */
#include <quillmere/drawing/Compare.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace quillmere::drawing {

namespace {

// Just under 40 %: no usual opacity lands near it, so an alpha that one renderer cuts and another
// rounds (a 0.5 fill: 127 or 128) counts alike in both.
constexpr std::uint32_t CoveredAlpha = 100;

// Divides one channel by alpha, adding half of A to round to nearest: 64 at alpha 128 gives (16320
// + 64) / 128 = 128. The cap holds a channel larger than its alpha to 255.
int Straight(std::uint32_t Pixel, int Shift)
{
    const std::uint32_t A = Pixel >> 24;
    const std::uint32_t C = (Pixel >> Shift) & 0xFF;
    return static_cast<int>(A == 0 ? 0 : std::min<std::uint32_t>(255, (C * 255 + A / 2) / A));
}

} // namespace

TComparison Compare(const TImage& A, const TImage& B)
{
    if (A.Width != B.Width || A.Height != B.Height)
        throw std::invalid_argument("pictures of different sizes cannot be compared");
    std::size_t Both = 0;
    std::size_t Either = 0;
    double SoftBoth = 0;
    double SoftEither = 0;
    double ColorDifference = 0;
    for (std::size_t I = 0; I < A.Pixels.size(); ++I) {
        const std::uint32_t PixelA = A.Pixels[I];
        const std::uint32_t PixelB = B.Pixels[I];
        const std::uint32_t AlphaA = PixelA >> 24;
        const std::uint32_t AlphaB = PixelB >> 24;
        SoftBoth += std::min(AlphaA, AlphaB);
        SoftEither += std::max(AlphaA, AlphaB);
        const bool CoveredA = AlphaA >= CoveredAlpha;
        const bool CoveredB = AlphaB >= CoveredAlpha;
        Either += CoveredA || CoveredB;
        if (CoveredA && CoveredB) {
            ++Both;
            int Sum = 0;
            for (const int Shift : {16, 8, 0})
                Sum += std::abs(Straight(PixelA, Shift) - Straight(PixelB, Shift));
            // Three channels differ by up to 255 each, so a pixel adds at most 1.
            ColorDifference += Sum / (3.0 * 255.0);
        }
    }
    TComparison Result;
    Result.CoverageIoU = Either == 0 ? 1.0 : static_cast<double>(Both) / static_cast<double>(Either);
    Result.SoftCoverageIoU = SoftEither == 0 ? 1.0 : SoftBoth / SoftEither;
    Result.MeanColorDifference = Both == 0 ? 0.0 : ColorDifference / static_cast<double>(Both);
    return Result;
}

bool IsFaithful(const TComparison& Comparison)
{
    return Comparison.CoverageIoU >= 0.95 && Comparison.MeanColorDifference <= 0.05;
}

} // namespace quillmere::drawing
