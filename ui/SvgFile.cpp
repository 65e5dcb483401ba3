#include "SvgFile.h"

#include <quillmere/SvgXmlConverter.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {

namespace {

[[noreturn]] void ThrowPathError(const char* What, const QString& Path)
{
    throw EPathError(QStringLiteral("%1\n[%2]").arg(QLatin1String(What), Path).toStdString());
}

[[noreturn]] void ThrowOpenError(const QString& Path, const QString& Reason)
{
    throw EFileOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Path, Reason).toStdString());
}

[[noreturn]] void ThrowOpenError(const QString& Path, int Error)
{
    ThrowOpenError(Path, QString::fromLocal8Bit(std::strerror(Error)));
}

// Tells apart the ways a path can fail before any byte is read, so the user learns
// whether the folder or only the file is missing.
void CheckPath(const QString& Path)
{
    if (Path.isEmpty())
        throw EPathError("Path is empty");
    // A NUL would end the message where it stands, so it is shown as "\0".
    if (Path.contains(QChar(u'\0')))
        ThrowPathError("Invalid characters in path", QString(Path).replace(QChar(u'\0'), QStringLiteral("\\0")));
    struct stat Info {};
    if (::stat(QFile::encodeName(Path).constData(), &Info) == 0) {
        if (S_ISDIR(Info.st_mode))
            ThrowPathError("The specified file was not found", Path);
        return;
    }
    if (errno != ENOENT && errno != ENOTDIR)
        return;
    struct stat FolderInfo {};
    const QByteArray Folder = QFile::encodeName(QFileInfo(Path).absolutePath());
    if (::stat(Folder.constData(), &FolderInfo) != 0 || !S_ISDIR(FolderInfo.st_mode))
        ThrowPathError("The specified path was not found", Path);
    ThrowPathError("The specified file was not found", Path);
}

const QString NotRegular = QStringLiteral("Not a regular file");

std::string ReadBytes(const QString& Path)
{
    // Opened without waiting, since opening a FIFO for reading waits for a writer; QFile then owns it.
    const int Fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        ThrowOpenError(Path, errno);
    QFile File;
    File.open(Fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    struct stat Info {};
    if (::fstat(Fd, &Info) != 0)
        ThrowOpenError(Path, errno);
    if (!S_ISREG(Info.st_mode))
        ThrowOpenError(Path, NotRegular);
    const auto Limit = static_cast<std::size_t>(DefaultMaxInputSize);
    const auto TooLarge = [&] {
        ThrowOpenError(Path, QStringLiteral("Larger than the limit of %1 MiB").arg(DefaultMaxInputSize >> 20));
    };
    if (static_cast<std::uint64_t>(Info.st_size) > DefaultMaxInputSize)
        TooLarge();
    // Sized by the file, and one byte more, which tells a file that grew past the limit.
    std::string Bytes(static_cast<std::size_t>(Info.st_size) + 1, '\0');
    std::size_t Got = 0;
    for (;;) {
        if (Got == Bytes.size()) {
            if (Got > Limit)
                TooLarge();
            Bytes.resize(std::min(std::max(2 * Got, std::size_t(1) << 16), Limit + 1));
        }
        const qint64 Read = File.read(Bytes.data() + Got, static_cast<qint64>(Bytes.size() - Got));
        if (Read < 0)
            ThrowOpenError(Path, File.errorString());
        if (Read == 0)
            break;
        Got += static_cast<std::size_t>(Read);
    }
    if (Got > Limit)
        TooLarge();
    Bytes.resize(Got);
    return Bytes;
}

} // namespace

void CheckReadablePath(const QString& Path)
{
    CheckPath(Path);
}

std::string ReadRegularFile(const QString& Path)
{
    CheckPath(Path);
    return ReadBytes(Path);
}

std::string ReadSvgFile(const QString& Path)
{
    return DecodeSvgBytes(ReadRegularFile(Path));
}

void CheckNotSpecialFile(const QString& Path)
{
    struct stat Info {};
    if (::stat(QFile::encodeName(Path).constData(), &Info) == 0 && !S_ISREG(Info.st_mode) && !S_ISDIR(Info.st_mode))
        ThrowOpenError(Path, NotRegular);
}

} // namespace quillmere
