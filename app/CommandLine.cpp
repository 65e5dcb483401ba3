/*
 * Turns a command line into options, a list of SVGs and the places their drawables go, and words
 * the messages on stderr. ParseArguments runs first and either returns options that agree with
 * each other or ends the process, so the other functions take them as checked. ListSvgs then
 * expands folders. An input written as - stays in that form in the list, because OutputPathsOf has
 * to recognise it, and ReadPath turns it into a readable path separately. ReportFailure builds on
 * Warn and PrintError, and works inside a catch block.
 */
#include "CommandLine.h"
#include "Platform.h"

#include <quillmere/Ascii.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <string_view>

namespace quillmere::cli {

namespace {

constexpr const char* Usage =
    "Usage: quillmere-convert [OPTION]... SVG|FOLDER|-...\n"
    "       quillmere-convert --res DIR [--name NAME] [--background COLOR]\n"
    "                         [--scale PERCENT|fit] [--store-icon PATH] [OPTION]... SVG\n"
    "Writes the Android adaptive-icon drawables of each SVG:\n"
    "  NAME_Foreground.xml  the SVG's paths with their fill colours\n"
    "  NAME_Monochrome.xml  the same paths in white, for themed icons\n"
    "  NAME_Background.xml  a plain 108 x 108 square, white unless --background\n"
    "beside the SVG, or in DIR, each SVG's three together or none, once every SVG is\n"
    "converted. Prints each written file's path. What the drawables leave out of the\n"
    "SVG (shapes other than paths, strokes, transforms, styles, ...) is told on\n"
    "stderr, one warning a line.\n"
    "A FOLDER stands for the *.svg directly in it, in name order; - reads standard\n"
    "input. The drawables of - and of a device or a file under /dev, /proc or /sys\n"
    "(/dev/stdin, <(...)) go into the current folder unless --output-dir.\n"
    "\n"
    "  --fill COLOR        colour of paths without a fill: #RRGGBB or a colour name\n"
    "                      as the window lists it (\"Red\", \"Money Green\"); default Black\n"
    "  --output-dir DIR    write the drawables into DIR, made if missing\n"
    "  --read svg|text     read the SVG as SVG (shapes, styles, transforms, strokes,\n"
    "                      gradients, clips) or search its text for path tags\n"
    "                      (the default)\n"
    "  --precision N       significant digits of the numbers --read svg writes\n"
    "                      (1 to 17); default 5\n"
    "  --strict            an SVG with warnings fails: nothing is written for it\n"
    "  --quiet             no warnings\n"
    "  --force             replace read-only drawables too\n"
    "  --max-input-size SIZE  refuse SVGs larger than SIZE bytes (K, M, G: KiB, MiB,\n"
    "                      GiB); default 256M\n"
    "  --background COLOR  colour of the background layer, as --fill; default White\n"
    "  --scale PERCENT|fit the artwork scaled about the canvas centre; default 100.\n"
    "                      fit: as large as the painted picture (fills, and strokes\n"
    "                      with their width) goes inside the 66 dp safe zone, the\n"
    "                      circle at the centre no launcher mask cuts\n"
    "  --monochrome silhouette|tones\n"
    "                      the themed icon's layer: one white silhouette, or each\n"
    "                      colour in a tone of its own (darker more opaque); tones\n"
    "                      needs --read svg, whose default it is\n"
    "\n"
    "  --res DIR           put the icon into the Android resource folder DIR instead:\n"
    "                      drawable/NAME_{foreground,monochrome,background}.xml,\n"
    "                      mipmap-anydpi-v26/NAME.xml and NAME_round.xml, the legacy\n"
    "                      mipmap-*dpi/NAME.png and NAME_round.png, and the store icon\n"
    "                      NAME-playstore.png beside DIR\n"
    "  --name NAME         the icon's resource name; default ic_launcher. Without\n"
    "                      --res: the name of the drawables of -; default stdin\n"
    "  --store-icon PATH   write the 512 x 512 store icon to PATH\n"
    "\n"
    "  -h, --help          show this help\n"
    "  --version           show the version\n"
    "\n"
    "After several SVGs a summary line tells how many were converted, how many of\n"
    "those had warnings, and how many failed.\n"
    "Exit status: 0 all converted, 1 an input failed, 2 wrong usage.\n";

// "#RRGGBB" or a listed colour's name, as the same value the window's pick delivers.
std::optional<quillmere::TColor> ParseColor(std::string_view Text)
{
    // Both the length and the # must match to be read as hex. Other text, a short form such as
    // "#F80" included, goes to the name lookup below.
    if (Text.size() == 7 && Text[0] == '#') {
        int Rgb[3];
        for (int I = 0; I < 3; ++I) {
            // For I = 0, 1, 2 the digit pairs sit at 1-2, 3-4 and 5-6. HexDigitValue is negative
            // for a character that is no hex digit, so both halves are checked before they are
            // combined.
            const int High = quillmere::ascii::HexDigitValue(Text[1 + 2 * I]);
            const int Low = quillmere::ascii::HexDigitValue(Text[2 + 2 * I]);
            if (High < 0 || Low < 0)
                return std::nullopt;
            Rgb[I] = High * 16 + Low;
        }
        // Red goes into the lowest byte and blue into the highest, the reverse of the written
        // order: "#FF8000" gives 255, 128 and 0, which become 0x0080FF.
        return Rgb[0] | (Rgb[1] << 8) | (Rgb[2] << 16);
    }
    return quillmere::FindNamedColor(Text);
}

// "1000", "64K", "256M", "1G" (binary multiples, an optional "iB" or "B" after the letter).
std::optional<std::uint64_t> ParseSize(std::string_view Text)
{
    // Digits come first, then at most one unit. Signs, spaces and fractions are refused, because
    // the digit loop stops at them and what is left is no unit.
    std::uint64_t Value = 0;
    std::size_t I = 0;
    for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I) {
        // Tested before the multiplication, since unsigned overflow would wrap silently to a small
        // size. The bound leaves room for ten times the value plus any digit up to 9.
        if (Value > (UINT64_MAX - 9) / 10)
            return std::nullopt;
        Value = Value * 10 + static_cast<std::uint64_t>(Text[I] - '0');
    }
    // Without a digit, as in "K", there is no number. Zero is refused too, so it cannot be used to
    // mean "no limit".
    if (I == 0 || Value == 0)
        return std::nullopt;
    std::string_view Unit = Text.substr(I);
    int Shift = 0;
    if (!Unit.empty()) {
        const std::string_view Letters = "KMG";
        // Clearing bit 0x20 makes a lower-case letter upper-case, so "64k" equals "64K". The rest
        // of the unit is compared exactly: "64kiB" passes, "64KIB" does not, and neither does
        // "64B", as B is not one of the letters.
        const std::size_t Letter = Letters.find(static_cast<char>(Unit[0] & ~0x20));
        if (Letter == std::string_view::npos || !(Unit.size() == 1 || Unit.substr(1) == "iB" || Unit.substr(1) == "B"))
            return std::nullopt;
        // The position in "KMG" gives the power: K shifts by 10 bits, M by 20, G by 30. "256M"
        // becomes 256 << 20 = 268435456.
        Shift = 10 * static_cast<int>(Letter + 1);
    }
    // Bits shifted out at the top would be lost without a sign. With G the largest number accepted
    // is 17179869183, which is 2^34 - 1.
    if (Value > (UINT64_MAX >> Shift))
        return std::nullopt;
    return Value << Shift;
}

// "61", "61.5" or "61%" as a factor; nothing unless above 0 and at most 1000 %.
std::optional<double> ParsePercent(const std::string& Text)
{
    std::string Number = Text;
    // One % is dropped. A second one, as in "61%%", stays in the text and makes strtod stop before
    // the end, which is refused below.
    if (!Number.empty() && Number.back() == '%')
        Number.pop_back();
    // strtod by itself skips leading spaces and takes signs, "inf" and "nan". Requiring a digit or
    // a point first keeps those out.
    if (Number.empty() || !((Number[0] >= '0' && Number[0] <= '9') || Number[0] == '.'))
        return std::nullopt;
    char* End = nullptr;
    const double Percent = std::strtod(Number.c_str(), &End);
    // End must have reached the terminating zero, so "61x" fails, and so does a lone ".", where
    // strtod converts nothing and leaves End at the start. A number too large for a double comes
    // back infinite and is refused as well.
    if (*End != '\0' || !std::isfinite(Percent) || Percent <= 0 || Percent > 1000)
        return std::nullopt;
    return Percent / 100;
}

// Why Name cannot be the start of a file's name, as a phrase; empty when it can.
std::string FileNameProblem(const std::string& Name)
{
    // Each phrase completes the caller's sentence "invalid --name '...': it ...", so a new one has
    // to begin with a verb.
    if (Name.empty())
        return "is empty";
    if (Name.find('/') != std::string::npos)
        return "holds a /, which separates folders";
    if (Name == "." || Name == "..")
        return "names a folder";
    return {};
}

// Being noreturn, it lets callers go on after a failed check without a return: the optional they
// dereference next is known to hold a value.
[[noreturn]] void UsageError(const std::string& Message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", Program, Message.c_str(), Program);
    std::exit(2);
}

} // namespace

