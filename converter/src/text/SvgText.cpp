#include "output/FileIo.h"
#include "text/SvgText.h"

#include "text/Cp1252.h"
#include "quillmere/Conversion.h"
#include "text/XmlText.h"

#include <algorithm>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmere {

namespace {

using detail::FromCp1252;

enum class TBom { None, Utf8, Utf16Le, Utf16Be };

TBom DetectBom(std::string_view Bytes, std::size_t& Length)
{
    const auto Starts = [&](std::string_view Mark) { return Bytes.substr(0, Mark.size()) == Mark; };
    if (Starts("\xEF\xBB\xBF")) {
        Length = 3;
        return TBom::Utf8;
    }
    if (Starts("\xFF\xFE")) {
        Length = 2;
        return TBom::Utf16Le;
    }
    if (Starts("\xFE\xFF")) {
        Length = 2;
        return TBom::Utf16Be;
    }
    Length = 0;
    return TBom::None;
}

// The length of the strict UTF-8 sequence (no overlong form, no surrogate, nothing above
// U+10FFFF, not cut off) that starts with the byte from 0x80 up at I, its code point in
// CodePoint; 0 when the bytes there are not one.
std::size_t ReadUtf8Sequence(std::string_view Bytes, std::size_t I, char32_t& CodePoint)
{
    const auto B0 = static_cast<unsigned char>(Bytes[I]);
    std::size_t Length = 0;
    char32_t Min = 0;
    if ((B0 & 0xE0) == 0xC0) {
        Length = 2, Min = 0x80, CodePoint = B0 & 0x1F;
    } else if ((B0 & 0xF0) == 0xE0) {
        Length = 3, Min = 0x800, CodePoint = B0 & 0x0F;
    } else if ((B0 & 0xF8) == 0xF0) {
        Length = 4, Min = 0x10000, CodePoint = B0 & 0x07;
    }
    if (Length == 0 || Bytes.size() - I < Length)
        return 0;
    for (std::size_t K = 1; K < Length; ++K) {
        const auto B = static_cast<unsigned char>(Bytes[I + K]);
        if ((B & 0xC0) != 0x80)
            return 0;
        CodePoint = (CodePoint << 6) | (B & 0x3F);
    }
    if (CodePoint < Min || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
        return 0;
    return Length;
}

// Walks strict UTF-8, handing each code point to Sink. An invalid sequence ends the walk
// with false, or when Lenient is handed on as U+FFFD, one per bad byte.
template <typename TSink>
bool WalkUtf8(std::string_view Bytes, bool Lenient, TSink&& Sink)
{
    std::size_t I = 0;
    while (I < Bytes.size()) {
        const auto B0 = static_cast<unsigned char>(Bytes[I]);
        if (B0 < 0x80) {
            Sink(B0);
            ++I;
            continue;
        }
        char32_t CodePoint = 0;
        const std::size_t Length = ReadUtf8Sequence(Bytes, I, CodePoint);
        if (Length == 0) {
            if (!Lenient)
                return false;
            Sink(U'\uFFFD');
            ++I;
            continue;
        }
        Sink(CodePoint);
        I += Length;
    }
    return true;
}

std::optional<std::u16string> DecodeUtf8(std::string_view Bytes, bool Lenient)
{
    std::u16string Out;
    Out.reserve(Bytes.size());
    if (!WalkUtf8(Bytes, Lenient, [&](char32_t CodePoint) { detail::AppendCodePoint(Out, CodePoint); }))
        return std::nullopt;
    return Out;
}

// Whether Bytes are valid UTF-8, handing Sink each character beyond ASCII. ASCII, most
// of an SVG, is valid as it stands: it is passed over sixteen bytes at a time where SSE2
// is there.
template <typename TSink>
bool IsValidUtf8(std::string_view Bytes, TSink&& Sink)
{
    std::size_t I = 0;
    while (true) {
#if defined(__SSE2__)
        while (Bytes.size() - I >= 16 &&
               _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes.data() + I))) == 0)
            I += 16;
#endif
        while (I < Bytes.size() && static_cast<unsigned char>(Bytes[I]) < 0x80)
            ++I;
        if (I == Bytes.size())
            return true;
        char32_t CodePoint = 0;
        const std::size_t Length = ReadUtf8Sequence(Bytes, I, CodePoint);
        if (Length == 0)
            return false;
        Sink(CodePoint);
        I += Length;
    }
}

