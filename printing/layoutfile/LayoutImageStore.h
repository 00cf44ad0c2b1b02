// The pictures embedded in the loaded layout files, kept in memory while the print engine prints
// from them. One store belongs to one print engine (the program's and the signature-pad
// plug-in's each own theirs); it is used on that engine's thread only.
//
// The index holds one line per stored picture: name, TAB, decimal offset, TAB, decimal size
// (bytes into the data). Names are Windows-1252 and compare ignoring case; the first matching
// line wins, so a name stored twice keeps its first bytes until the store is emptied.
#pragma once

#include <QByteArray>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

class LayoutImageStore {
public:
    /// Empties the index, the data and the found-picture buffer.
    void Clear();
    bool IsEmpty() const { return m_index.empty(); }

    /// Appends one index line and the bytes; the offset is the data size before the append.
    void StoreLayoutImage(std::string_view name, QByteArrayView bytes);
    /// Looks Name up; when found the found-picture buffer receives a copy of its bytes. False
    /// when the store is empty, the name is absent or its bytes cannot all be copied.
    bool FindLayoutImage(std::string_view name);

    /// The bytes of the picture last found (empty before the first successful look-up).
    const QByteArray& FoundPicture() const { return m_found; }
    const std::vector<std::string>& IndexLines() const { return m_index; }
    const QByteArray& Data() const { return m_data; }

private:
    std::vector<std::string> m_index;
    QByteArray m_data;
    QByteArray m_found;
};

}  // namespace printing