// Works in two passes. The loop takes arguments from left to right and checks each value by
// itself, a repeated value option replacing the earlier one. Rules between options come after the
// loop, so the order in which the user wrote them does not matter. --help and --version act when
// they are reached: a wrong option before them is still reported, one after them is not.
TOptions ParseArguments(int Argc, char** Argv)
{
    TOptions Options;
    bool OptionsEnded = false;
    for (int I = 1; I < Argc; ++I) {
        const std::string_view Arg = Argv[I];
        // A lone - is standard input and an empty argument counts as an input too. The empty test
        // must precede Arg[0]. After "--" all arguments land here, so a file named "-x.svg" can be
        // given.
        if (OptionsEnded || Arg.empty() || Arg[0] != '-' || Arg == "-") {
            Options.Inputs.emplace_back(Arg);
            continue;
        }
        if (Arg == "--") {
            OptionsEnded = true;
            continue;
        }
        if (Arg == "--help" || Arg == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        }
        if (Arg == "--force") {
            Options.Convert.Force = true;
            continue;
        }
        if (Arg == "--version") {
            std::printf("%s %s\n", Program, QUILLMERE_VERSION);
            std::exit(0);
        }
        // "--name VALUE" and "--name=VALUE" alike.
        const auto Value = [&](std::string_view Name) -> std::optional<std::string> {
            if (Arg == Name) {
                if (I + 1 >= Argc)
                    UsageError("option '" + std::string(Name) + "' needs a value");
                return std::string(Argv[++I]);
            }
            // The character after the name must be =, so "--filler=Red" is not taken for --fill.
            // The size test keeps that index inside Arg.
            if (Arg.starts_with(Name) && Arg.size() > Name.size() && Arg[Name.size()] == '=')
                return std::string(Arg.substr(Name.size() + 1));
            return std::nullopt;
        };
        if (const auto Fill = Value("--fill")) {
            const auto Color = ParseColor(*Fill);
            if (!Color)
                UsageError("unknown colour '" + *Fill + "' (use #RRGGBB or a colour name such as Red)");
            // clNone gets a message of its own because the name was understood, but paths need a
            // colour to be drawn in.
            if (*Color == quillmere::clNone)
                UsageError("--fill cannot be '" + *Fill + "': paths without a fill of their own are drawn in a colour "
                           "(use #RRGGBB or a colour name such as Black)");
            Options.Convert.FillColor = *Color;
        } else if (const auto Dir = Value("--output-dir")) {
            if (Dir->empty())
                UsageError("--output-dir needs a folder");
            Options.OutputDir = *Dir;
        } else if (const auto Reading = Value("--read")) {
            if (*Reading != "svg" && *Reading != "text")
                UsageError("unknown reading '" + *Reading + "' (use svg or text)");
            Options.Convert.Reading = *Reading == "svg" ? quillmere::TReading::Svg : quillmere::TReading::Text;
        } else if (const auto Digits = Value("--precision")) {
            int Count = 0;
            const auto [End, Error] = std::from_chars(Digits->data(), Digits->data() + Digits->size(), Count);
            // from_chars stops at the first character it cannot use, so "5x" yields 5 without an
            // error; comparing End with the end of the text catches that. A number too large for
            // int sets Error.
            if (Error != std::errc() || End != Digits->data() + Digits->size() || Count < 1 || Count > 17)
                UsageError("invalid precision '" + *Digits + "' (use a number of digits from 1 to 17)");
            Options.Convert.Precision = Count;
        } else if (Arg == "--strict") {
            Options.Convert.Strict = true;
        } else if (Arg == "--quiet") {
            Options.Quiet = true;
        } else if (const auto Size = Value("--max-input-size")) {
            const auto Bytes = ParseSize(*Size);
            if (!Bytes)
                UsageError("invalid size '" + *Size + "' (use a number of bytes, or one with K, M or G)");
            Options.Convert.MaxInputSize = *Bytes;
        } else if (const auto Res = Value("--res")) {
            Options.ResDir = *Res;
        } else if (const auto Name = Value("--name")) {
            // Kept as written for now: which rules the name must meet depends on --res, which may
            // still follow.
            Options.Name = *Name;
        } else if (const auto Background = Value("--background")) {
            const auto Color = ParseColor(*Background);
            if (!Color)
                UsageError("unknown colour '" + *Background + "' (use #RRGGBB or a colour name such as White)");
            if (*Color == quillmere::clNone)
                UsageError("--background cannot be '" + *Background + "': the background layer is one colour "
                           "(use #RRGGBB or a colour name such as White)");
            Options.Convert.BackgroundColor = *Color;
        } else if (const auto Scale = Value("--scale")) {
            if (*Scale == "fit") {
                Options.Convert.FitSafeZone = true;
            } else if (const auto Factor = ParsePercent(*Scale)) {
                Options.Convert.Scale = *Factor;
            } else {
                UsageError("invalid --scale '" + *Scale + "' (use a percentage above 0 and at most 1000, or fit)");
            }
        } else if (const auto Monochrome = Value("--monochrome")) {
            if (*Monochrome != "silhouette" && *Monochrome != "tones")
                UsageError("unknown monochrome '" + *Monochrome + "' (use silhouette or tones)");
            Options.Convert.Monochrome = *Monochrome == "tones" ? TMonochrome::Tones : TMonochrome::Silhouette;
        } else if (const auto StoreIcon = Value("--store-icon")) {
            if (StoreIcon->empty())
                UsageError("--store-icon needs a file name");
            Options.Export.StoreIconPath = *StoreIcon;
            // Remembered by its spelling, so that the check after the loop can name the option if
            // --res never came.
            Options.ExportOnly.emplace_back("--store-icon");
        } else {
            UsageError("unknown option '" + std::string(Arg) + "'");
        }
    }
    if (Options.Inputs.empty())
        UsageError("no SVG file given");
    // Without --read the reading is text, so --monochrome tones alone is refused as well.
    if (Options.Convert.Monochrome == TMonochrome::Tones && Options.Convert.Reading == TReading::Text)
        UsageError("--monochrome tones needs --read svg: the text reading keeps no colours apart");
    // With --res the name must be a valid Android resource name and moves into the export's
    // options, which otherwise keep their default. Without --res it is the start of a file name,
    // held to the looser rules of FileNameProblem.
    if (Options.Name && Options.ResDir) {
        if (const std::string Problem = quillmere::ResourceNameProblem(*Options.Name); !Problem.empty())
            UsageError("invalid --name '" + *Options.Name + "': a resource name " + Problem);
        Options.Export.Name = *Options.Name;
    } else if (Options.Name) {
        // One - anywhere among the inputs is enough. Other SVGs given beside it keep their own
        // names, as OutputPathsOf uses the name for - alone.
        if (std::find(Options.Inputs.begin(), Options.Inputs.end(), StdinInput) == Options.Inputs.end())
            UsageError("option '--name' needs --res DIR or the input -");
        if (const std::string Problem = FileNameProblem(*Options.Name); !Problem.empty())
            UsageError("invalid --name '" + *Options.Name + "': it " + Problem);
    }
    if (Options.ResDir) {
        if (Options.ResDir->empty())
            UsageError("--res needs a folder");
        if (Options.OutputDir)
            UsageError("--res and --output-dir cannot be used together");
        // Counts the inputs as written. One folder passes here even if it holds several SVGs; the
        // export program counts again after ListSvgs has expanded it.
        if (Options.Inputs.size() > 1)
            UsageError("--res takes one SVG, " + std::to_string(Options.Inputs.size()) + " given");
    } else if (!Options.ExportOnly.empty()) {
        UsageError("option '" + Options.ExportOnly.front() + "' needs --res DIR");
    }
    return Options;
}

