/*
 * Opens an encrypted update package and unpacks single entries from it. OpenPackage drops the
 * package held before, has Decrypt find the marker and put the plain body into memory or a
 * temporary file, then has ReadTable split the table of contents into m_lines and set m_dataStart.
 * From then on the body is read through Window, which hides where it is kept. Both extraction
 * calls share Extract, which inflates or copies an entry into a Sink, so stream and file targets
 * differ only in how they write and start over. They need a successful OpenPackage first; without
 * one no index is valid.
 */
#include "services/update/PackageReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QIODevice>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "core/Blowfish.h"
#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/FileHelpers.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/SystemInfo.h"
#include "core/TextCompare.h"

namespace services {

using namespace core::literals;

namespace {

constexpr std::string_view kMarker = "SafeJov\r\n";
constexpr std::uint64_t kStubSize = 59000;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kCheckSize = 8;
constexpr std::size_t kTailSize = 8;
constexpr std::size_t kKeySize = 56;
constexpr std::size_t kReadPiece = 1 << 20;  // a multiple of the cipher block
constexpr std::size_t kInflatePiece = 4096;  // at most this much output per inflate call
constexpr std::size_t kFileWindow = 1 << 16;

// Closes the package file on each of Decrypt's many ways out. A failed open is held as -1 and not
// closed; copying is deleted so that no descriptor is closed twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads up to Size bytes at Offset; fewer only at the end of the file. -1 on a read error.
ssize_t ReadAt(int fd, char* data, std::size_t size, std::uint64_t offset) {
    // pread may deliver less than asked or be interrupted by a signal, so the loop goes on until
    // the buffer is full or the file ends. Callers can therefore take a short count as the end of
    // the file.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// The position right after the marker, searched from Start; -1 when the file has none.
std::int64_t FindMarkerEnd(int fd, std::uint64_t start) {
    std::string window;
    std::uint64_t windowStart = start;
    std::string piece(kFileWindow, '\0');
    for (;;) {
        // The window holds the bytes carried over from the last round, so the next unread byte
        // lies at windowStart plus its length.
        const ssize_t n = ReadAt(fd, piece.data(), piece.size(), windowStart + window.size());
        if (n <= 0) return -1;
        window.append(piece, 0, static_cast<std::size_t>(n));
        const std::size_t at = window.find(kMarker);
        if (at != std::string::npos) return static_cast<std::int64_t>(windowStart + at + kMarker.size());
        // The marker has 9 bytes, so the last 8 are kept in case it straddles two pieces. With a
        // search from 0, the first 65536 bytes leave windowStart at 65528; a marker at 65530 is
        // then found at 2 in the next window, and the result is 65528 + 2 + 9 = 65539.
        const std::size_t keep = std::min(window.size(), kMarker.size() - 1);
        windowStart += window.size() - keep;
        window.erase(0, window.size() - keep);
    }
}

// A decimal field of a table line; false when it is empty or no number.
bool ReadSize(const std::string& text, std::uint64_t* value) {
    // Eighteen digits stay below 10^18, which fits 64 bits, so stoull cannot throw here. Signs and
    // blanks are refused as well.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::stoull(text);
    return true;
}

std::string TabField(std::string_view line, int index) {
    if (index < 0) return {};
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) return {};
        start = tab + 1;
    }
    // A missing field and an empty last one both come out as "". In "a<TAB>b<TAB>c" index 1 starts
    // at 2 and ends before the tab at 3, giving "b".
    if (start >= line.size()) return {};
    const std::size_t tab = line.find('\t', start);
    return std::string(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
}

// The file name an entry is written to: the part of its name after the last "\", "/" or ":".
// None for a name with a ".." step, a name absolute on this system ("/..."), a drive-relative
// name ("C:x"), a control byte, or a part that is empty, "." or "..". A packer writes names such
// as "C:\Build\Orvanta.exe" or "Hjalp\manual.pdf", never these.
std::optional<std::string> EntryFileName(std::string_view name) {
    if (name.empty() || name.front() == '/') return std::nullopt;
    // "C:" alone, "C:x" and "C:/x" are refused here; "C:\x" passes, and its drive and folders are
    // cut off below.
    if (name.size() >= 2 && name[1] == ':' && (name.size() == 2 || name[2] != '\\')) return std::nullopt;
    std::size_t start = 0;
    for (;;) {
        // Each step is compared whole, the last one included, so "a\..\b" is refused while a name
        // such as "a..b" passes.
        const std::size_t end = name.find_first_of("\\/", start);
        if (name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "..")
            return std::nullopt;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (std::any_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 32 || byte == 127;
        }))
        return std::nullopt;
    // A name that ends in a separator, such as "Hjalp\", leaves an empty part and is refused
    // below.
    const std::size_t at = name.find_last_of("\\/:");
    const std::string_view part = at == std::string_view::npos ? name : name.substr(at + 1);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    return std::string(part);
}

}  // namespace