bool IsValidUtf8(std::string_view Bytes)
{
    return IsValidUtf8(Bytes, [](char32_t) {});
}

std::u16string DecodeUtf16(std::string_view Bytes, bool BigEndian)
{
    std::u16string Out(Bytes.size() / 2, u'\0');
    for (std::size_t I = 0; I < Out.size(); ++I) {
        const auto First = static_cast<unsigned char>(Bytes[2 * I]);
        const auto Second = static_cast<unsigned char>(Bytes[2 * I + 1]);
        Out[I] = static_cast<char16_t>(BigEndian ? (First << 8) | Second : (Second << 8) | First);
    }
    return Out;
}

// Widens the bytes from I on to UTF-16 for as long as they are ASCII other than CR and
// LF, which every encoding here maps to themselves; returns where it stopped. Sixteen
// bytes at a time where SSE2 is there: most of an SVG is such bytes.
std::size_t WidenAsciiRun(const char* In, std::size_t I, std::size_t End, char16_t*& To)
{
#if defined(__SSE2__)
    const __m128i Zero = _mm_setzero_si128();
    const __m128i Cr = _mm_set1_epi8('\r');
    const __m128i Lf = _mm_set1_epi8('\n');
    while (End - I >= 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + I));
        // Bytes from 0x80 up are negative as signed bytes.
        const __m128i Special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Bytes, Cr), _mm_cmpeq_epi8(Bytes, Lf)),
                                             _mm_cmplt_epi8(Bytes, Zero));
        const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Special));
        const std::size_t Plain = Mask == 0 ? 16 : static_cast<std::size_t>(__builtin_ctz(Mask));
        // All sixteen are stored even when fewer are plain: the units past them are
        // written over next, and To has room for sixteen wherever I + 16 <= End.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(To), _mm_unpacklo_epi8(Bytes, Zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(To + 8), _mm_unpackhi_epi8(Bytes, Zero));
        To += Plain;
        I += Plain;
        if (Plain < 16)
            return I;
    }
#endif
    for (; I < End; ++I) {
        const auto Byte = static_cast<unsigned char>(In[I]);
        if (Byte >= 0x80 || Byte == '\r' || Byte == '\n')
            break;
        *To++ = Byte;
    }
    return I;
}

// Counts the CRs, LFs and CR LF pairs among the first bytes of In, sixteen at a time
// where SSE2 is there; returns how many bytes it covered. The rest, and a pair that
// spans into it, are the caller's.
std::size_t CountLineEnds(const char* In, std::size_t Size, std::size_t& Crs, std::size_t& Lfs, std::size_t& CrLfs)
{
    std::size_t I = 0;
#if defined(__SSE2__)
    if (Size < 17)
        return 0;
    // Each block is compared with itself one byte earlier for the pairs, so the first
    // byte is counted here.
    Crs += In[0] == '\r';
    Lfs += In[0] == '\n';
    I = 1;
    const __m128i Cr = _mm_set1_epi8('\r');
    const __m128i Lf = _mm_set1_epi8('\n');
    const __m128i Zero = _mm_setzero_si128();
    // Per-byte counters, each of which 255 blocks cannot overflow, summed into the totals
    // between rounds.
    const auto AddUp = [&](__m128i Counts, std::size_t& Total) {
        const __m128i Sums = _mm_sad_epu8(Counts, Zero);
        Total += static_cast<std::size_t>(_mm_cvtsi128_si32(Sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(Sums, Sums)));
    };
    while (Size - I >= 16) {
        __m128i CrCounts = Zero;
        __m128i LfCounts = Zero;
        __m128i PairCounts = Zero;
        for (int Round = 0; Round < 255 && Size - I >= 16; ++Round, I += 16) {
            const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + I));
            const __m128i Before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + I - 1));
            const __m128i IsLf = _mm_cmpeq_epi8(Bytes, Lf);
            // Each match is -1, so subtracting counts it.
            CrCounts = _mm_sub_epi8(CrCounts, _mm_cmpeq_epi8(Bytes, Cr));
            LfCounts = _mm_sub_epi8(LfCounts, IsLf);
            PairCounts = _mm_sub_epi8(PairCounts, _mm_and_si128(IsLf, _mm_cmpeq_epi8(Before, Cr)));
        }
        AddUp(CrCounts, Crs);
        AddUp(LfCounts, Lfs);
        AddUp(PairCounts, CrLfs);
    }