// Keeps the order of the command line, and duplicates with it. A folder that fails adds an error
// and the loop goes on, so the caller decides: the batch converts the rest, the export stops.
TSvgList ListSvgs(const TOptions& Options)
{
    TSvgList List;
    for (const std::string& Input : Options.Inputs) {
        std::error_code Error;
        const std::filesystem::path InputPath = quillmere::platform::FsPath(Input);
        // The overload with Error does not throw. A path that does not exist is no folder, so it
        // is listed as an SVG and fails later, when it is read. A folder really named - has to be
        // given as "./-".
        if (Input == StdinInput || !std::filesystem::is_directory(InputPath, Error)) {
            List.Svgs.push_back(Input);
            continue;
        }
        std::vector<std::string> Names;
        // A folder that cannot be opened sets Error in the constructor, and the condition then
        // skips the body. The increment reports through the same variable, which ends the loop.
        for (std::filesystem::directory_iterator Entry(InputPath, Error), End; !Error && Entry != End;
             Entry.increment(Error)) {
            const std::string Name = quillmere::platform::Utf8Of(Entry->path().filename());
            // More than four characters means something stands before ".svg" and keeps the substr
            // in range. The folder test comes last, so it is made just for names that already fit.
            if (Name.size() > 4 && Name[0] != '.' && ascii::EqualsIgnoringCase(std::string_view(Name).substr(Name.size() - 4), ".svg") &&
                !Entry->is_directory(Error))
                Names.push_back(Name);
            // A failed look at one entry must not end the listing. The increment that follows sets
            // Error anew if the listing itself fails.
            Error.clear();
        }
        // Names gathered before a listing broke off are dropped, so a folder is never converted in
        // part without notice.
        if (Error) {
            List.Errors.push_back("Cannot open folder \"" + Input + "\". " + Error.message());
            continue;
        }
        if (Names.empty()) {
            List.Errors.push_back("The folder \"" + Input + "\" holds no SVG file");
            continue;
        }
        // The file system returns entries in no particular order. The comparison is by bytes:
        // "B.svg" comes before "a.svg", and "icon10.svg" before "icon2.svg".
        std::sort(Names.begin(), Names.end());
        // Input.back() needs a non-empty string, which holds here because an empty path is not a
        // folder. Both "icons" and "icons/" lead to "icons/a.svg".
        const std::string Folder = quillmere::platform::IsSeparator(Input.back()) ? Input : Input + "/";
        for (const std::string& Name : Names)
            List.Svgs.push_back(Folder + Name);
    }
    return List;
}

