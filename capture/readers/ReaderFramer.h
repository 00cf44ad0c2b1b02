// Cuts the readings of one reader out of the chunks its port delivers, by the reader's interface
// (kinds "Generic Mag", "Generic", the interface "Skankod Mag", "Bar", "EM" and plain readers).
// Each reader has its own framer, so interleaved data of two readers never mix. Readings that end
// by silence use an end-of-reading timer given from outside: the framer asks it to start or stop
// and is told by TimerFired when the interval passed. Texts are Windows-1252 bytes.
#pragma once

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
};

/// The silence interval of a "Timer:n" stop: n when a whole number from 1 to 600 000, else 200 ms.
int SilenceInterval(std::string_view stop);

class ReaderFramer {
public:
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

private:
    enum class Kind { GenericMag, Generic, Skankod, Bar, Em, Plain };

    std::optional<std::string> FeedMag(const std::string& chunk, bool switches, bool keepBuffer);
    std::optional<std::string> FeedSkankod(const std::string& chunk);
    std::optional<std::string> FeedBarOrEm(std::string chunk);
    std::optional<std::string> StartSilence(const std::string& chunk);

    ReaderInterface m_def;
    ReaderTimer* m_timer;
    Kind m_kind;
    std::string m_buffer;
    bool m_discardNext = false;
};

}  // namespace capture