// Where an entry's bytes go; Restart drops what was written so far.
class PackageReader::Sink {
public:
    virtual ~Sink() = default;
    // False ends the extraction at once with kPackageStreamError.
    virtual bool Write(std::string_view data) = 0;
    // Called at most once per extraction, between a failed inflate attempt and the copy of the raw
    // bytes.
    virtual bool Restart() = 0;
};

std::string PackageErrorText(int code) {
    static const std::string_view kTexts[] = {
        "Fel 1 - Fil saknas.",
        "Fel 2 - Detta är inte en Safejovfil"_cp,
        "Fel 3 - KrypteringsID saknas.",
        "Fel 4 - Hittar inte Safejov Giro.",
        "Fel 5 - Felaktigt applikationslösenord."_cp,
        "Fel 6 - Systemfil saknas.",
        "Fel 7 - Systemfil saknas.",
        "Fel 8 - Systemfil saknas.",
        "Fel 9 - Applikationen är inte certifierad."_cp,
        "Fel 10 - Felaktigt användarlösenord."_cp,
        "Fel 11 - Felaktigt krypteringslösenord."_cp,
        "Fel 12 - Korrupt fil.",
        "Fel 13 - Kan inte läsa filen."_cp,
        "Fel 14 - Operation avbryten.",
        "Fel 15 - Kan inte ta bort tempfil.",
        "Fel 16 - Filen har ändrats eller är skadad."_cp,
        "Fel 17 - Tempfilfel.",
        "Fel 18 - Streamfel.",
    };
    // The bounds keep the index below within the 18 texts: -1 picks element 0 and -18 element 17.
    if (code > -1 || code < -18) return {};
    return std::string(kTexts[-code - 1]);
}

std::string PackageKey(std::string_view password, std::string_view keyMaterial) {
    // A three-character password grows 3, 6, 12, 24, 48, 96 and is cut to 56. If the key material
    // is empty too, the text stays empty, the doubling loop is skipped and each key byte becomes
    // 32.
    std::string text(password.empty() ? keyMaterial : password);
    while (!text.empty() && text.size() < kKeySize) text += text;
    if (text.size() > kKeySize) text.resize(kKeySize);
    // Byte i of a text counted from 1, 0 past its end (so byte 57 always counts 0).
    const auto byteAt = [](std::string_view s, std::size_t i) {
        return i <= s.size() ? static_cast<unsigned char>(s[i - 1]) : 0u;
    };
    std::string key(kKeySize, '\0');
    for (std::size_t k = 1; k <= kKeySize; ++k) {
        // Password byte 98 and material byte 66 give 164; a sum of 256 wraps to 0 and is stored as
        // 32. With 56-byte material the last key byte is 32 whatever the password, since both
        // sides are past their end.
        const unsigned sum = (byteAt(text, k + 1) + byteAt(keyMaterial, k + 1)) & 0xFFu;
        key[k - 1] = static_cast<char>(sum == 0 ? 32 : sum);
    }
    return key;
}

PackageReader::PackageReader(PackageValues values) : m_values(std::move(values)) {}

PackageReader::~PackageReader() { ClosePackage(); }

// Puts the members describing a package back to their empty state, so it may be called repeatedly
// and after a Decrypt that stopped halfway. Setting m_tempFd to -1 also turns Window back to
// m_memory.
void PackageReader::ClosePackage() {
    m_lines.clear();
    m_memory.reset();
    m_scratch.clear();
    if (m_tempFd >= 0) ::close(m_tempFd);
    m_tempFd = -1;
    if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_dataStart = 0;
    m_bodySize = 0;
}

int PackageReader::OpenPackage(std::string_view fileName, std::string_view password, bool useTempFile) {
    ClosePackage();
    // This value stands if the allocation in Decrypt throws, so a body too large for memory is
    // reported as a file error.
    int code = kPackageFileError;
    try {
        code = Decrypt(fileName, password, useTempFile);
    } catch (const std::bad_alloc&) {
        // No room for the body in memory.
    }
    if (code == 0) code = ReadTable();
    // Decrypt and ReadTable return early without tidying up; the temporary file and partial body
    // they leave are removed here.
    if (code < 0) {
        ClosePackage();
        return code;
    }
    return static_cast<int>(m_lines.size());
}

