// Cuts the readings of one reader out of the chunks its port delivers, by the reader's interface
// (kinds "Generic Mag", "Generic", the interface "Skankod Mag", "Bar", "EM" and plain readers).
// Each reader has its own framer, so interleaved data of two readers never mix. Readings that end
// by silence use an end-of-reading timer given from outside: the framer asks it to start or stop
// and is told by TimerFired when the interval passed. Texts are Windows-1252 bytes.
//
// What a reader sends costs time in proportion to its size, whatever it is: a chunk is searched
// for the stop mark only where it is new (with the mark's length before it), so a reading is
// delivered only for a stop mark that arrived with the chunk (a reader's noise after a card never
// delivers that card again), at most kMaxPendingBytes are kept (the oldest go first; "log.txt"
// says so once per reader), and a reading that ends by silence, whose interval starts again with
// every chunk, ends at the latest kMaxSilentReadingMs (or its interval, when longer) after its
// first chunk, even while the reader keeps sending.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "capture/readers/ReaderInterface.h"

namespace capture {

/// The end-of-reading timer a framer drives: a single-shot interval in milliseconds.
class ReaderTimer {
public:
    virtual ~ReaderTimer() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    /// A steady clock in milliseconds, which the framer reads to bound a reading's time.
    virtual std::int64_t NowMs() const;
};

/// The silence interval of a "Timer:n" stop: n when a whole number from 1 to 600 000, else 200 ms.
int SilenceInterval(std::string_view stop);

class ReaderFramer {
public:
    /// The most bytes kept while no reading is complete, far above any card (a "Count:" or
    /// "CharCount" above it raises it to that count).
    static constexpr std::size_t kMaxPendingBytes = 4096;
    /// The longest a reading that ends by silence lasts while the reader never falls silent.
    static constexpr int kMaxSilentReadingMs = 5000;

    /// Timer may be null for a reader whose readings never end by silence.
    ReaderFramer(ReaderInterface definition, ReaderTimer* timer);

    /// One received chunk; the reading it completes, if any.
    std::optional<std::string> Feed(std::string chunk);
    /// The end-of-reading interval passed: the reading gathered so far.
    std::optional<std::string> TimerFired();

    /// Set when the "Open" text was sent: the next chunk is dropped (kind "Generic").
    void SetDiscardNext(bool discard) { m_discardNext = discard; }
    bool DiscardNext() const { return m_discardNext; }
    const ReaderInterface& Definition() const { return m_def; }

    /// Bytes waiting for the rest of a reading.
    std::size_t PendingBytes() const { return m_buffer.size(); }
    /// Bytes looked at by the searches for marks so far (the work the chunks cost).
    std::size_t BytesSearched() const { return m_searched; }

private:
    enum class Kind { GenericMag, Generic, Skankod, Bar, Em, Plain };

    std::optional<std::string> FeedMag(const std::string& chunk, bool switches);
    std::optional<std::string> FeedSkankod(const std::string& chunk);
    std::optional<std::string> FeedBarOrEm(std::string chunk);
    std::optional<std::string> StartSilence(const std::string& chunk);

    /// Whether a non-empty Mark occurs in Text, counted as searched.
    bool Occurs(const std::string& mark, const std::string& text);
    /// Appends Chunk to the buffer and tells whether the stop mark now occurs in it, searching only
    /// the new bytes and the mark's length before them.
    bool AppendAndFindStop(const std::string& chunk);
    /// Drops the oldest bytes past the pending limit.
    void LimitPending();

    ReaderInterface m_def;
    ReaderTimer* m_timer;
    Kind m_kind;
    std::string m_buffer;
    std::size_t m_maxPending = kMaxPendingBytes;
    std::size_t m_searched = 0;
    bool m_discardNext = false;
    bool m_silenceRunning = false;       // a reading that ends by silence has begun
    std::int64_t m_silenceDeadline = 0;  // when it ends at the latest
    bool m_dropLogged = false;
};

}  // namespace capture