#else
    (void)In, (void)Size, (void)Crs, (void)Lfs, (void)CrLfs;
#endif
    return I;
}

// The text with every line ended by CR LF, the last included: CR LF, a lone CR and a
// lone LF each end one line. Units are mapped to UTF-16 by Map on the way, so a
// single-byte file is decoded and normalised in one pass. The result is reserved at
// its exact size and filled through a small buffer: a text of tens of megabytes is
// written once, never zero-filled first nor grown by copying.
template <typename TUnit, typename TMap>
std::u16string NormaliseLineEnds(std::basic_string_view<TUnit> In, TMap Map)
{
    const std::size_t Size = In.size();
    std::size_t Crs = 0;
    std::size_t Lfs = 0;
    std::size_t CrLfs = 0;
    std::size_t Counted = 0;
    if constexpr (std::is_same_v<TUnit, char>)
        Counted = CountLineEnds(In.data(), Size, Crs, Lfs, CrLfs);
    for (std::size_t I = Counted; I < Size; ++I) {
        Crs += In[I] == TUnit('\r');
        Lfs += In[I] == TUnit('\n');
        CrLfs += I > 0 && In[I - 1] == TUnit('\r') && In[I] == TUnit('\n');
    }
    const bool OpenLastLine = Size > 0 && In.back() != TUnit('\r') && In.back() != TUnit('\n');
    std::u16string Out;
    // Each lone CR or LF grows by one unit; a CR LF pair stays two.
    Out.reserve(Size + (Crs - CrLfs) + (Lfs - CrLfs) + (OpenLastLine ? 2 : 0));

    constexpr std::size_t Step = 2048;
    char16_t Chunk[2 * Step + 2];
    for (std::size_t Begin = 0; Begin < Size;) {
        const std::size_t End = std::min(Size, Begin + Step);
        char16_t* To = Chunk;
        std::size_t I = Begin;
        while (I < End) {
            if constexpr (std::is_same_v<TUnit, char>)
                I = WidenAsciiRun(In.data(), I, End, To);
            // Runs between line ends are mapped in a tight loop.
            std::size_t RunEnd = I;
            while (RunEnd < End && In[RunEnd] != TUnit('\r') && In[RunEnd] != TUnit('\n'))
                ++RunEnd;
            for (; I < RunEnd; ++I)
                *To++ = Map(In[I]);
            if (I == End)
                break;
            if (In[I] == TUnit('\r') && I + 1 < Size && In[I + 1] == TUnit('\n'))
                ++I;
            ++I;
            *To++ = u'\r';
            *To++ = u'\n';
        }
        Out.append(Chunk, static_cast<std::size_t>(To - Chunk));
        Begin = I;
    }
    if (OpenLastLine)
        Out.append(u"\r\n");
    return Out;
}

std::u16string NormaliseLineEnds(std::u16string_view In)
{
    return NormaliseLineEnds(In, [](char16_t C) { return C; });
}

std::u16string DecodeCp1252Lines(std::string_view Bytes)
{
    return NormaliseLineEnds(Bytes, [](char Byte) { return FromCp1252(static_cast<unsigned char>(Byte)); });
}

std::u16string DecodeCp1252(std::string_view Bytes)
{
    std::u16string Out(Bytes.size(), u'\0');
    for (std::size_t I = 0; I < Bytes.size(); ++I)
        Out[I] = FromCp1252(static_cast<unsigned char>(Bytes[I]));
    return Out;
}