int PackageReader::Decrypt(std::string_view fileName, std::string_view password, bool useTempFile) {
    const FileDescriptor file(::open(core::DiskPath(fileName).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0) return kPackageNotPackage;
    std::uint64_t start = 0;
    if (fileName.size() >= 3 && core::SameTextAscii(fileName.substr(fileName.size() - 3), "exe")) {
        // The marker search starts behind the stub, so a file with nothing after it cannot be a
        // package. Other names are searched from byte 0.
        if (static_cast<std::uint64_t>(st.st_size) <= kStubSize) return kPackageNotPackage;
        start = kStubSize;
    }
    const std::int64_t markerEnd = FindMarkerEnd(file.get(), start);
    if (markerEnd < 0) return kPackageNotPackage;
    const std::uint64_t bodyStart = static_cast<std::uint64_t>(markerEnd) + kHeaderSize;

    core::Blowfish cipher;
    cipher.SetKey(PackageKey(password, m_values.keyMaterial));  // a weak key still decrypts
    // Kept outside the loop because CBC needs the last cipher block of one piece to decrypt the
    // first block of the next.
    core::Blowfish::Block chain = core::Blowfish::FoldIV(m_values.ivText);

    // The body as the file holds it when opened; a last short block only adds bytes that fall
    // into the dropped tail.
    const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    // A file that ends inside the header gives 0 instead of wrapping round. Nothing is decrypted
    // then, and ReadTable reports kPackageCorrupt.
    const std::uint64_t bodySize = fileSize > bodyStart ? fileSize - bodyStart : 0;
    std::unique_ptr<char[]> piece;
    if (useTempFile) {
        std::string path = core::DiskPath(core::TempFolder()) + "orvanta-package-XXXXXX";
        m_tempFd = ::mkstemp(path.data());  // mode 0600
        if (m_tempFd < 0) return kPackageFileError;
        // mkstemp has put the real name over the X's in path. It is remembered only after success,
        // so ClosePackage unlinks nothing but a file made here.
        m_tempPath = path;
        piece = std::make_unique_for_overwrite<char[]>(kReadPiece);
    } else {
        m_memory =
            std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(std::max<std::uint64_t>(bodySize, 1)));
    }
    for (std::uint64_t done = 0; done < bodySize;) {
        // A full piece is a whole number of 8-byte blocks, so only the last piece can end in a
        // partial block.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadPiece, bodySize - done));
        char* data = useTempFile ? piece.get() : m_memory.get() + done;
        const ssize_t n = ReadAt(file.get(), data, want, bodyStart + done);
        if (n < 0 || static_cast<std::size_t>(n) != want) return kPackageNotPackage;  // unreadable, or cut meanwhile
        // For a body of 21 bytes, 16 are decrypted and 5 left over. The usable size is 21 - 8 =
        // 13, so those 5 are never read as content; a remainder has at most 7 bytes, fewer than
        // the tail.
        const std::size_t whole = want / core::Blowfish::kBlockSize * core::Blowfish::kBlockSize;
        cipher.DecryptCbc(chain, reinterpret_cast<std::uint8_t*>(data), whole);
        // The check text is tested as soon as more than eight bytes were read.
        if (done == 0 && bodySize > kCheckSize && std::string_view(data, kCheckSize) != m_values.checkText)
            return kPackageWrongPassword;
        // The check text was compared before this write, so a wrong password puts no decrypted
        // bytes on disk.
        if (useTempFile && !core::WriteAllBytes(m_tempFd, std::string_view(data, whole))) return kPackageFileError;
        done += want;
    }
    m_bodySize = bodySize > kTailSize ? bodySize - kTailSize : 0;
    return 0;
}

// Returns at most maxSize bytes and often fewer, so callers advance by the size they got. With a
// temporary file the view points into m_scratch and holds only until the next call; a read error
// there looks like the end of the body, an empty view.
std::string_view PackageReader::Window(std::uint64_t offset, std::size_t maxSize) {
    if (offset >= m_bodySize) return {};
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(maxSize, m_bodySize - offset));
    if (m_tempFd < 0) return std::string_view(m_memory.get() + offset, size);
    m_scratch.resize(std::min(size, kFileWindow));
    const ssize_t n = ReadAt(m_tempFd, m_scratch.data(), m_scratch.size(), offset);
    return n <= 0 ? std::string_view() : std::string_view(m_scratch.data(), static_cast<std::size_t>(n));
}

