/*
 * Supplies affine matrix arithmetic and two readers of transform lists. ParseTransform turns each
 * function of the list into one matrix and multiplies it onto a running product. ParseCssTransform
 * builds no matrices from a list itself: it rewrites the CSS syntax as the attribute's and hands
 * that text to ParseTransform, which then judges names, parentheses and separators. Both assign
 * Result only after the whole text has been accepted.
 */
#include "values/Transform.h"

#include "values/Angle.h"
#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <string>

namespace quillmere::detail {

double TMatrix::MeanScale() const
{
    // The determinant is the factor areas grow by, so its root is a length factor: Scaling(2, 8)
    // gives the root of 16, which is 4. A mirror makes the determinant negative, hence the
    // absolute value.
    return std::sqrt(std::abs(Determinant()));
}

bool TMatrix::IsSimilarity() const
{
    // The tolerance follows the largest entry, so the answer does not depend on how large or small
    // the scale is. The first pair of tests below accepts a turn with uniform scale (A = D, B =
    // -C), the second the same with a mirror (A = -D, B = C).
    const double Scale = std::max({std::abs(A), std::abs(B), std::abs(C), std::abs(D)});
    const double Tolerance = 1e-9 * Scale;
    return (std::abs(A - D) <= Tolerance && std::abs(B + C) <= Tolerance) ||
           (std::abs(A + D) <= Tolerance && std::abs(B - C) <= Tolerance);
}

bool TMatrix::IsFinite() const
{
    return std::isfinite(A) && std::isfinite(B) && std::isfinite(C) && std::isfinite(D) && std::isfinite(E) &&
           std::isfinite(F);
}

TMatrix operator*(const TMatrix& L, const TMatrix& R)
{
    return {L.A * R.A + L.C * R.B,       L.B * R.A + L.D * R.B,       L.A * R.C + L.C * R.D,
            L.B * R.C + L.D * R.D,       L.A * R.E + L.C * R.F + L.E, L.B * R.E + L.D * R.F + L.F};
}

TMatrix Translation(double X, double Y)
{
    return {1, 0, 0, 1, X, Y};
}

TMatrix Scaling(double X, double Y)
{
    return {X, 0, 0, Y, 0, 0};
}

TMatrix Rotation(double Degrees)
{
    const double Radians = Degrees * std::numbers::pi / 180;
    return {std::cos(Radians), std::sin(Radians), -std::sin(Radians), std::cos(Radians), 0, 0};
}

TMatrix Inverse(const TMatrix& M)
{
    // An infinite or NaN determinant gives the identity too, so a caller that must tell this from
    // a true inverse has to look at the determinant itself.
    const double Det = M.Determinant();
    if (Det == 0 || !std::isfinite(Det))
        return {};
    return {M.D / Det, -M.B / Det, -M.C / Det, M.A / Det, (M.C * M.F - M.D * M.E) / Det, (M.B * M.E - M.A * M.F) / Det};
}

bool ParseTransform(std::string_view Text, TMatrix& Result)
{
    TMatrix Matrix;
    std::size_t Pos = SkipSpaces(Text, 0);
    while (Pos < Text.size()) {
        const std::size_t NameStart = Pos;
        while (Pos < Text.size() && ascii::IsLetter(Text[Pos]))
            ++Pos;
        const std::string_view Name = Text.substr(NameStart, Pos - NameStart);
        Pos = SkipSpaces(Text, Pos);
        if (Pos >= Text.size() || Text[Pos] != '(')
            return false;
        Pos = SkipSpaces(Text, Pos + 1);
        // Arguments left out stay zero, which translate and rotate rely on: translate(5) shifts by
        // 5 along x only, and rotate(90) turns about the origin. For scale the missing factor is
        // the first one again, so Count decides there.
        std::array<double, 6> Args{};
        int Count = 0;
        // Reaching the end of the text does not end this loop: ReadNumber then finds nothing, and
        // a list without its closing parenthesis is rejected.
        while (Pos >= Text.size() || Text[Pos] != ')') {
            // The limit on Count keeps a seventh number from being stored past the end of Args.
            const auto Number = Count < 6 ? ReadNumber(Text, Pos) : std::nullopt;
            if (!Number)
                return false;
            Args[Count++] = *Number;
            const std::size_t After = Pos;
            Pos = SkipCommaSpaces(Text, Pos);
            // A comma stands between two numbers, never before the parenthesis.
            if (Pos < Text.size() && Text[Pos] == ')' && Text.substr(After, Pos - After).find(',') != std::string_view::npos)
                return false;
        }
        ++Pos;
        TMatrix Step;
        const double Radians = Args[0] * std::numbers::pi / 180;
        if (Name == "matrix" && Count == 6)
            Step = {Args[0], Args[1], Args[2], Args[3], Args[4], Args[5]};
        else if (Name == "translate" && (Count == 1 || Count == 2))
            Step = Translation(Args[0], Args[1]);
        else if (Name == "scale" && (Count == 1 || Count == 2))
            Step = Scaling(Args[0], Count == 2 ? Args[1] : Args[0]);
        else if (Name == "rotate" && (Count == 1 || Count == 3))
            Step = Translation(Args[1], Args[2]) * Rotation(Args[0]) * Translation(-Args[1], -Args[2]);
        else if (Name == "skewX" && Count == 1)
            Step = {1, 0, std::tan(Radians), 1, 0, 0};
        else if (Name == "skewY" && Count == 1)
            Step = {1, std::tan(Radians), 0, 1, 0, 0};
        else
            return false;
        // Multiplied on the right, so the last transform listed is the first to act on a point:
        // translate(10 0) scale(2) takes x = 3 to 6 and then to 16.
        Matrix = Matrix * Step;
        const std::size_t After = Pos;
        Pos = SkipCommaSpaces(Text, Pos);
        // A comma after the last transform has nothing to separate, so it makes the list
        // malformed.
        if (Pos >= Text.size() && Text.substr(After).find(',') != std::string_view::npos)
            return false;
    }
    Result = Matrix;
    return true;
}

bool ParseCssTransform(std::string_view Text, TMatrix& Result)
{
    std::size_t Pos = SkipSpaces(Text, 0);
    if (Text.substr(Pos, 4) == "none" && OnlySpacesFrom(Text, Pos + 4)) {
        Result = {};
        return true;
    }
    // Rewritten as the transform attribute's list: units taken off their numbers, the
    // one-axis functions as their two-axis forms.
    std::string List;
    // scaleX(a) is scale(a 1): its second factor goes before its parenthesis closes.
    bool ScaleX = false;
    while (Pos < Text.size()) {
        const char C = Text[Pos];
        // Must come before the parenthesis is copied below, so that scaleX(2) becomes scale(2 1);
        // without the 1 it would read as scale(2), which scales both axes.
        if (C == ')' && ScaleX) {
            List += " 1";
            ScaleX = false;
        }
        if (ascii::IsLetter(C)) {
            const std::size_t Start = Pos;
            while (Pos < Text.size() && ascii::IsLetter(Text[Pos]))
                ++Pos;
            const std::string_view Name = Text.substr(Start, Pos - Start);
            const bool OneAxis = Name == "translateX" || Name == "translateY" || Name == "scaleX" || Name == "scaleY";
            List += OneAxis ? Name.substr(0, Name.size() - 1) : Name;
            ScaleX = Name == "scaleX";
            // Here the fixed value goes first, so the opening parenthesis is consumed and written
            // together with it: translateY(5px) becomes translate(0 5), and scaleY(3) becomes
            // scale(1 3).
            if (Name == "translateY" || Name == "scaleY") {
                Pos = SkipSpaces(Text, Pos);
                if (Pos >= Text.size() || Text[Pos] != '(')
                    return false;
                List += Name == "translateY" ? "(0 " : "(1 ";
                ++Pos;
            }
            continue;
        }
        std::size_t End = Pos;
        // Reads through End, so Pos still points at the current character when no number starts
        // there and it has to be copied as it stands.
        if (const auto Number = ReadNumber(Text, End)) {
            std::size_t UnitEnd = End;
            while (UnitEnd < Text.size() && ascii::IsLetter(Text[UnitEnd]))
                ++UnitEnd;
            const std::string_view Unit = Text.substr(End, UnitEnd - End);
            const auto Value = Unit == "px" ? Number : Degrees(*Number, Unit);
            if (!Value)
                return false;
            // 17 significant digits tell any two doubles apart, and the longest such text, 24
            // characters, fits with its terminator.
            char Digits[32];
            List.append(Digits, static_cast<std::size_t>(std::snprintf(Digits, sizeof Digits, "%.17g", *Value)));
            Pos = UnitEnd;
            continue;
        }
        if (C == '%')
            return false;
        List += C;
        ++Pos;
    }
    return ParseTransform(List, Result);
}

} // namespace quillmere::detail