std::string ReadPath(const std::string& Input)
{
    return Input == StdinInput ? "/dev/stdin" : Input;
}

TOutputPaths OutputPathsOf(const std::string& Input, const TOptions& Options)
{
    // Comes first and needs the input as the user gave it, not the result of ReadPath. The added
    // ".svg" makes the name look like an SVG's file name: --name logo is handled as "logo.svg".
    if (Input == StdinInput)
        return quillmere::DeriveOutputPaths(Options.Name.value_or(StdinName) + ".svg", Options.OutputDir.value_or(""));
    // Tested before the system folders, so a folder the user chose also holds for an input such as
    // /dev/stdin.
    if (Options.OutputDir)
        return quillmere::DeriveOutputPaths(Input, *Options.OutputDir);
    if (quillmere::platform::IsSystemPlace(Input))
        return quillmere::DeriveOutputPaths(Input, "");
    return quillmere::DeriveOutputPaths(Input);
}

void Warn(const std::string& Svg, const quillmere::TReport& Report, const TOptions& Options)
{
    if (Options.Quiet || Report.empty())
        return;
    // One write for them all: stderr is unbuffered, and a batch warns about thousands of SVGs.
    std::string Lines;
    for (const quillmere::TFinding& Finding : Report)
        Lines += std::string(Program) + ": warning: " + Svg + ": " + quillmere::FormatFinding(Finding) + "\n";
    std::fputs(Lines.c_str(), stderr);
}

void PrintError(const std::string& Message)
{
    // stdout may still hold paths in its buffer while stderr writes at once. Flushing first keeps
    // the error behind the paths printed before it.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", Program, Message.c_str());
}

void ReportFailure(const std::string& Svg, const TOptions& Options)
{
    try {
        // Rethrows the exception the caller is handling, so that one list of handlers serves both
        // programs. Called outside a catch block, this would end the process through
        // std::terminate.
        throw;
    } catch (const quillmere::EStrictError& Error) {
        // The findings explain the refusal, so they come before it. --quiet silences them, but not
        // the error line itself.
        Warn(Svg, Error.Report, Options);
        PrintError(Error.what());
    } catch (const quillmere::EReadOnlyError& Error) {
        PrintError(std::string(Error.what()) + " (--force replaces it)");
    } catch (const quillmere::EIconConflictError& Error) {
        PrintError(std::string(Error.what()) + " (--force removes them)");
    } catch (const std::bad_alloc&) {
        PrintError("Not enough memory to convert \"" + Svg + "\"");
    } catch (const std::exception& Error) {
        PrintError(Error.what());
    }
}

} // namespace quillmere::cli