// The line of the first byte of Bytes that starts no valid UTF-8 sequence, counted as
// the text's lines are: CR LF, a lone CR and a lone LF each end one.
std::size_t LineOfInvalidUtf8(std::string_view Bytes)
{
    std::size_t Line = 1;
    for (std::size_t I = 0; I < Bytes.size();) {
        const auto B = static_cast<unsigned char>(Bytes[I]);
        if (B < 0x80) {
            Line += B == '\n' || (B == '\r' && (I + 1 == Bytes.size() || Bytes[I + 1] != '\n'));
            ++I;
            continue;
        }
        char32_t CodePoint = 0;
        const std::size_t Length = ReadUtf8Sequence(Bytes, I, CodePoint);
        if (Length == 0)
            break;
        I += Length;
    }
    return Line;
}

// The text a byte-order mark announces, without the mark; nullopt without a mark.
// Invalid UTF-8 after its mark is an error when Strict, else each bad byte is U+FFFD.
std::optional<std::u16string> DecodeMarked(std::string_view Bytes, bool Strict)
{
    std::size_t BomLength = 0;
    const TBom Bom = DetectBom(Bytes, BomLength);
    Bytes.remove_prefix(BomLength);
    switch (Bom) {
    case TBom::Utf8:
        if (auto Text = DecodeUtf8(Bytes, !Strict))
            return Text;
        throw EEncodingError("No mapping for the Unicode character exists in the target multi-byte code page "
                             "(invalid UTF-8 on line " + std::to_string(LineOfInvalidUtf8(Bytes)) + ")");
    case TBom::Utf16Le:
        return DecodeUtf16(Bytes, false);
    case TBom::Utf16Be:
        return DecodeUtf16(Bytes, true);
    case TBom::None:
        break;
    }
    return std::nullopt;
}

} // namespace

namespace detail {

std::u16string DecodeSvgFileText(std::string_view Bytes)
{
    if (const auto Text = DecodeMarked(Bytes, true))
        return NormaliseLineEnds(*Text);
    return DecodeCp1252Lines(Bytes);
}

std::u16string DecodeSvgFileText(std::string_view Bytes, const std::string& SvgName)
{
    try {
        return DecodeSvgFileText(Bytes);
    } catch (const EEncodingError& Error) {
        throw EEncodingError("Cannot read file \"" + SvgName + "\". " + Error.what());
    } catch (const std::bad_alloc&) {
        throw EFileOpenError("Cannot read file \"" + SvgName + "\". Not enough memory to decode it");
    }
}

std::optional<TByteText> SearchableBytes(std::string_view Bytes)
{
    std::size_t BomLength = 0;
    const TBom Bom = DetectBom(Bytes, BomLength);
    if (Bom == TBom::None)
        return TByteText{Bytes, TByteEncoding::Cp1252};
    if (Bom != TBom::Utf8)
        return std::nullopt;
    Bytes.remove_prefix(BomLength);
    bool Searchable = true;
    const bool Valid = IsValidUtf8(Bytes, [&](char32_t CodePoint) {
        Searchable = Searchable && CodePoint != 0x0085 && CodePoint != 0x017F && CodePoint != 0x2028 &&
                     CodePoint != 0x2029;
    });
    if (!Valid || !Searchable)
        return std::nullopt;
    return TByteText{Bytes, TByteEncoding::Utf8};
}

std::u16string Widen(std::string_view Bytes, TByteEncoding Encoding)
{
    if (Encoding == TByteEncoding::Cp1252)
        return DecodeCp1252(Bytes);
    std::u16string Out;
    Out.reserve(Bytes.size());
    WalkUtf8(Bytes, true, [&](char32_t CodePoint) { AppendCodePoint(Out, CodePoint); });
    return Out;
}

std::u16string LoadSvgText(const std::string& SvgPath, std::uint64_t MaxSize)
{
    return DecodeSvgFileText(ReadFileBytes(SvgPath, MaxSize), SvgPath);
}

} // namespace detail

std::string DecodeSvgBytes(std::string_view Bytes)
{
    if (const auto Text = DecodeMarked(Bytes, false))
        return detail::ToUtf8(*Text);
    if (IsValidUtf8(Bytes))
        return std::string(Bytes);
    return detail::ToUtf8(DecodeCp1252(Bytes));
}

} // namespace quillmere