int PackageReader::ReadTable() {
    std::string table;
    std::uint64_t at = kCheckSize;
    for (;;) {
        // Starts behind the check text. The mark may lie several windows on, so the pieces are
        // joined before lines are split and a line may cross a window border.
        const std::string_view window = Window(at, kFileWindow);
        if (window.empty()) return kPackageCorrupt;  // no end mark
        const std::size_t mark = window.find('\xFF');
        if (mark != std::string_view::npos) {
            table.append(window.substr(0, mark));
            at += mark + 1;
            break;
        }
        table.append(window);
        at += window.size();
    }
    if (table.empty()) return kPackageCorrupt;
    // The mark was found inside the body, so m_dataStart is at most m_bodySize and Extract can
    // subtract the two without wrapping.
    m_dataStart = at;
    // CR LF, CR or LF ends a line; a break at the very end starts no further line.
    std::size_t start = 0;
    // "A", CR LF, CR LF, "B" gives three lines, the middle one empty. Empty lines are kept so that
    // later entries hold their index; extracting one gives kPackageNoEntry. A table that is not
    // empty yields at least one line, which IsOpen relies on.
    while (start < table.size()) {
        const std::size_t end = table.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            m_lines.push_back(table.substr(start));
            break;
        }
        m_lines.push_back(table.substr(start, end - start));
        start = end + (table[end] == '\r' && end + 1 < table.size() && table[end + 1] == '\n' ? 2 : 1);
    }
    return 0;
}

std::string PackageReader::GetEntryField(int fieldIndex, int entryIndex) const {
    if (entryIndex < 0 || static_cast<std::size_t>(entryIndex) >= m_lines.size()) return {};
    return TabField(m_lines[static_cast<std::size_t>(entryIndex)], fieldIndex);
}

int PackageReader::Extract(int index, Sink& sink) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_lines.size() ||
        m_lines[static_cast<std::size_t>(index)].empty())
        return kPackageNoEntry;
    const std::string& line = m_lines[static_cast<std::size_t>(index)];
    std::uint64_t offset = 0, stored = 0, size = 0;
    if (!ReadSize(TabField(line, 1), &offset) || !ReadSize(TabField(line, 2), &stored) ||
        !ReadSize(TabField(line, 4), &size))
        return kPackageNoEntry;
    // The offset is compared first so that the subtraction cannot wrap: with 1000 bytes of data,
    // offset 900 and stored size 200 fail because only 100 remain. The size must fit an int
    // because it is returned as one, negative values being errors.
    const std::uint64_t dataSize = m_bodySize - m_dataStart;
    if (offset > dataSize || stored > dataSize - offset || size > static_cast<std::uint64_t>(INT_MAX))
        return kPackageDamaged;
    const std::uint64_t begin = m_dataStart + offset;
    const std::uint64_t end = begin + stored;

    // Inflate at most 4096 bytes at a time and no more than the entry's size, then make sure the
    // stream ends there (its checksum read) and nothing more would come out.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return kPackageDamaged;
    std::uint64_t fed = begin;
    // Fetches new input only once zlib has used up the old, since Window may overwrite the buffer
    // next_in points to. After a read error avail_in stays 0, inflate makes no progress and the
    // loop ends.
    const auto refill = [&] {
        if (zs.avail_in > 0 || fed >= end) return;
        const std::string_view window =
            Window(fed, static_cast<std::size_t>(std::min<std::uint64_t>(end - fed, 1u << 30)));
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(window.data()));
        zs.avail_in = static_cast<uInt>(window.size());
        fed += window.size();
    };
    char out[kInflatePiece];
    std::uint64_t written = 0;
    bool whole = false;
    bool writeFailed = false;
    for (;;) {
        // An entry of 5000 bytes is asked for as 4096, then 904. If the stream has not ended by
        // then, ask is 0 and the one spare byte gives inflate room to reach the end; a byte
        // landing there proves the stream too long.
        const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(kInflatePiece, size - written));
        char spare;
        zs.next_out = reinterpret_cast<Bytef*>(ask > 0 ? out : &spare);
        zs.avail_out = static_cast<uInt>(ask > 0 ? ask : 1);
        refill();
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = (ask > 0 ? ask : 1) - zs.avail_out;
        if (ask == 0 && produced > 0) break;  // more than the entry's size
        if (produced > 0) {
            if (!sink.Write(std::string_view(out, produced))) {
                // Leaves by break, not return, so that inflateEnd still frees zlib's state.
                writeFailed = true;
                break;
            }
            written += produced;
        }
        if (rc == Z_STREAM_END) {
            whole = written == size;
            break;
        }
        if (rc != Z_OK) break;                                       // damaged, or the input ran out
        if (produced == 0 && zs.avail_in == 0 && fed >= end) break;  // cut short
    }
    inflateEnd(&zs);
    // Tested before the raw copy, so a target that refused a write is not tried again.
    if (writeFailed) return kPackageStreamError;
    if (whole) return static_cast<int>(written);
    // Equal sizes are the only sign of an entry stored unpacked. Inflating is tried first, so a
    // complete zlib stream whose packed and unpacked sizes happen to match is still unpacked.
    if (stored != size) return kPackageDamaged;

    // Stored as it is.
    if (!sink.Restart()) return kPackageStreamError;
    for (std::uint64_t at = begin; at < end;) {
        const std::string_view window =
            Window(at, static_cast<std::size_t>(std::min<std::uint64_t>(end - at, kFileWindow)));
        if (window.empty()) return kPackageDamaged;
        if (!sink.Write(window)) return kPackageStreamError;
        at += window.size();
    }
    return static_cast<int>(size);
}

int PackageReader::ExtractEntryToStream(int index, QIODevice& stream) {
    class StreamSink : public Sink {
    public:
        explicit StreamSink(QIODevice& device) : m_device(device), m_start(device.pos()) {}
        bool Write(std::string_view data) override {
            return m_device.write(data.data(), static_cast<qint64>(data.size())) == static_cast<qint64>(data.size());
        }
        // Going back without truncating is enough: the inflate attempt wrote at most the entry's
        // size, and a complete raw copy writes exactly that many bytes over it.
        bool Restart() override { return m_device.seek(m_start); }

    private:
        QIODevice& m_device;
        qint64 m_start;
    };
    if (!stream.isWritable()) return kPackageStreamError;
    StreamSink sink(stream);
    const int result = Extract(index, sink);
    if (result < 0) return result;
    if (!stream.seek(0)) return kPackageStreamError;
    // This counts what the stream held before as well: an entry of 50 bytes appended to 100 gives
    // 150.
    return static_cast<int>(std::min<qint64>(stream.size(), INT_MAX));
}

int PackageReader::ExtractEntry(int index, std::string& folder) {
    // Extract checks this too, but here it comes before the folder is filled in, so a bad index
    // leaves the caller's folder unchanged.
    if (index < 0 || static_cast<std::size_t>(index) >= m_lines.size() ||
        m_lines[static_cast<std::size_t>(index)].empty())
        return kPackageNoEntry;
    if (folder.empty()) folder = core::TempFolder();
    const std::optional<std::string> name = EntryFileName(GetEntryField(0, index));
    const std::optional<std::string> target = name ? core::PathInside(folder, *name) : std::nullopt;
    if (!target) return kPackageFileError;

    // Written beside the target and put in its place only when whole.
    class FileSink : public Sink {
    public:
        explicit FileSink(core::FileReplacement& file) : m_file(file) {}
        bool Write(std::string_view data) override { return m_file.Write(data); }
        bool Restart() override { return m_file.Restart(); }

    private:
        core::FileReplacement& m_file;
    };
    core::FileReplacement file(*target, core::FileKind::Ordinary);
    if (!file.Begin()) return kPackageFileError;
    FileSink sink(file);
    int result = Extract(index, sink);
    // The sink is a file here, so a failed write is reported as a file error, not a stream error.
    if (result == kPackageStreamError) result = kPackageFileError;
    if (result < 0) return result;  // the replacement is dropped with `file`
    if (!file.Commit()) return kPackageFileError;
    // Each time by itself, so one that does not read leaves only itself unchanged. The creation
    // time cannot be set here.
    for (const std::string& times : {"\t" + GetEntryField(6, index), "\t\t" + GetEntryField(7, index)}) {
        // Done after Commit, when the target is the new file. A time that does not convert is
        // swallowed, and the result stays the entry's size.
        try {
            core::SetFileTimesText(*target, times);
        } catch (const core::ConvertError&) {
        }
    }
    return result;
}

}  // namespace services
